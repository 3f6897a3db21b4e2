// A game folder written by `kestrel-cli export`, opened straight from disk
// (file://) in a real browser (KPW_BROWSER=chromium or firefox) as a reader
// opens it: it holds only the materials the pages use, loads its files
// through xml/published.js and plays.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const P = require('./support/project');
const { launch } = require('./support/browser');
const { WAIT, loadedWidth } = require('./support/reader');

const KIND = process.env.KPW_BROWSER || 'chromium';

const MATERIALS = {
  bgp: [['room', 'room.png'], ['unused', 'unused.png']],
  cha: [['A', 'smile', 'a1.png'], ['B', 'calm', 'b1.png']],
  bgm: [],
  se: [],
};
const STORY = [
  { cp: 1, bg: 'room', bgAct: 'カットイン', left: 'A', leftPattern: 'smile', leftAct: 'カットイン', text: '一行目です。' },
  { cp: 2, bg: 'room', left: 'A', leftPattern: 'smile', text: '二ページ目' },
];

describe('exported game folder in ' + KIND, () => {
  let root, browser, game;

  before(async () => {
    root = P.scratchDir('kpw-export-');
    // A program folder with the player and the materials, and its project.
    const program = P.publishGame(root, 'program', STORY, MATERIALS);
    game = path.join(root, 'game');
    const cli = P.cliPath();
    execFileSync(cli, ['export', path.join(root, 'program.kps'), game, '--folder', program], { stdio: ['ignore', 'ignore', 'pipe'] });
    browser = await launch(KIND);
  });

  after(async () => {
    if (browser) await browser.close();
    fs.rmSync(root, { recursive: true, force: true });
  });

  it('holds the player, the published files and only the used materials', () => {
    const files = P.filesUnder(game);
    for (const f of ['kpw.html', 'xml/data.xml', 'xml/published.js', 'bgp/room.png', 'cha/a1.png']) {
      assert.ok(files.includes(f), f + ' in ' + files.join(' '));
    }
    assert.ok(files.some((f) => f.startsWith('player/')));
    assert.ok(!files.includes('bgp/unused.png') && !files.includes('cha/b1.png'), files.join(' '));
  });

  it('plays when kpw.html is opened as a file', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto('file://' + path.join(game, 'kpw.html'));
    const until = (fn, arg) => page.waitForFunction(fn, WAIT, arg);
    const atRow = (row) => until((r) => { const s = window.kpwPlayer.state(); return s.waiting && s.row === r; }, row);
    await until(() => window.kpwPlayer && window.kpwPlayer.state().screen === 'title');
    await page.keyboard.press('Enter');
    await atRow(0);
    let s = await page.evaluate(() => window.kpwPlayer.state());
    assert.deepEqual([s.background, s.left, s.lines], ['room.png', 'a1.png', ['一行目です。']]);
    const shown = await loadedWidth(page, '#slot-background img');
    assert.ok(shown > 0, 'the background loads from the folder');
    await page.keyboard.press('Enter');
    await atRow(1);
    s = await page.evaluate(() => window.kpwPlayer.state());
    assert.deepEqual([s.page, s.lines], [2, ['二ページ目']]);
    // Firefox reports the refused first reads, which the page expects.
    assert.deepEqual(errors.filter((e) => !/CORS request not http/.test(e)), []);
    await page.close();
  });

  // A data.xml edited by hand after the export: a browser that refuses
  // file reads plays the script, one that reads the files plays them and
  // says the script differs.
  async function firstLines(b, folder) {
    const page = await b.newPage();
    const warnings = [];
    page.on('console', (m) => { if (m.text().startsWith('[kpw]')) warnings.push(m.text()); });
    await page.goto('file://' + path.join(folder, 'kpw.html'));
    await page.waitForFunction(() => window.kpwPlayer && window.kpwPlayer.state().screen === 'title', WAIT);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.kpwPlayer.state().waiting, WAIT);
    await page.waitForFunction(() => window.kpwPlayer.state().compared, WAIT);
    const s = await page.evaluate(() => window.kpwPlayer.state());
    await page.close();
    return { source: s.source, lines: s.lines, differs: warnings.some((w) => w.includes('xml/published.js differs from xml/data.xml')) };
  }

  it('plays the same files in every browser: the xml files where they can be read, else the script, and says when they differ', async () => {
    const edited = path.join(root, 'edited');
    fs.cpSync(game, edited, { recursive: true });
    const data = path.join(edited, 'xml', 'data.xml');
    const text = new TextDecoder('shift_jis').decode(fs.readFileSync(data)).replace('一行目です。', '書き直した行。');
    fs.writeFileSync(data, P.toShiftJis(text));

    assert.deepEqual(await firstLines(browser, edited), { source: 'script', lines: ['一行目です。'], differs: false });
    const reading = await launch(KIND, { fileReads: true });
    try {
      assert.deepEqual(await firstLines(reading, edited), { source: 'files', lines: ['書き直した行。'], differs: true });
      assert.deepEqual(await firstLines(reading, game), { source: 'files', lines: ['一行目です。'], differs: false });
    } finally {
      await reading.close();
    }
  });
});
