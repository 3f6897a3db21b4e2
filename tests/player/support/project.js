// Builds small projects for the player tests: a .kps file written the way
// the editor saves it, published by kestrel-cli into a fresh program folder
// with generated pictures and sounds beside it.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');

const REPO = path.resolve(__dirname, '..', '..', '..');

// Friendly names of the page-table columns a test sets.
const COLUMNS = {
  bg: 0, bgAct: 1, bgm: 2, bgmAct: 3, se: 4, effect: 5, pattern: 6, type: 7, bar: 8, effectColour: 9,
  left: 10, leftPattern: 11, leftAct: 12, center: 13, centerPattern: 14, centerAct: 15,
  right: 16, rightPattern: 17, rightAct: 18, stage: 19, cs: 20, ms: 21, cp: 22, sp: 24, text: 25,
  wc: 35, wa: 36, ts: 39, as: 40, aw: 41,
};
const ROW_DEFAULTS = { bar: '0', effectColour: '0', stage: '0', wc: '16777215', wa: '80', ts: '0', as: '30', aw: '0' };

function quoteCell(cell) {
  return /[\x01-\x20",]/.test(cell) ? '"' + cell.replace(/"/g, '""') + '"' : cell;
}

// rows: [{ cp, cs?, ms?, sp?, text?, bg, bgAct, ... }]; materials:
// { bgp: [[name, file]], bgm: [...], se: [...], cha: [[name, pattern, file]] }
function kpsText(rows, materials, options) {
  const opt = Object.assign({ loadCheck: '0', windowCheck: '', txtType: '0' }, options || {});
  const pages = new Set(rows.map((r) => r.cp)).size;
  const table = [];
  const header = new Array(42).fill('');
  header[0] = 'KestrelPageWork0.90';
  header[1] = String(rows.length + 1);
  header[20] = opt.loadCheck;
  header[21] = opt.windowCheck;
  header[38] = opt.txtType;
  table.push(header);
  rows.forEach((given, i) => {
    const cells = new Array(42).fill('');
    const r = Object.assign({ cs: 1, ms: 1, sp: '0' }, ROW_DEFAULTS, given);
    for (const [name, col] of Object.entries(COLUMNS)) {
      if (r[name] !== undefined) cells[col] = String(r[name]);
    }
    if (i === 0) cells[23] = String(pages);
    table.push(cells);
  });
  const m = Object.assign({ bgp: [], bgm: [], se: [], cha: [] }, materials || {});
  const lists = [
    [m.cha, [26, 27, 28]], [m.bgm, [29, 30]], [m.bgp, [31, 32]], [m.se, [33, 34]],
  ];
  const lineCount = Math.max(table.length, ...lists.map(([l]) => l.length + 1));
  while (table.length < lineCount) table.push(new Array(42).fill(''));
  for (const [list, cols] of lists) {
    list.forEach((item, k) => cols.forEach((c, j) => { table[k][c] = item[j]; }));
  }
  return table.map((cells) => cells.map(quoteCell).join(',') + '\r\n').join('');
}

function toShiftJis(text) {
  return execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: Buffer.from(text, 'utf8') });
}

// A plain PNG of one colour.
function png(width, height, rgb) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) {
    const o = y * (width * 3 + 1);
    for (let x = 0; x < width; x++) raw.set(rgb, o + 1 + x * 3);
  }
  function chunk(type, data) {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([len, body, crc]);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; ihdr[9] = 2;
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0)),
  ]);
}
let crcTable = null;
function crc32(buf) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

let mp3Cache = null;
// A short tone as MP3, made once per test run with sox and lame.
function mp3(scratch) {
  if (mp3Cache) return mp3Cache;
  const wav = path.join(scratch, 'tone.wav');
  const out = path.join(scratch, 'tone.mp3');
  execFileSync('sox', ['-n', '-r', '22050', '-c', '1', '-b', '16', wav, 'synth', '3', 'sine', '440', 'vol', '0.2']);
  execFileSync('lame', ['--quiet', '-b', '32', wav, out]);
  mp3Cache = fs.readFileSync(out);
  return mp3Cache;
}

function cliPath() {
  const cli = process.env.KESTREL_CLI || path.join(REPO, 'build', 'game', 'kestrel-cli');
  if (!fs.existsSync(cli)) throw new Error('kestrel-cli not found at ' + cli + ' (build first or set KESTREL_CLI)');
  return cli;
}

// Publishes a project into a fresh program folder holding the player page
// and the media files the test names; returns the folder.
function publishGame(root, name, rows, materials, options, extra) {
  const dir = path.join(root, name);
  for (const sub of ['bgp', 'cha', 'bgm', 'se', 'xml', 'img']) fs.mkdirSync(path.join(dir, sub), { recursive: true });
  // The built program folder when given, so the tests see what the build ships.
  const program = process.env.KPW_PROGRAM_DIR;
  const page = program ? program : path.join(REPO, 'player');
  fs.copyFileSync(path.join(page, 'kpw.html'), path.join(dir, 'kpw.html'));
  fs.cpSync(path.join(page, 'player'), path.join(dir, 'player'), { recursive: true });
  if (program && !(extra && extra.noLoadingPictures)) {
    for (const f of ['loading.jpg', 'load_complete.jpg']) {
      const from = path.join(program, 'img', f);
      if (fs.existsSync(from)) fs.copyFileSync(from, path.join(dir, 'img', f));
    }
  }
  const colours = [[200, 40, 40], [40, 160, 60], [40, 60, 200], [220, 200, 40], [160, 60, 160], [60, 180, 180]];
  let c = 0;
  const skip = new Set((extra && extra.absent) || []);
  const m = Object.assign({ bgp: [], bgm: [], se: [], cha: [] }, materials || {});
  for (const [, file] of m.bgp) if (!skip.has('bgp/' + file)) fs.writeFileSync(path.join(dir, 'bgp', file), png(64, 48, colours[c++ % colours.length]));
  for (const [, , file] of m.cha) if (!skip.has('cha/' + file)) fs.writeFileSync(path.join(dir, 'cha', file), png(30, 48, colours[c++ % colours.length]));
  for (const [, file] of m.bgm) if (!skip.has('bgm/' + file)) fs.writeFileSync(path.join(dir, 'bgm', file), mp3(root));
  for (const [, file] of m.se) if (!skip.has('se/' + file)) fs.writeFileSync(path.join(dir, 'se', file), mp3(root));
  const kps = path.join(root, name + '.kps');
  fs.writeFileSync(kps, toShiftJis(kpsText(rows, materials, options)));
  const args = ['publish', kps, '--folder', dir];
  if (extra && extra.startPage) args.push('--start-page', String(extra.startPage));
  execFileSync(cliPath(), args, { stdio: ['ignore', 'ignore', 'pipe'] });
  return dir;
}

// The export's script form of the five files, for double-clicked pages.
function writePublishedJs(dir) {
  const files = {};
  for (const f of ['data.xml', 'bgp.xml', 'bgm.xml', 'cha.xml', 'se.xml']) {
    files[f] = fs.readFileSync(path.join(dir, 'xml', f)).toString('base64');
  }
  fs.writeFileSync(path.join(dir, 'xml', 'published.js'), 'window.kpwPublishedFiles = ' + JSON.stringify(files) + ';\n');
}

function scratchDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// Every file below `dir`, as paths relative to it with forward slashes.
function filesUnder(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? filesUnder(path.join(dir, e.name), prefix + e.name + '/') : [prefix + e.name]);
}

module.exports = { cliPath, filesUnder, kpsText, toShiftJis, png, mp3, publishGame, writePublishedJs, scratchDir, REPO };
