// A game written by `kestrel-cli export --zip`, unpacked as a reader or a
// game-sharing site unpacks it, and played from its index.html over
// file:// in a real browser (KPW_BROWSER=chromium or firefox).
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
const TITLE = '森の館 <第一話> & "はじまり"';

const MATERIALS = {
  bgp: [['room', 'room.png'], ['unused', 'unused.png']],
  cha: [['A', 'smile', 'a1.png']],
  bgm: [],
  se: [],
};
const STORY = [
  { cp: 1, bg: 'room', bgAct: 'カットイン', left: 'A', leftPattern: 'smile', leftAct: 'カットイン', text: 'ZIPから遊びます。' },
  { cp: 2, bg: 'room', left: 'A', leftPattern: 'smile', text: '二ページ目' },
];

describe('exported ZIP file in ' + KIND, () => {
  let root, browser, game;

  before(async () => {
    root = P.scratchDir('kpw-zip-');
    const program = P.publishGame(root, 'program', STORY, MATERIALS);
    const zip = path.join(root, 'game.zip');
    const cli = P.cliPath();
    execFileSync(cli, ['export', path.join(root, 'program.kps'), '--zip', zip, '--title', TITLE, '--folder', program],
      { stdio: ['ignore', 'ignore', 'pipe'] });
    game = path.join(root, 'unpacked');
    execFileSync('unzip', ['-q', zip, '-d', game]);
    browser = await launch(KIND);
  });

  after(async () => {
    if (browser) await browser.close();
    fs.rmSync(root, { recursive: true, force: true });
  });

  it('unpacks to the game with index.html at its root', () => {
    const files = P.filesUnder(game);
    for (const f of ['index.html', 'kpw.html', 'xml/data.xml', 'xml/published.js', 'bgp/room.png', 'cha/a1.png']) {
      assert.ok(files.includes(f), f + ' in ' + files.join(' '));
    }
    assert.ok(!files.includes('bgp/unused.png'), files.join(' '));
    assert.ok(!files.includes('.kestrel-export'), 'the marker stays out of the ZIP file');
    assert.equal(fs.readFileSync(path.join(game, 'index.html'), 'utf8'), fs.readFileSync(path.join(game, 'kpw.html'), 'utf8'));
  });

  it('unpacks to files and folders that only their owner may change', () => {
    const modes = {};
    (function walk(dir, rel) {
      for (const name of fs.readdirSync(dir)) {
        const full = path.join(dir, name);
        const st = fs.statSync(full);
        modes[rel + name + (st.isDirectory() ? '/' : '')] = (st.mode & 0o777).toString(8);
        if (st.isDirectory()) walk(full, rel + name + '/');
      }
    })(game, '');
    const wrong = Object.entries(modes).filter(([name, mode]) => mode !== (name.endsWith('/') ? '755' : '644'));
    assert.deepEqual(wrong, []);
    for (const name of ['kpw.html', 'index.html', 'xml/data.xml', 'xml/', 'bgm/']) assert.ok(name in modes, name);
  });

  it('plays from index.html with the game\'s title', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto('file://' + path.join(game, 'index.html'));
    const until = (fn, arg) => page.waitForFunction(fn, WAIT, arg);
    const atRow = (row) => until((r) => { const s = window.kpwPlayer.state(); return s.waiting && s.row === r; }, row);
    await until(() => window.kpwPlayer && window.kpwPlayer.state().screen === 'title');
    assert.equal(await page.title(), TITLE);
    await page.keyboard.press('Enter');
    await atRow(0);
    let s = await page.evaluate(() => window.kpwPlayer.state());
    assert.deepEqual([s.background, s.left, s.lines], ['room.png', 'a1.png', ['ZIPから遊びます。']]);
    const shown = await loadedWidth(page, '#slot-background img');
    assert.ok(shown > 0, 'the background loads from the unpacked folder');
    await page.keyboard.press('Enter');
    await atRow(1);
    s = await page.evaluate(() => window.kpwPlayer.state());
    assert.deepEqual([s.page, s.lines], [2, ['二ページ目']]);
    assert.deepEqual(errors.filter((e) => !/CORS request not http/.test(e)), []);
    await page.close();
  });
});
