// Pure logic of the player page: reading the published files, the end state
// of every row, which lines a section shows, and save-slot resolution.
// Loaded as a classic script by kpw.html (as window.KpwCore) and by Node
// through require() for the unit tests.
(function (root, factory) {
  if (typeof module !== 'undefined' && module.exports) module.exports = factory(require('./effect_kinds.js'));
  else root.KpwCore = factory(root.KpwEffectKinds);
})(typeof self !== 'undefined' ? self : this, function (EFFECTS) {
  'use strict';

  const HEADER_NAMES = ['materialCount', 'loadCheck', 'txtType', 'windowCheck', 'dataCount'];
  const ROW_NAMES = ['p', 'pa', 'm', 'ma', 'se', 'e', 'ep', 'et', 'eb', 'ec', 'cl', 'cla', 'cc',
    'cca', 'cr', 'cra', 'sc', 'cs', 'ms', 'cp', 'sp', 'wc', 'wa', 'ts', 'as', 'aw'];
  const KINDS = ['bgp', 'bgm', 'cha', 'se'];
  const SLOTS = ['left', 'center', 'right'];
  const SLOT_ATTR = { left: ['cl', 'cla'], center: ['cc', 'cca'], right: ['cr', 'cra'] };

  // Defaults for a missing or non-numeric value (the editor's own defaults).
  const DEFAULTS = { eb: 0, wa: 80, ts: 30, as: 30, aw: 50 };
  const RANGES = { eb: [0, 100], wa: [0, 100], ts: [0, 100], as: [0, 100], aw: [0, 100] };

  // Durations derived from the author's values, in milliseconds.
  const PICTURE_FADE_PER_AS = 20;
  const MUSIC_FADE_PER_AS = 40;
  const ACTION_WAIT_PER_AW = 10;
  const EFFECT_PER_EB = 100;

  function splitLines(text) {
    const lines = text.split(/\r?\n/);
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    return lines;
  }

  // Reads `"a="…"b="…` attribute runs in a fixed order: the value of name i
  // runs to the next occurrence of `"name_{i+1}="`.
  function readOrdered(line, start, names, endMark) {
    const values = {};
    let pos = start;
    for (let i = 0; i < names.length; i++) {
      let end;
      if (i + 1 < names.length) {
        end = line.indexOf('"' + names[i + 1] + '="', pos);
        if (end < 0) return null;
        values[names[i]] = line.slice(pos, end);
        pos = end + names[i + 1].length + 3;
      } else {
        end = endMark(line, pos);
        if (end < 0) return null;
        values[names[i]] = line.slice(pos, end);
        return { values, rest: line.slice(end + 1) };
      }
    }
    return null;
  }

  function parseHeader(line) {
    const prefix = '<data ' + HEADER_NAMES[0] + '="';
    if (!line.startsWith(prefix)) return null;
    const read = readOrdered(line, prefix.length, HEADER_NAMES, function (l, pos) {
      return l.endsWith('" />') && l.length - 4 >= pos ? l.length - 4 : -1;
    });
    if (!read || read.rest !== ' />') return null;
    const v = read.values;
    return {
      materialCount: toInt(v.materialCount, 0),
      loadCheck: v.loadCheck,
      txtType: v.txtType === '1' ? 1 : 0,
      windowCheck: v.windowCheck === '1',
      dataCount: toInt(v.dataCount, -1),
    };
  }

  // ------------------------------------------------------------ rows
  // A long story has tens of thousands of rows, and a reader starts on the
  // first page. So the scenario is read in place: the scan goes through the
  // text once, checks each line's form and notes where each value lies
  // (with indexOf, making no strings, not even of the lines), and a value
  // becomes a string only when it is asked for. Row objects show every
  // attribute by name (`row.p`, `row.lines`, `row.n`, `row.colour`).
  const N_ATTR = ROW_NAMES.length;
  const SLOTS_PER_ROW = 2 * N_ATTR + 2; // value bounds, then text start and `tl=` position
  const ROWS_PER_BLOCK = 4096;
  const ROW_MARKS = ROW_NAMES.map(function (n) { return '"' + n + '="'; });
  // `"tN="`, the mark that ends text line N-1, made once per N.
  const LINE_MARKS = [];
  function lineMark(n) {
    while (LINE_MARKS.length <= n) LINE_MARKS.push('"t' + LINE_MARKS.length + '="');
    return LINE_MARKS[n];
  }
  function isDigit(c) { return c >= 48 && c <= 57; }
  function isHex(c) { return isDigit(c) || (c >= 65 && c <= 70) || (c >= 97 && c <= 102); }

  // Checks the line text[s, e) and writes the bounds of its values to
  // at[base…]. Returns false when the line does not have the published form.
  function scanRow(text, s, e, at, base) {
    const prefix = '<data p="';
    if (e - s < prefix.length || !text.startsWith(prefix, s)) return false;
    let pos = s + prefix.length;
    for (let i = 0; i + 1 < N_ATTR; i++) {
      const mark = ROW_MARKS[i + 1];
      const end = text.indexOf(mark, pos);
      if (end < 0 || end + mark.length > e) return false;
      at[base + 2 * i] = pos;
      at[base + 2 * i + 1] = end;
      pos = end + mark.length;
    }
    // `aw` is digits, then the closing quote.
    let q = pos;
    while (q < e && isDigit(text.charCodeAt(q))) q++;
    if (q >= e || text.charCodeAt(q) !== 34) return false;
    at[base + 2 * N_ATTR - 2] = pos;
    at[base + 2 * N_ATTR - 1] = q;
    at[base + 2 * N_ATTR] = -1;
    at[base + 2 * N_ATTR + 1] = -1;
    if (e === q + 4 && text.startsWith(' />', q + 1)) return true;
    // ` t1="…"…tN="…"tl="N" />`, or ` tl="0" />`.
    if (text.charCodeAt(q + 1) !== 32 || e - 4 <= q || !text.startsWith('" />', e - 4)) return false;
    const tl = text.lastIndexOf('tl="', e - 4);
    if (tl < q + 2 || tl + 4 === e - 4) return false;
    let count = 0;
    for (let i = tl + 4; i < e - 4; i++) {
      const c = text.charCodeAt(i);
      if (!isDigit(c)) return false;
      count = count * 10 + (c - 48);
    }
    const body = q + 2;
    if (count === 0) return tl === body;
    if (!text.startsWith('t1="', body) || text.charCodeAt(tl - 1) !== 34) return false;
    pos = body + 4;
    for (let k = 2; k <= count; k++) {
      const mark = lineMark(k);
      const end = text.indexOf(mark, pos);
      if (end < 0 || end >= tl) return false;
      pos = end + mark.length;
    }
    if (tl - 1 < pos) return false;
    at[base + 2 * N_ATTR] = body;
    at[base + 2 * N_ATTR + 1] = tl;
    return true;
  }

  // The text lines of a scanned row (the scan has checked them).
  function readLines(text, body, tl) {
    const out = [];
    if (body < 0) return out;
    let count = 0;
    for (let i = tl + 4; text.charCodeAt(i) !== 34; i++) count = count * 10 + (text.charCodeAt(i) - 48);
    let pos = body + 4;
    for (let k = 2; k <= count; k++) {
      const mark = lineMark(k);
      const end = text.indexOf(mark, pos);
      out.push(text.slice(pos, end));
      pos = end + mark.length;
    }
    out.push(text.slice(pos, tl - 1));
    return out;
  }

  function Row(text, at, base) {
    this.text = text;
    this.at = at;
    this.base = base;
    this.cache = null;
  }
  ROW_NAMES.forEach(function (name, i) {
    Object.defineProperty(Row.prototype, name, {
      enumerable: true,
      get: function () { return this.text.slice(this.at[this.base + 2 * i], this.at[this.base + 2 * i + 1]); },
    });
  });
  function rowCache(row) {
    if (!row.cache) {
      const at = row.at, b = row.base;
      row.cache = {
        lines: readLines(row.text, at[b + 2 * N_ATTR], at[b + 2 * N_ATTR + 1]),
        n: {
          eb: numberOf(row.eb, 'eb'), wa: numberOf(row.wa, 'wa'), ts: numberOf(row.ts, 'ts'),
          as: numberOf(row.as, 'as'), aw: numberOf(row.aw, 'aw'),
          cs: Math.max(1, toInt(row.cs, 1)), cp: toInt(row.cp, 0), ms: toInt(row.ms, 1),
        },
        colour: { ec: colourCss(row.ec, '#000000'), sc: colourCss(row.sc, '#000000'), wc: colourCss(row.wc, '#FFFFFF') },
      };
    }
    return row.cache;
  }
  Object.defineProperty(Row.prototype, 'lines', { enumerable: true, get: function () { return rowCache(this).lines; } });
  Object.defineProperty(Row.prototype, 'n', { enumerable: true, get: function () { return rowCache(this).n; } });
  Object.defineProperty(Row.prototype, 'colour', { enumerable: true, get: function () { return rowCache(this).colour; } });

  // One page element, or null when the line does not have the published form.
  function parseRow(line) {
    const at = new Int32Array(SLOTS_PER_ROW);
    return scanRow(line, 0, line.length, at, 0) ? new Row(line, at, 0) : null;
  }

  // Reports the values of a scanned row that the player cannot use (they
  // get their defaults), still without making strings of the good ones.
  const NUMBERS = ['eb', 'wa', 'ts', 'as', 'aw'].map(function (n) { return ROW_NAMES.indexOf(n); });
  const COLOURS = ['ec', 'sc', 'wc'].map(function (n) { return ROW_NAMES.indexOf(n); });
  function isIntAt(text, from, to) {
    if (from < to && text.charCodeAt(from) === 45) from++;
    if (from >= to) return false;
    for (let i = from; i < to; i++) if (!isDigit(text.charCodeAt(i))) return false;
    return true;
  }
  function isColourAt(text, from, to) {
    if (to - from !== 8 || text.charCodeAt(from) !== 48 || text.charCodeAt(from + 1) !== 120) return false;
    for (let i = from + 2; i < to; i++) if (!isHex(text.charCodeAt(i))) return false;
    return true;
  }
  function checkValues(text, at, base, problems, lineNo) {
    for (const i of NUMBERS) {
      const from = at[base + 2 * i], to = at[base + 2 * i + 1];
      if (from < to && !isIntAt(text, from, to)) {
        problems.push('line ' + lineNo + ': ' + ROW_NAMES[i] + '="' + text.slice(from, to) + '" is not a number');
      }
    }
    for (const i of COLOURS) {
      const from = at[base + 2 * i], to = at[base + 2 * i + 1];
      if (from < to && !isColourAt(text, from, to)) {
        problems.push('line ' + lineNo + ': colour ' + ROW_NAMES[i] + '="' + text.slice(from, to) + '" ignored');
      }
    }
  }

  // The scenario read a part at a time: `read(count)` reads up to `count`
  // more lines into `rows` and tells whether every line is read. Lines end
  // with CR LF or LF; a last line without one counts too. Lines that cannot
  // be read are skipped and reported in `problems`, so the story still plays.
  function dataReader(text, problems) {
    let pos = 0;      // start of the next line
    let lineNo = 0;   // its number, from 1
    let s = 0, e = 0; // the line read by nextLine()
    function nextLine() {
      if (pos >= text.length) return false;
      const nl = text.indexOf('\n', pos);
      s = pos;
      e = nl < 0 ? text.length : nl;
      pos = nl < 0 ? text.length : nl + 1;
      if (e > s && text.charCodeAt(e - 1) === 13) e--;
      lineNo++;
      return true;
    }
    const header = nextLine() ? parseHeader(text.slice(s, e)) : null;
    if (!header) problems.push('header line unreadable');
    const head = header || { materialCount: 0, loadCheck: '0', txtType: 0, windowCheck: false, dataCount: -1 };
    const rows = [];
    let at = null;  // the block of value bounds being filled
    let used = 0;   // rows in it
    let done = false;
    function finish() {
      done = true;
      if (head.dataCount !== rows.length) problems.push('dataCount ' + head.dataCount + ' but ' + rows.length + ' page elements');
      return true;
    }
    function read(count) {
      if (done) return true;
      for (let n = 0; n < count; n++) {
        if (!nextLine()) return finish();
        if (!at || used === ROWS_PER_BLOCK) { at = new Int32Array(ROWS_PER_BLOCK * SLOTS_PER_ROW); used = 0; }
        const base = used * SLOTS_PER_ROW;
        if (scanRow(text, s, e, at, base)) {
          checkValues(text, at, base, problems, lineNo);
          rows.push(new Row(text, at, base));
          used++;
        } else problems.push('line ' + lineNo + ' skipped: not a page element');
      }
      return pos >= text.length ? finish() : false;
    }
    return { header: head, rows, read };
  }

  // The whole scenario.
  function parseData(text) {
    const problems = [];
    const d = dataReader(text, problems);
    d.read(Infinity);
    return { header: d.header, rows: d.rows, problems };
  }

  // A decimal integer (optionally negative), or `fallback`.
  function toInt(text, fallback) {
    const len = text ? text.length : 0;
    const neg = len > 0 && text.charCodeAt(0) === 45;
    if (len === (neg ? 1 : 0)) return fallback;
    if (len > 15) return /^-?\d+$/.test(text) ? parseInt(text, 10) : fallback;
    let n = 0;
    for (let i = neg ? 1 : 0; i < len; i++) {
      const c = text.charCodeAt(i);
      if (!isDigit(c)) return fallback;
      n = n * 10 + (c - 48);
    }
    return neg ? -n : n;
  }

  // A number the player uses: the row's value within its range, else the default.
  function numberOf(text, name) {
    const v = toInt(text, NaN);
    if (Number.isNaN(v)) return DEFAULTS[name];
    const [lo, hi] = RANGES[name];
    return Math.min(hi, Math.max(lo, v));
  }

  // `0xRRGGBB` as CSS `#RRGGBB`. A story uses few colours, so each is
  // worked out once.
  const CSS_COLOURS = new Map();
  function colourCss(text, fallback) {
    let css = CSS_COLOURS.get(text);
    if (css === undefined) {
      const m = /^0x([0-9A-Fa-f]{6})$/.exec(text || '');
      css = m ? '#' + m[1].toUpperCase() : null;
      if (CSS_COLOURS.size < 4096) CSS_COLOURS.set(text, css);
    }
    return css || fallback;
  }

  // A material list: files[N-1] is the file of id KIND N.
  function parseMaterialList(text, kind) {
    const problems = [];
    if (text === '<data cnt="0" />' || text.trim() === '<data cnt="0" />') return { files: [], count: 0, problems };
    const lines = splitLines(text);
    const files = [];
    let count = -1;
    const first = new RegExp('^<data ' + kind + '="(.*)"cnt="(\\d+)" />$');
    const later = new RegExp('^<data ' + kind + '="(.*)" />$');
    lines.forEach(function (line, i) {
      let m = i === 0 ? first.exec(line) : null;
      if (m) { count = parseInt(m[2], 10); files.push(m[1]); return; }
      m = later.exec(line);
      if (m) { files.push(m[1]); return; }
      files.push(null);
      problems.push(kind + '.xml line ' + (i + 1) + ' unreadable');
    });
    if (count >= 0 && count !== files.length) problems.push(kind + '.xml: cnt ' + count + ' but ' + files.length + ' lines');
    return { files, count: files.length, problems };
  }

  // The file behind a material id `KIND` + N (N from 1, no leading zero),
  // or null ("no material").
  function resolveId(id, kind, files) {
    if (!id || !id.startsWith(kind)) return null;
    const len = id.length;
    if (len === kind.length || id.charCodeAt(kind.length) === 48) return null;
    let n = 0;
    for (let i = kind.length; i < len; i++) {
      const c = id.charCodeAt(i);
      if (!isDigit(c)) return null;
      n = n * 10 + (c - 48);
    }
    return n <= files.length ? files[n - 1] || null : null;
  }

  // One track from what it showed before the row and the row's action and
  // resolved material: [end state, operation]. `ops` names the operations.
  function trackChange(before, action, file, ops) {
    if (action === '2') return [null, before ? ops.fadeOut : 'none'];
    if (action === '4' || !file) return [null, before ? ops.cutOut : 'none'];
    if (file === before) return [file, 'none'];
    return [file, action === '1' ? ops.fadeIn : ops.cutIn];
  }
  const PICTURE_OPS = { fadeIn: 'fade-in', cutIn: 'cut-in', fadeOut: 'fade-out', cutOut: 'cut-out' };
  const MUSIC_OPS = { fadeIn: 'fade-in', cutIn: 'start', fadeOut: 'fade-out', cutOut: 'stop' };

  // End state and transition of one picture track. `shown` is what the
  // track showed before the row, `file` the row's resolved material.
  function pictureTrack(shown, action, file) {
    const [end, transition] = trackChange(shown, action, file, PICTURE_OPS);
    return { shown: end, transition };
  }

  // The music track: `playing` is the tune playing before the row.
  function musicTrack(playing, action, file) {
    const [tune, op] = trackChange(playing, action, file, MUSIC_OPS);
    return { tune, op };
  }

  // The screen effect of a row, or null for none.
  function effectOf(row) {
    const kind = EFFECTS.BY_CODE[row.e];
    if (!kind) return null;
    const eff = { kind: kind.name, duration: row.n.eb * EFFECT_PER_EB, pattern: null, direction: null, axis: null, colour: '#000000' };
    if (kind.pattern) eff.pattern = row.ep === '2' ? 'out' : 'in';
    if (kind.type) eff[kind.type.param] = kind.type.values[row.et] || kind.type.fallback;
    if (kind.colour) eff.colour = row.colour.ec;
    eff.covering = kind.pattern;
    return eff;
  }

  // Index of the row that carries the page text of row i, or -1 when the
  // row continues no page of its own number (it then shows no text).
  function pageTop(rows, i) {
    const cp = rows[i].n.cp;
    for (let j = i; j >= 0; j--) {
      if (rows[j].n.cp !== cp) return -1;
      if (rows[j].n.cs === 1) return j;
    }
    return -1;
  }

  // End (exclusive) of the lines shown once section s (1-based) is done.
  function sectionEnd(sp, s, lineCount) {
    let end = 0;
    for (let k = 1; k <= s; k++) {
      const ch = sp[k - 1];
      let d = (ch && ch >= '1' && ch <= '9') ? parseInt(ch, 10) : lineCount;
      if (k === s && k > sp.length) d = lineCount;
      end = Math.max(end, Math.min(d, lineCount));
    }
    return end;
  }

  // Which lines row i shows: `lines` of the page, the first `from` already
  // visible from earlier sections, up to `to` after this section.
  function sectionLines(rows, i) {
    const top = pageTop(rows, i);
    if (top < 0) return { top: -1, lines: [], from: 0, to: 0 };
    const lines = rows[top].lines;
    const s = rows[i].n.cs;
    const sp = rows[i].sp || '';
    const from = s > 1 ? sectionEnd(sp, s - 1, lines.length) : 0;
    const to = Math.max(from, sectionEnd(sp, s, lines.length));
    return { top, lines, from, to };
  }

  // The first row of a start-page publish shows the start page's stage at
  // once and is played without waiting for the reader.
  function isSetupRow(rows, i) {
    if (i !== 0 || rows.length < 2) return false;
    const r = rows[0];
    return r.e === '6' && r.lines.length === 0 && rows[1].n.cs === 1 && rows[1].n.cp === r.n.cp;
  }

  // Does the row continue the page on a further row (section marker ▽)?
  function pageContinues(rows, i) {
    const next = rows[i + 1];
    return !!next && next.n.cs > 1 && next.n.cp === rows[i].n.cp;
  }

  function resolveRow(row, lists) {
    return {
      background: resolveId(row.p, 'bgp', lists.bgp),
      bgm: resolveId(row.m, 'bgm', lists.bgm),
      se: resolveId(row.se, 'se', lists.se),
      left: resolveId(row.cl, 'cha', lists.cha),
      center: resolveId(row.cc, 'cha', lists.cha),
      right: resolveId(row.cr, 'cha', lists.cha),
    };
  }

  // Everything one step does, from the stage before it. `before` holds
  // background, left, center, right, bgm (file names or null).
  function planStep(model, i, before) {
    const rows = model.rows;
    const row = rows[i];
    const files = resolveRow(row, model.lists);
    const tracks = {};
    tracks.background = pictureTrack(before.background, row.pa, files.background);
    for (const slot of SLOTS) tracks[slot] = pictureTrack(before[slot], row[SLOT_ATTR[slot][1]], files[slot]);
    const music = musicTrack(before.bgm, row.ma, files.bgm);
    const text = sectionLines(rows, i);
    const effect = effectOf(row);
    const stageChanged = ['background'].concat(SLOTS).some(function (t) { return tracks[t].transition !== 'none'; });
    return {
      index: i,
      row,
      files,
      tracks,
      music,
      se: files.se,
      effect,
      newPage: row.n.cs === 1 || text.top < 0 || (i > 0 && rows[i - 1].n.cp !== row.n.cp),
      text,
      windowVisible: text.lines.length > 0,
      pictureFade: row.n.as * PICTURE_FADE_PER_AS,
      musicFade: row.n.as * MUSIC_FADE_PER_AS,
      actionWait: model.header.txtType === 1 && stageChanged ? row.n.aw * ACTION_WAIT_PER_AW : 0,
      charDelay: row.n.ts,
      setup: isSetupRow(rows, i),
      last: i === rows.length - 1,
      marker: pageContinues(rows, i) ? '▽' : '▼',
      stageColour: row.colour.sc,
      windowColour: row.colour.wc,
      windowOpacity: model.header.windowCheck ? 0 : row.n.wa / 100,
    };
  }

  // The stage once row i has finished, without playing anything before it:
  // every row carries its complete state.
  function endState(model, i) {
    const empty = { background: null, left: null, center: null, right: null, bgm: null };
    const plan = planStep(model, i, empty);
    const eff = plan.effect;
    return {
      background: plan.tracks.background.shown,
      left: plan.tracks.left.shown,
      center: plan.tracks.center.shown,
      right: plan.tracks.right.shown,
      bgm: plan.music.tune,
      lines: plan.text.lines.slice(0, plan.text.to),
      covered: !!(eff && eff.covering && eff.pattern === 'out'),
      effect: eff ? eff.kind : null,
      // What an "out" effect leaves: a panel of its colour over the stage,
      // or (kinds without a colour) the pictures gone from it.
      cover: eff && eff.covering && eff.pattern === 'out' ? { kind: eff.kind, colour: EFFECTS.KINDS[eff.kind].colour ? eff.colour : null } : null,
    };
  }

  // The stored lists of a published folder, in the model's form.
  function buildModel(texts) {
    const reader = modelReader(texts);
    reader.read(Infinity);
    return reader.model;
  }
  // The model with its rows read a part at a time (see dataReader): the
  // page reads the first page, starts loading its pictures and reads the
  // rest meanwhile.
  function modelReader(texts) {
    const problems = [];
    const data = dataReader(texts['data.xml'], problems);
    const lists = {};
    for (const kind of KINDS) {
      const parsed = parseMaterialList(texts[kind + '.xml'] || '<data cnt="0" />', kind);
      lists[kind] = parsed.files;
      problems.push.apply(problems, parsed.problems);
    }
    return { model: { header: data.header, rows: data.rows, lists, problems }, read: data.read };
  }

  // The materials the rows use, each once: [{kind, file, key}]. An exported
  // folder holds only these files, while the lists name every material.
  // `from` and `to` (rows, `to` exclusive) default to the whole story; the
  // list is in story order, so loading it in order readies the story from
  // its start.
  function referencedMaterials(model, from, to) {
    const seen = new Set();
    const out = [];
    function add(kind, file) {
      if (!file) return;
      const key = kind + '/' + file;
      if (seen.has(key)) return;
      seen.add(key);
      out.push({ kind, file, key });
    }
    const rows = model.rows;
    const end = to === undefined ? rows.length : Math.min(to, rows.length);
    for (let i = from || 0; i < end; i++) {
      const f = resolveRow(rows[i], model.lists);
      add('bgp', f.background);
      add('cha', f.left);
      add('cha', f.center);
      add('cha', f.right);
      add('bgm', f.bgm);
      add('se', f.se);
    }
    return out;
  }

  // The rows of the first page (a start-page publish's setup row included):
  // what must be ready before the title screen.
  function firstPageEnd(rows) {
    if (!rows.length) return 0;
    const cp = rows[0].n.cp;
    let i = 1;
    while (i < rows.length && rows[i].n.cp === cp) i++;
    return i;
  }

  // The pictures a step puts on the stage: it waits for these files only
  // (sounds never hold play up), as `kind/file` keys, from its plan.
  function picturesOfStep(plan) {
    const out = [];
    ['background', 'left', 'center', 'right'].forEach(function (t) {
      const tr = plan.tracks[t];
      if (tr.transition === 'cut-in' || tr.transition === 'fade-in') out.push((t === 'background' ? 'bgp/' : 'cha/') + tr.shown);
    });
    return out;
  }

  // Names in the rows that match no material, once each, for the console:
  // they show nothing.
  function unresolvedIds(model) {
    const kindOf = { p: 'bgp', m: 'bgm', se: 'se', cl: 'cha', cc: 'cha', cr: 'cha' };
    const seen = new Set();
    const out = [];
    model.rows.forEach(function (row, i) {
      for (const attr of Object.keys(kindOf)) {
        const id = row[attr];
        if (!id || resolveId(id, kindOf[attr], model.lists[kindOf[attr]])) continue;
        const key = attr + '=' + id;
        if (seen.has(key)) continue;
        seen.add(key);
        out.push('row ' + (i + 1) + ': ' + attr + '="' + id + '" names no material');
      }
    });
    return out;
  }

  // The file of exported saves, and merging one back in. Only well-formed
  // slots are taken; anything else in the file is ignored.
  function savesFile(folderPath, all) {
    return JSON.stringify({ kpwSaves: 1, folder: folderPath, saves: all }, null, 1);
  }
  function mergeSaves(existing, text) {
    const data = JSON.parse(text);
    if (!data || data.kpwSaves !== 1 || typeof data.saves !== 'object' || data.saves === null) throw new Error('not a save file');
    const out = Object.assign({}, existing);
    let taken = 0;
    for (const name of Object.keys(data.saves)) {
      const s = data.saves[name];
      if (!/^(auto|quick|[1-9][0-9]?)$/.test(name)) continue;
      if (!s || !Number.isInteger(s.row) || !Number.isInteger(s.cp) || !Number.isInteger(s.cs)) continue;
      out[name] = { row: s.row, cp: s.cp, cs: s.cs, first: String(s.first || ''), date: String(s.date || '') };
      taken++;
    }
    return { saves: out, taken };
  }

  function mediaUrl(kind, file) {
    return kind + '/' + encodeURIComponent(file);
  }

  // Finds the row a save slot means after the author may have re-published:
  // the stored row when it still has the page and section, else the row that
  // has them, else the start of that page, else the nearest earlier page.
  function resolveSave(rows, slot) {
    if (!rows.length || !slot) return -1;
    const at = slot.row;
    if (Number.isInteger(at) && at >= 0 && at < rows.length &&
        rows[at].n.cp === slot.cp && rows[at].n.cs === slot.cs) return at;
    let pageStart = -1;
    let earlier = -1;
    for (let i = 0; i < rows.length; i++) {
      const r = rows[i];
      if (r.n.cp === slot.cp && r.n.cs === slot.cs && !isSetupRow(rows, i)) return i;
      if (r.n.cp === slot.cp && pageStart < 0) pageStart = i;
      if (r.n.cp < slot.cp && r.n.cs === 1) earlier = i;
    }
    if (pageStart >= 0) return pageStart;
    return earlier >= 0 ? earlier : 0;
  }

  // Storage keys of one published folder, so two games on one origin keep
  // their saves apart.
  function storageKey(folderPath, name) {
    return 'kpw:' + folderPath + ':' + name;
  }

  function folderOf(pathname) {
    return pathname.replace(/[^/]*$/, '');
  }

  // The read marks of `rows` rows (one character per row, '1' when read):
  // every row that either string marks, so two tabs of one game that write
  // in turn lose none of each other's marks.
  function mergeRead(mine, theirs, rows) {
    const a = mine || '';
    const b = typeof theirs === 'string' ? theirs : '';
    let out = '';
    for (let i = 0; i < rows; i++) out += a[i] === '1' || b[i] === '1' ? '1' : '0';
    return out;
  }

  // Delay of auto mode after a step's text is complete.
  function autoDelay(chars, factor) {
    return (1500 + 40 * chars) * (factor || 1);
  }

  // Black text on a light, mostly opaque panel; white outlined text else.
  function textIsDark(colourCssText, opacity, noPanel) {
    if (noPanel || opacity < 0.5) return false;
    const n = parseInt(colourCssText.slice(1), 16);
    const r = (n >> 16) & 255, g = (n >> 8) & 255, b = n & 255;
    const lum = (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
    return lum >= 0.5;
  }

  function base64ToBytes(text) {
    const bin = typeof atob === 'function' ? atob(text) : Buffer.from(text, 'base64').toString('binary');
    const out = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
    return out;
  }

  function decodeShiftJis(bytes) {
    return new TextDecoder('shift_jis').decode(bytes);
  }

  return {
    HEADER_NAMES, ROW_NAMES, KINDS, SLOTS,
    parseHeader, parseRow, parseData, parseMaterialList, resolveId, colourCss,
    pictureTrack, musicTrack, effectOf, pageTop, sectionEnd, sectionLines, isSetupRow,
    pageContinues, resolveRow, planStep, endState, buildModel, modelReader, referencedMaterials, firstPageEnd, picturesOfStep, unresolvedIds, mediaUrl,
    savesFile, mergeSaves, EFFECTS,
    resolveSave, storageKey, folderOf, mergeRead, autoDelay, textIsDark, base64ToBytes, decodeShiftJis,
  };
});
