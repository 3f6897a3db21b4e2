// The player page in a real browser (KPW_BROWSER=chromium or firefox):
// published test projects are opened over http and over file://, played by
// mouse and keyboard, and checked for what a reader sees at each step.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const P = require('./support/project');
const { serve } = require('./support/server');
const { launch } = require('./support/browser');
const R = require('./support/reader');

const KIND = process.env.KPW_BROWSER || 'chromium';

const MATERIALS = {
  bgp: [['room', 'room.png'], ['sky', 'sky #1.png'], ['unused', 'unused.png']],
  bgm: [['theme', 'theme.mp3'], ['calm', 'calm & quiet.mp3']],
  se: [['bell', 'bell.mp3']],
  cha: [['A', 'smile', 'a1.png'], ['A', 'angry', 'a2.png'], ['B', 'calm', 'b1.png']],
};

// The main story: pages with pictures, music, sections and a sound effect.
const STORY = [
  { cp: 1, bg: 'room', bgAct: 'カットイン', bgm: 'theme', bgmAct: 'カットイン', left: 'A', leftPattern: 'smile', leftAct: 'カットイン',
    text: '一行目です。\\n"引用" & <b>タグ</b>', wc: String(0x804020), wa: '60', stage: String(0x0000FF) },
  { cp: 2, ms: 3, sp: '120', bg: 'room', bgm: 'theme', left: 'A', leftPattern: 'angry', leftAct: 'フェードイン',
    right: 'B', rightPattern: 'calm', rightAct: 'フェードイン', text: '二ページ目\\n第二の行\\n第三の行' },
  { cp: 2, cs: 2, ms: 3, sp: '120', bg: 'room', bgm: 'theme', left: 'A', leftPattern: 'angry', right: 'B', rightPattern: 'calm', se: 'bell' },
  { cp: 2, cs: 3, ms: 3, sp: '120', bg: 'sky', bgAct: 'カットイン', bgm: 'calm', bgmAct: 'カットイン', center: 'A', centerPattern: 'smile', centerAct: 'カットイン' },
  { cp: 3, bg: 'sky', bgAct: 'フェードアウト', bgm: 'calm', bgmAct: 'カットアウト', text: '終わり' },
];

// Four full lines of the text window.
const SLOW_TEXT = ['ゆっくり表示される一行目のテキストです。', '二', '三', '四'].map((t) => t.padEnd(26, 'あ'));

// One page per effect, each checked when its step is complete.
const EFFECTS = [
  ['フェード', 'アウト', '', 255, { cover: 1, coverColour: '#FF0000' }, 'fade'],
  ['フェード', 'イン', '', 16777215, { cover: 0 }, null],
  ['スクロール', 'アウト', ' → ', 0, { shiftX: 640, shiftY: 0 }, 'scroll'],
  ['スクロール', 'イン', ' ↑ ', 0, { shiftX: 0, shiftY: 0 }, null],
  ['フォグ', 'アウト', ' 縦 ', 0, { opacity: 0 }, 'fog'],
  ['フォグ', 'イン', '縦横', 0, { opacity: 1, blur: 0 }, null],
  ['カーテン', 'アウト', ' ← ', 65280, { cover: 1, coverColour: '#00FF00' }, 'curtain'],
  ['スライス', 'アウト', ' ↓ ', 16711680, { cover: 1, coverColour: '#0000FF' }, 'slice'],
  ['スライス', 'イン', ' ↓ ', 16711680, { cover: 0 }, null],
  ['シェイク', '', ' 縦 ', 0, { shiftX: 0, shiftY: 0, cover: 0 }, null],
  ['ウェイト', '', '', 0, { cover: 0, opacity: 1 }, null],
];

describe('player page in ' + KIND, () => {
  let root, browser, server, games = {};

  before(async () => {
    root = P.scratchDir('kpw-browser-');
    games.story = P.publishGame(root, 'story', STORY, MATERIALS);
    games.effects = P.publishGame(root, 'effects', EFFECTS.map(([effect, pattern, type, colour], i) => ({
      cp: i + 1, bg: 'room', bgAct: i === 0 ? 'カットイン' : '', effect, pattern, type, bar: '2', effectColour: String(colour),
      text: 'effect ' + (i + 1),
    })), MATERIALS);
    games.skip = P.publishGame(root, 'skip', STORY.concat(STORY.map((r) => Object.assign({}, r, { cp: r.cp + 3 }))), MATERIALS);
    // Ten seconds of waiting, then four full lines typed for ten seconds:
    // longer than a loaded machine takes to look between two clicks.
    games.slow = P.publishGame(root, 'slow', [
      { cp: 1, bg: 'room', bgAct: 'フェードイン', as: '80', ts: '100', effect: 'ウェイト', bar: '100', text: SLOW_TEXT.join('\\n') },
      { cp: 2, bg: 'room', text: '次' },
    ], MATERIALS);
    games.ten = P.publishGame(root, 'ten', [
      { cp: 1, bg: 'room', bgAct: 'カットイン', text: Array.from({ length: 10 }, (_, i) => '行' + (i + 1)).join('\\n'), wc: '0', wa: '90' },
      { cp: 2, text: '' },
    ], MATERIALS, { txtType: '1', windowCheck: '1', loadCheck: '1' });
    games.start = P.publishGame(root, 'start', STORY, MATERIALS, {}, { startPage: 2 });
    // An exported folder: lists name every material, the folder holds some.
    games.missing = P.publishGame(root, 'missing', STORY, MATERIALS, {}, { absent: ['bgp/unused.png', 'cha/b1.png', 'se/bell.mp3'] });
    // A damaged scenario: an unreadable line, a bad colour, a bad number and
    // a name that matches no material.
    games.damaged = P.publishGame(root, 'damaged', STORY, MATERIALS);
    const dataFile = path.join(games.damaged, 'xml', 'data.xml');
    const lines = fs.readFileSync(dataFile, 'latin1').split('\r\n');
    lines.splice(2, 0, '<data p="bgp1" broken');
    lines[1] = lines[1].replace('sc="0xFF0000"', 'sc="blue"').replace('ts="0"', 'ts="fast"').replace('cl="cha1"', 'cl="nobody"');
    fs.writeFileSync(dataFile, lines.join('\r\n'), 'latin1');
    // A line wider than the window (the editor never writes one, a hand-made
    // file may): it is squeezed to the window's width.
    games.wide = P.publishGame(root, 'wide', [{ cp: 1, bg: 'room', bgAct: 'カットイン', text: 'WIDE\\n短い行' }], MATERIALS);
    const wideFile = path.join(games.wide, 'xml', 'data.xml');
    fs.writeFileSync(wideFile, fs.readFileSync(wideFile, 'latin1').replace('t1="WIDE"', 't1="' + 'W'.repeat(80) + '"'), 'latin1');
    games.file = P.publishGame(root, 'file', STORY, MATERIALS);
    P.writePublishedJs(games.file);
    games.nofile = P.publishGame(root, 'nofile', STORY, MATERIALS);
    server = await serve(root);
    browser = await launch(KIND);
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
    fs.rmSync(root, { recursive: true, force: true });
  });

  const open = (game, via) => R.openGame(browser, root, server.url, game, via);
  const { state, until, atRow, onScreen, clickStage } = R;

  it('plays the story by mouse: pictures, text, window, music and sound at each step', async () => {
    const page = await open('story');
    await onScreen(page, 'title');
    let s = await state(page);
    assert.equal(s.loading.percentShown, true);
    assert.equal(s.loading.text, '100%');
    // Only what the rows use is loaded: room, sky, a1, a2, b1, theme, calm,
    // bell; the title comes with the first page's, the rest follow.
    await until(page, () => { const l = window.kpwPlayer.state().loading; return l.done === l.total && l.total === 8; });
    assert.ok(!server.requests.some((u) => u.includes('unused')));
    // The published files are asked for past any cache.
    const xml = server.requests.filter((u) => u.startsWith('/story/xml/'));
    assert.equal(xml.length, 5);
    for (const u of xml) assert.match(u, /\.xml\?v=\d+$/);
    assert.equal(await R.loadedWidth(page, '#complete-picture'), 640, 'default loading-complete picture');
    await clickStage(page, 320, 200);
    await atRow(page, 0);
    s = await state(page);
    assert.deepEqual([s.background, s.left, s.center, s.right], ['room.png', 'a1.png', null, null]);
    assert.deepEqual(s.lines, ['一行目です。', '"引用" & <b>タグ</b>']);
    assert.equal(await page.evaluate(() => document.querySelectorAll('#lines b').length), 0);
    assert.equal(s.marker, '▼');
    assert.deepEqual([s.windowVisible, s.windowColor, s.windowOpacity, s.stageColour], [true, '#204080', 0.6, '#FF0000']);
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('panel')).backgroundColor), 'rgb(32, 64, 128)');
    assert.equal(s.bgm, 'theme.mp3');
    if (KIND === 'chromium') await until(page, () => window.kpwPlayer.state().bgmPlaying);

    await clickStage(page, 320, 200);
    await atRow(page, 1);
    s = await state(page);
    assert.deepEqual([s.background, s.left, s.right], ['room.png', 'a2.png', 'b1.png']);
    assert.deepEqual([s.page, s.section, s.lines, s.marker, s.sectionLabel], [2, 1, ['二ページ目'], '▽', '1/3']);
    assert.equal(await page.evaluate(() => document.querySelectorAll('#slot-left img').length), 1, 'crossfade leaves one picture');

    await page.keyboard.press(' ');
    await atRow(page, 2);
    s = await state(page);
    assert.deepEqual([s.section, s.lines, s.se], [2, ['二ページ目', '第二の行'], 'bell.mp3']);
    assert.equal(s.bgm, 'theme.mp3');

    await page.keyboard.press('ArrowDown');
    await atRow(page, 3);
    s = await state(page);
    assert.deepEqual([s.background, s.left, s.center, s.right], ['sky #1.png', null, 'a1.png', null]);
    assert.deepEqual([s.lines.length, s.marker, s.bgm], [3, '▼', 'calm & quiet.mp3']);

    await page.keyboard.press('Enter');
    await atRow(page, 4);
    s = await state(page);
    assert.deepEqual([s.background, s.center, s.bgm, s.lines], [null, null, null, ['終わり']]);

    await page.keyboard.press('Enter');
    await onScreen(page, 'end');
    await page.click('#button-end-title');
    await onScreen(page, 'title');
    s = await state(page);
    assert.deepEqual([s.background, s.lines, s.bgm, s.windowVisible], [null, [], null, false]);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('shows the end state of every effect kind', async () => {
    const page = await open('effects');
    await onScreen(page, 'title');
    await page.keyboard.press('Enter');
    for (let i = 0; i < EFFECTS.length; i++) {
      await atRow(page, i);
      const s = await state(page);
      const [kind, , , , view, cover] = EFFECTS[i];
      for (const [k, v] of Object.entries(view)) assert.equal(s.view[k], v, kind + ' ' + i + ' ' + k);
      assert.equal(s.cover ? s.cover.kind : null, cover, kind + ' ' + i);
      assert.deepEqual(s.lines, ['effect ' + (i + 1)]);
      await page.keyboard.press('Enter');
    }
    await page.close();
  });

  it('completes a transition, then the typing, before going on', async () => {
    const page = await open('slow');
    await onScreen(page, 'title');
    await page.keyboard.press('Enter');
    await until(page, () => window.kpwPlayer.state().phase === 'transition');
    await clickStage(page, 320, 200);
    await until(page, () => window.kpwPlayer.state().phase !== 'transition');
    let s = await state(page);
    assert.equal(s.phase, 'typing');
    assert.equal(s.background, 'room.png');
    assert.ok(s.lines.join('').length < SLOW_TEXT.join('').length, 'typed ' + s.lines.join(''));
    await clickStage(page, 320, 200);
    await atRow(page, 0);
    s = await state(page);
    assert.deepEqual(s.lines, SLOW_TEXT);
    await clickStage(page, 320, 200);
    await atRow(page, 1);
    await page.close();
  });

  it('uses the 10-line layout without a coloured window and without the percentage', async () => {
    const page = await open('ten');
    await onScreen(page, 'title');
    let s = await state(page);
    assert.equal(s.loading.percentShown, false);
    await page.keyboard.press('Enter');
    await atRow(page, 0);
    s = await state(page);
    assert.equal(s.layout, 10);
    assert.equal(s.lines.length, 10);
    assert.equal(s.windowPanel, false);
    assert.equal(s.textColor, 'rgb(255, 255, 255)');
    const tops = await page.evaluate(() => Array.from(document.querySelectorAll('#lines .line')).map((l) => l.offsetTop));
    assert.deepEqual(tops, Array.from({ length: 10 }, (_, i) => i * 21));
    await page.keyboard.press('Enter');
    await atRow(page, 1);
    s = await state(page);
    assert.equal(s.windowVisible, false, 'a page without text hides the window');
    await page.close();
  });

  it('plays the setup row of a start-page publish without waiting', async () => {
    const page = await open('start');
    await onScreen(page, 'title');
    await page.keyboard.press('Enter');
    await atRow(page, 1);
    const s = await state(page);
    assert.deepEqual([s.page, s.section, s.background, s.left, s.right], [2, 1, 'room.png', 'a2.png', 'b1.png']);
    assert.deepEqual(s.lines, ['二ページ目']);
    await page.close();
  });

  it('loads and plays an exported folder whose lists name absent files', async () => {
    const page = await open('missing');
    await onScreen(page, 'title');
    await until(page, () => { const l = window.kpwPlayer.state().loading; return l.done === 8 && l.total === 8; });
    let s;
    await page.keyboard.press('Enter');
    await atRow(page, 0);
    await page.keyboard.press('Enter');
    await atRow(page, 1);
    // An absent picture shows nothing once its load has failed.
    await until(page, () => window.kpwPlayer.state().right === null);
    assert.equal((await state(page)).left, 'a2.png');
    await page.keyboard.press('Enter');
    await atRow(page, 2);
    s = await state(page);
    assert.equal(s.lines.length, 2);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('skips what it cannot read, says so on the console, and plays on', async () => {
    const page = await open('damaged');
    const warnings = [];
    page.on('console', (m) => { if (m.text().startsWith('[kpw]')) warnings.push(m.text()); });
    await page.reload();
    await onScreen(page, 'title');
    await page.keyboard.press('Enter');
    await atRow(page, 0);
    let s = await state(page);
    assert.deepEqual([s.background, s.left, s.stageColour, s.lines.length], ['room.png', null, '#000000', 2]);
    for (let i = 1; i < STORY.length; i++) { await page.keyboard.press('Enter'); await atRow(page, i); }
    s = await state(page);
    assert.deepEqual(s.lines, ['終わり']);
    for (const word of ['line 3 skipped', 'sc="blue"', 'ts="fast"', 'cl="nobody"']) {
      assert.ok(warnings.some((w) => w.includes(word)), word + ' in ' + warnings.join(' | '));
    }
    // Headless Firefox without a sound device fails every sound (a media
    // error), so only Chromium can show that nothing else went wrong.
    if (KIND === 'chromium') assert.ok(!warnings.some((w) => /not (played|loaded)/.test(w)), warnings.join(' | '));
    await page.close();
  });

  it('squeezes a line too wide for the window to its width, and only that line', async () => {
    const page = await open('wide');
    await onScreen(page, 'title');
    await page.keyboard.press('Enter');
    await atRow(page, 0);
    const lines = await page.evaluate(() => Array.from(document.querySelectorAll('#lines .line')).map((l) => {
      const scale = document.getElementById('stage').getBoundingClientRect().width / 640;
      return { transform: l.style.transform, width: l.firstChild.getBoundingClientRect().width / scale };
    }));
    assert.equal(lines.length, 2);
    assert.match(lines[0].transform, /^scaleX\(0\.\d+\)$/);
    assert.ok(Math.abs(lines[0].width - 546) < 3, 'squeezed to ' + lines[0].width);
    assert.equal(lines[1].transform, '');
    await page.close();
  });

  it('reads xml/published.js when the page is opened as a file', async () => {
    const page = await open('file', 'file');
    await onScreen(page, 'title');
    await page.keyboard.press('Enter');
    await atRow(page, 0);
    const s = await state(page);
    assert.deepEqual([s.background, s.left, s.lines[0]], ['room.png', 'a1.png', '一行目です。']);
    const loaded = await R.loadedWidth(page, '#slot-background img');
    assert.ok(loaded > 0, 'the picture loads from file://');
    await page.close();
  });

  it('offers the folder choice when a file page cannot read its files', async () => {
    const page = await open('nofile', 'file');
    await onScreen(page, 'folder');
    const visible = await page.evaluate(() => {
      const b = document.getElementById('button-folder');
      return [b.textContent, b.offsetParent !== null, document.activeElement === b];
    });
    assert.deepEqual(visible, ['フォルダを選択', true, true]);
    await page.close();
  });

  // Firefox's WebDriver BiDi cannot put a folder into a file input.
  it('plays from the chosen folder', { skip: KIND === 'firefox' && 'no folder upload through WebDriver BiDi' }, async () => {
    const page = await open('nofile', 'file');
    await onScreen(page, 'folder');
    const input = await page.$('#folder-input');
    await input.uploadFile(path.join(root, 'nofile'));
    await onScreen(page, 'title');
    await page.keyboard.press('Enter');
    await atRow(page, 0);
    const s = await state(page);
    assert.deepEqual([s.background, s.left, s.lines[0], s.bgm], ['room.png', 'a1.png', '一行目です。', 'theme.mp3']);
    const img = [await page.evaluate(() => document.querySelector('#slot-background img').src.slice(0, 5)), await R.loadedWidth(page, '#slot-background img') > 0];
    assert.deepEqual(img, ['blob:', true]);
    await page.close();
  });

  it('saves, and loads the save after the page is opened again', async () => {
    let page = await open('story');
    await onScreen(page, 'title');
    await page.keyboard.press('Enter');
    await atRow(page, 0);
    await page.keyboard.press('Enter');
    await atRow(page, 1);
    await page.keyboard.press(' ');
    await atRow(page, 2);
    await page.keyboard.press('s');
    await until(page, () => window.kpwPlayer.state().overlay === 'saves');
    await page.click('#slots [data-slot="3"]');
    await until(page, () => window.kpwPlayer.state().saves.includes('3'));
    await page.keyboard.press('Escape');
    await page.close();

    page = await open('story');
    await onScreen(page, 'title');
    assert.equal(await page.evaluate(() => !document.getElementById('button-continue').hidden), true);
    await page.keyboard.press('Enter'); // focus starts on つづきから
    await atRow(page, 2);
    let s = await state(page);
    assert.deepEqual([s.section, s.lines, s.left, s.right, s.bgm], [2, ['二ページ目', '第二の行'], 'a2.png', 'b1.png', 'theme.mp3']);
    await page.keyboard.press('Enter');
    await atRow(page, 3);
    await page.keyboard.press('l');
    await until(page, () => window.kpwPlayer.state().overlay === 'saves');
    await page.click('#slots [data-slot="3"]');
    await atRow(page, 2);
    s = await state(page);
    assert.deepEqual([s.background, s.center, s.lines.length, s.overlay], ['room.png', null, 2, null]);
    await page.close();
  });

  it('plays by keyboard alone: menu, save slot, backlog, hide window, with a visible focus ring', async () => {
    const page = await open('story');
    await onScreen(page, 'title');
    await page.keyboard.press('ArrowLeft'); // focus to はじめから, wherever it started
    const start = await page.evaluate(() => document.activeElement.id);
    if (start !== 'button-new') await page.keyboard.press('ArrowLeft');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'button-new');
    assert.equal(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), 'solid');
    await page.keyboard.press('Enter');
    // The place saved by the earlier tests: asked, いいえ focused; → はい.
    await until(page, () => window.kpwPlayer.state().overlay === 'confirm');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'confirm-no');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Enter');
    await atRow(page, 0);
    await page.keyboard.press('Enter');
    await atRow(page, 1);

    await page.keyboard.press('Escape');
    await until(page, () => window.kpwPlayer.state().overlay === 'menu');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'save');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'load');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Enter');
    await until(page, () => window.kpwPlayer.state().overlay === 'saves');
    await page.keyboard.press('ArrowRight'); // quick -> slot 1
    await page.keyboard.press('Enter');
    await until(page, () => window.kpwPlayer.state().saves.includes('1'));
    assert.equal(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), 'solid');
    await page.keyboard.press('Escape');
    await until(page, () => window.kpwPlayer.state().overlay === null);

    await page.keyboard.press('ArrowUp');
    await until(page, () => window.kpwPlayer.state().overlay === 'backlog');
    const log = await page.evaluate(() => document.getElementById('backlog-list').textContent);
    assert.match(log, /ページ 1.*一行目です。/);
    await page.keyboard.press('Escape');
    await until(page, () => window.kpwPlayer.state().overlay === null);

    await page.keyboard.press('h');
    let s = await state(page);
    assert.equal(s.windowVisible, false);
    await page.keyboard.press('Enter');
    s = await state(page);
    assert.deepEqual([s.windowVisible, s.row], [true, 1], 'showing the window does not advance');
    // Ctrl+Backspace as one chord, both keys sent at once: Ctrl held alone
    // for a moment starts skipping, and the page times the gap.
    await Promise.all([page.keyboard.down('Control'), page.keyboard.press('Backspace')]);
    await page.keyboard.up('Control');
    assert.equal((await state(page)).windowVisible, false);
    await page.keyboard.press(' ');
    await page.keyboard.press(' ');
    await atRow(page, 2);

    // Back to page 1 from the log: its stage and text at once.
    await page.keyboard.press('ArrowUp');
    await until(page, () => window.kpwPlayer.state().overlay === 'backlog');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'このページへ戻る');
    await page.keyboard.press('Enter');
    await atRow(page, 0);
    s = await state(page);
    assert.deepEqual([s.background, s.left, s.right, s.lines.length, s.overlay], ['room.png', 'a1.png', null, 2, null]);
    await page.close();
  });

  it('scales the stage to the window with 4:3 kept, and applies the sound settings', async () => {
    const page = await browser.newPage();
    // As in the editor's preview: no full screen, so no full-screen button.
    await page.evaluateOnNewDocument(() => Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false }));
    await page.goto(server.url + 'story/kpw.html');
    await page.setViewport({ width: 1280, height: 720 });
    await onScreen(page, 'title');
    // The page handles the resize on its own time: wait until it says so.
    await until(page, () => { const v = window.kpwPlayer.state().viewport; return v && v[0] === 1280 && v[1] === 720; });
    const rect = await page.evaluate(() => { const r = document.getElementById('stage').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    assert.deepEqual(rect, [160, 0, 960, 720]);
    await R.startOver(page);
    await atRow(page, 0);
    assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('[data-action=fullscreen]')).map((b) => b.offsetParent === null)), [true, true]);
    await page.click('#bar [data-action=settings]');
    await until(page, () => window.kpwPlayer.state().overlay === 'settings');
    await page.$eval('#set-bgm', (e) => { e.value = '40'; e.dispatchEvent(new Event('input', { bubbles: true })); });
    await page.keyboard.press('Escape');
    await until(page, () => window.kpwPlayer.state().bgmVolume === 0.4);
    await page.keyboard.press('m');
    assert.equal((await state(page)).bgmVolume, 0);
    await page.keyboard.press('m');
    assert.equal((await state(page)).bgmVolume, 0.4);
    await page.close();

    // The settings are kept for the next visit.
    const again = await open('story');
    await onScreen(again, 'title');
    await R.startOver(again);
    await atRow(again, 0);
    assert.equal((await state(again)).bgmVolume, 0.4);
    await again.close();
  });

  it('skips read steps with Tab, stopping at the first unread one, and runs auto mode', async () => {
    const page = await open('skip');
    // From the title screen, the story begun again.
    const again = async () => {
      await page.keyboard.press('Escape');
      await until(page, () => window.kpwPlayer.state().overlay === 'menu');
      await page.click('#menu [data-action=title]');
      await page.click('#confirm-yes');
      await onScreen(page, 'title');
      await R.startOver(page);
      await atRow(page, 0);
    };
    await onScreen(page, 'title');
    await page.keyboard.press('Enter');
    for (let i = 0; i < 3; i++) { await atRow(page, i); await page.keyboard.press('Enter'); }
    await atRow(page, 3);
    await again();
    await page.keyboard.press('Tab');
    await atRow(page, 3);
    let s = await state(page);
    assert.equal(s.skip, false, 'skip ends at an unread step');
    assert.equal(s.se, null, 'no sound effect while skipping');
    await page.keyboard.press('a');
    await atRow(page, 4);
    s = await state(page);
    assert.equal(s.auto, true);
    // Auto mode may go on a step more before the click on a slow machine;
    // after it, the page waits.
    await clickStage(page, 320, 200);
    s = await state(page);
    assert.equal(s.auto, false, 'a click ends auto mode');
    await until(page, () => window.kpwPlayer.state().waiting);
    const at = (await state(page)).row;
    await R.settle(page);
    s = await state(page);
    assert.deepEqual([s.row, s.waiting], [at, true], 'no step after the click');
    // Held Ctrl from the first page, past both steps with a sound effect.
    await again();
    await page.keyboard.down('Control');
    await until(page, () => window.kpwPlayer.state().row >= 8);
    await page.keyboard.up('Control');
    s = await state(page);
    assert.equal(s.se, null, 'the sound effect of a skipped step is not played');
    assert.equal(s.skip, false);
    await page.close();
  });
});
