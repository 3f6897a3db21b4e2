// The player page as a reader uses it (KPW_BROWSER=chromium or firefox):
// the reader's place is never lost, skip and its limits, the end of the
// story, confirmations, keys, menu and touch, small screens, and the page
// opened from disk.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const P = require('./support/project');
const R = require('./support/reader');
const { serve } = require('./support/server');
const { launch } = require('./support/browser');

const KIND = process.env.KPW_BROWSER || 'chromium';
const { state, until, atRow, onScreen, overlayIs, clickStage, settle, noticeOf } = R;

const MATERIALS = {
  bgp: [['room', 'room.png']],
  bgm: [['theme', 'theme.mp3']],
  se: [],
  cha: [['A', 'smile', 'a1.png']],
};
const page = (cp, extra) => Object.assign({ cp, bg: 'room', bgm: 'theme', text: 'ページ' + cp }, extra || {});
const SHORT = [page(1, { bgAct: 'カットイン', bgmAct: 'カットイン' }), page(2), page(3)];
const story = (length) => Array.from({ length }, (_, i) => page(i + 1, i === 0 ? { bgAct: 'カットイン', bgmAct: 'カットイン' } : {}));
const LONG = story(40);
// Long enough that skip, a step each 30 ms, runs for longer than any wait
// of a test on a loaded machine.
const VERY_LONG = story(800);

// The automatic slot's row as stored, or null.
const autoRow = (p) => p.evaluate(() => {
  const all = JSON.parse(localStorage.getItem('kpw:' + location.pathname.replace(/[^/]*$/, '') + ':saves') || '{}');
  return all.auto ? all.auto.row : null;
});

describe('reading the player page in ' + KIND, () => {
  let root, browser, server;
  const open = (game, via, viewport) => R.openGame(browser, root, server.url, game, via, viewport);

  before(async () => {
    root = P.scratchDir('kpw-reader-');
    for (const name of ['preview', 'title', 'skipend', 'ctrlclick', 'unread', 'end', 'confirm', 'phone', 'tablet', 'screens', 'full', 'refused', 'tabs', 'named', 'expect']) {
      P.publishGame(root, name, name === 'ctrlclick' ? VERY_LONG : ['tabs', 'full'].includes(name) ? LONG : SHORT, MATERIALS);
    }
    // Full lines typed slowly after a long wait, a page of two sections.
    const FULL_LINE = 'あ'.repeat(25) + '。';
    P.publishGame(root, 'settings', [
      page(1, { bgAct: 'カットイン', bgmAct: 'カットイン', ts: '100', effect: 'ウェイト', bar: '100', text: [FULL_LINE, FULL_LINE, FULL_LINE, FULL_LINE].join('\\n') }),
      page(2, { ts: '100', text: 'ページ2' }), page(3, { text: 'ページ3' }),
    ], MATERIALS);
    P.publishGame(root, 'zoom', [page(1, { bgAct: 'カットイン', text: [FULL_LINE, FULL_LINE, FULL_LINE, FULL_LINE].join('\\n') }), page(2)], MATERIALS);
    P.publishGame(root, 'back', [
      page(1, { bgAct: 'カットイン', bgmAct: 'カットイン', ms: 2, sp: '10', text: '一\\n二' }),
      { cp: 1, cs: 2, ms: 2, sp: '10', bg: 'room', bgm: 'theme' },
      page(2), page(3),
    ], MATERIALS);
    // The first page ends under a blue cover, which its save thumbnail shows.
    P.publishGame(root, 'covers', [page(1, { bgAct: 'カットイン', effect: 'フェード', pattern: 'アウト', bar: '1', effectColour: '16711680' }), page(2)], MATERIALS);
    P.publishGame(root, 'notune', SHORT, MATERIALS, {}, { absent: ['bgm/theme.mp3'] });
    // The export puts the game's title, HTML-escaped, into the page's one <title>.
    const titled = P.publishGame(root, 'titled', SHORT, MATERIALS);
    const html = path.join(titled, 'kpw.html');
    const page0 = fs.readFileSync(html, 'utf8');
    assert.equal(page0.match(/<title>/g).length, 1, 'one <title> in kpw.html');
    fs.writeFileSync(html, page0.replace(/<title>[^<]*<\/title>/, '<title>雨の町 &amp; &lt;b&gt;星&lt;/b&gt;</title>'));
    // A story whose second picture the server holds back until the test lets it go.
    const late = { bgp: [['room', 'room.png'], ['late', 'late.png']], bgm: [], se: [], cha: [] };
    P.publishGame(root, 'slow', [{ cp: 1, bg: 'room', bgAct: 'カットイン', text: '一' }, { cp: 2, bg: 'late', bgAct: 'カットイン', text: '二' }], late);
    server = await serve(root, { held: ['/slow/bgp/late.png'] });
    browser = await launch(KIND);
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
    fs.rmSync(root, { recursive: true, force: true });
  });

  // Opens a game and starts it from the title screen by keyboard.
  async function begin(game) {
    const p = await open(game);
    await onScreen(p, 'title');
    await p.keyboard.press('Enter');
    await atRow(p, 0);
    return p;
  }
  // Saves to an empty slot from the save screen, which stays open.
  async function saveToEmpty(p, slot) {
    await p.keyboard.press('s');
    await overlayIs(p, 'saves');
    await p.click('#slots [data-slot="' + slot + '"]');
    await until(p, (n) => window.kpwPlayer.state().saves.includes(n), slot);
  }
  // Q on `row`, which says so; then on the next row F9 comes back to it.
  async function quickSaveAndLoad(p, row) {
    assert.equal(await noticeOf(p, () => p.keyboard.press('q')), 'クイックセーブしました');
    await p.keyboard.press('Enter');
    await atRow(p, row + 1);
    await p.keyboard.press('F9');
    await atRow(p, row);
  }
  // Reads the story from its first page to `row` by keyboard.
  async function readTo(p, row) {
    await p.keyboard.press('Enter');
    for (let i = 0; i < row; i++) { await atRow(p, i); await p.keyboard.press('Enter'); }
    await atRow(p, row);
  }

  it('keeps the reader\'s place: a click on the title screen starts nothing, はじめから asks first', async () => {
    let p = await open('title');
    await onScreen(p, 'title');
    assert.equal(await p.evaluate(() => getComputedStyle(document.querySelector('.start-caption')).display !== 'none'), true);
    await readTo(p, 1);
    await p.close();

    p = await open('title');
    await onScreen(p, 'title');
    assert.equal(await p.evaluate(() => document.querySelector('.start-caption').offsetParent), null, 'no "click to start" with a place to resume');
    await clickStage(p, 320, 200);
    await settle(p);
    let s = await state(p);
    assert.equal(s.screen, 'title', 'a click beside the buttons starts nothing');
    assert.equal(await p.evaluate(() => document.activeElement.id), 'button-continue');
    assert.equal(await autoRow(p), 1);

    await p.click('#button-new');
    await overlayIs(p, 'confirm');
    assert.match(await p.evaluate(() => document.getElementById('confirm-text').textContent), /はじめから/);
    await p.keyboard.press('Escape');
    await overlayIs(p, null);
    assert.equal((await state(p)).screen, 'title');
    assert.equal(await autoRow(p), 1);

    await p.click('#button-new');
    await overlayIs(p, 'confirm');
    await p.click('#confirm-yes');
    await atRow(p, 0);
    await p.close();
  });

  it('plays the editor\'s preview: each publish keeps its own place, and ?start=1 starts at once', async () => {
    const at = async (query) => {
      const p = await browser.newPage();
      await p.goto(server.url + 'preview/kpw.html' + query);
      return p;
    };
    let p = await at('');
    await onScreen(p, 'title');
    await readTo(p, 1);
    await p.close();
    // Another publish: no つづきから from the game read above.
    p = await at('?publish=2');
    await onScreen(p, 'title');
    assert.equal(await p.evaluate(() => document.getElementById('button-continue').hidden), true);
    await p.close();
    // The editor names the game's title, shown as text; a page opened
    // without a publish keeps its own.
    p = await at('?publish=4&title=' + encodeURIComponent('雨の町 & <b>星</b>'));
    await onScreen(p, 'title');
    assert.deepEqual(await p.evaluate(() => [document.title, document.getElementById('title-caption').textContent,
      document.querySelectorAll('#title-caption *').length]), ['雨の町 & <b>星</b>', '雨の町 & <b>星</b>', 0]);
    await p.close();
    p = await at('?title=' + encodeURIComponent('他'));
    await onScreen(p, 'title');
    assert.equal(await p.evaluate(() => document.title), 'Kestrel Page Work');
    await p.close();
    // Shift+F12: no title screen, no question, the first row plays.
    p = await at('?publish=3&start=1');
    await atRow(p, 0);
    assert.equal((await state(p)).screen, 'playing');
    assert.equal((await state(p)).overlay, null);
    await p.close();
  });

  it('shows the game\'s title from the page title on the title screen, as text', async () => {
    const p = await open('titled');
    await onScreen(p, 'title');
    const got = await p.evaluate(() => [document.title, document.getElementById('title-caption').textContent,
      document.querySelectorAll('#title-caption *').length]);
    assert.deepEqual(got, ['雨の町 & <b>星</b>', '雨の町 & <b>星</b>', 0]);
    await p.close();
  });

  it('stops skipping on the last page, and Tab skips a fully read story to its last page', async () => {
    const p = await begin('skipend');
    await p.keyboard.down('Control');
    await atRow(p, 2);
    await settle(p, 600);
    let s = await state(p);
    assert.deepEqual([s.screen, s.row, s.waiting], ['playing', 2, true], 'held Ctrl waits on the last page');
    await p.keyboard.up('Control');
    assert.equal(await autoRow(p), 2);

    // Every step is read now: from the first page, Tab runs to the last one and waits.
    await p.keyboard.press('Escape');
    await overlayIs(p, 'menu');
    await p.click('#menu [data-action=title]');
    if ((await state(p)).overlay === 'confirm') await p.click('#confirm-yes');
    await onScreen(p, 'title');
    await R.startOver(p);
    await atRow(p, 0);
    await p.keyboard.press('Tab');
    await atRow(p, 2);
    await settle(p, 600);
    s = await state(p);
    assert.deepEqual([s.screen, s.row, s.skip], ['playing', 2, false]);
    await p.close();
  });

  it('stops skipping on a click while Ctrl is held', async () => {
    const p = await begin('ctrlclick');
    await p.keyboard.down('Control');
    await until(p, () => window.kpwPlayer.state().row >= 3);
    await clickStage(p, 320, 200);
    await until(p, () => { const s = window.kpwPlayer.state(); return s.waiting && !s.skip; });
    const at = (await state(p)).row;
    await settle(p, 500);
    const s = await state(p);
    await p.keyboard.up('Control');
    assert.equal(s.skip, false);
    assert.equal(s.row, at, 'no step after the click');
    assert.ok(at < VERY_LONG.length - 1, 'stopped before the end: ' + at);
    await p.close();
  });

  it('does not arm skip with Tab on an unread step, and says why', async () => {
    const p = await begin('unread');
    assert.equal(await noticeOf(p, () => p.keyboard.press('Tab')), '未読のため停止');
    const s = await state(p);
    assert.equal(s.skip, false);
    await clickStage(p, 320, 200);
    await atRow(p, 1);
    await p.close();
  });

  it('does not report a tune whose file failed as playing', async () => {
    const p = await begin('notune');
    await until(p, () => window.kpwPlayer.state().bgm === 'theme.mp3');
    await R.warned(p, 'music not played');
    const s = await state(p);
    assert.deepEqual([s.bgm, s.bgmPlaying], ['theme.mp3', false]);
    await p.close();
  });
  it('ends on an end screen with はじめから and タイトルへ, and the finished story leaves no place to resume', async () => {
    const p = await open('end');
    await onScreen(p, 'title');
    await readTo(p, 2);
    await p.keyboard.press('Enter');
    await onScreen(p, 'end');
    const shown = await p.evaluate(() => Array.from(document.querySelectorAll('#screen-end .caption, #screen-end button'))
      .filter((e) => e.offsetParent !== null).map((e) => e.textContent));
    assert.deepEqual(shown, ['おわり', 'はじめから', 'タイトルへ']);
    await until(p, () => document.activeElement.id === 'button-end-title');
    let s = await state(p);
    assert.deepEqual([s.bgm, s.saves.includes('auto'), s.phase], [null, false, 'idle']);
    // A click or a key beside the buttons leaves the end screen up.
    await clickStage(p, 320, 100);
    await settle(p);
    assert.equal((await state(p)).screen, 'end');
    await p.click('#button-end-new');
    await atRow(p, 0);
    s = await state(p);
    assert.deepEqual([s.screen, s.overlay, s.lines], ['playing', null, ['ページ1']]);
    await p.close();
  });

  it('asks before overwriting a slot and before タイトルへ; quick load by key and menu; key help by F1, ? and menu', async () => {
    const p = await begin('confirm');
    await saveToEmpty(p, '1');
    assert.equal((await state(p)).overlay, 'saves', 'an empty slot is written at once');
    const slotDate = () => p.evaluate(() => JSON.parse(localStorage.getItem('kpw:' + location.pathname.replace(/[^/]*$/, '') + ':saves'))['1'].date);
    const first = await slotDate();
    await settle(p, 20);
    await p.click('#slots [data-slot="1"]');
    await overlayIs(p, 'confirm');
    assert.equal(await p.evaluate(() => document.getElementById('confirm-text').textContent), 'スロット 1 に上書きしますか？');
    await p.keyboard.press('Escape');
    await overlayIs(p, 'saves');
    assert.equal(await slotDate(), first, 'いいえ keeps the slot');
    await p.click('#slots [data-slot="1"]');
    await overlayIs(p, 'confirm');
    await p.click('#confirm-yes');
    await overlayIs(p, 'saves');
    assert.notEqual(await slotDate(), first);
    await p.keyboard.press('Escape');
    await overlayIs(p, null);

    // Quick save on row 0, quick load from row 1 by F9 and by the menu.
    await p.keyboard.press('q');
    await p.keyboard.press('Enter');
    await atRow(p, 1);
    await p.keyboard.press('F9');
    await atRow(p, 0);
    await p.keyboard.press('Enter');
    await atRow(p, 1);
    await p.keyboard.press('Escape');
    await overlayIs(p, 'menu');
    await p.click('#menu [data-action=quickload]');
    await atRow(p, 0);

    // タイトルへ asks; いいえ goes back to the menu.
    await p.keyboard.press('Escape');
    await overlayIs(p, 'menu');
    await p.click('#menu [data-action=title]');
    await overlayIs(p, 'confirm');
    assert.equal(await p.evaluate(() => document.getElementById('confirm-text').textContent), 'タイトルへ戻りますか？');
    await p.click('#confirm-no');
    await overlayIs(p, 'menu');
    assert.equal((await state(p)).screen, 'playing');

    // The key help lists every key the page answers to.
    await p.click('#menu [data-action=keys]');
    await overlayIs(p, 'keys');
    const listed = await p.evaluate(() => Array.from(document.querySelectorAll('#keys-table th')).map((t) => t.textContent).join(' '));
    for (const key of ['Enter', 'Space', 'PageDown', 'PageUp', 'Esc', 'Ctrl', 'Tab', 'A', 'H', 'Ctrl+Backspace', 'S', 'L', 'Q', 'F9', 'U', 'M', 'F', 'F1', '?']) {
      assert.ok(listed.split(/[ /（]+/).includes(key), key + ' in ' + listed);
    }
    await p.keyboard.press('Escape');
    await overlayIs(p, null);
    for (const key of ['F1', '?']) {
      await p.keyboard.press(key);
      await overlayIs(p, 'keys');
      await p.keyboard.press('Escape');
      await overlayIs(p, null);
    }
    assert.deepEqual(p.errors, []);
    await p.close();
  });

  const FULL = '保存できませんでした: 空き容量がありません';
  const slotText = (p, slot) => p.evaluate((n) => document.querySelector('#slots [data-slot="' + n + '"] .slot-text').textContent, slot);

  it('tells the reader at once when storage is full, keeps the slot as it was, and claims no quick save', async () => {
    const p = await begin('full');
    await saveToEmpty(p, '1');
    await p.keyboard.press('Escape');
    await overlayIs(p, null);
    // Page 10: its slot is longer than page 1's, so it needs more room.
    for (let i = 0; i < 9; i++) { await atRow(p, i); await p.keyboard.press('Enter'); }
    await atRow(p, 9);
    // Everything the origin may store, filled by another page of it: the
    // longest value that fits.
    await p.evaluate(() => {
      let lo = 0, hi = 1 << 25;
      while (hi - lo > 1) {
        const mid = Math.floor((lo + hi) / 2);
        try { localStorage.setItem('fill:', 'x'.repeat(mid)); lo = mid; } catch (e) { hi = mid; }
      }
      localStorage.setItem('fill:', 'x'.repeat(lo));
    });
    try {
      await p.keyboard.press('s');
      await overlayIs(p, 'saves');
      await p.click('#slots [data-slot="1"]');
      await overlayIs(p, 'confirm');
      assert.equal(await noticeOf(p, () => p.click('#confirm-yes')), FULL);
      await overlayIs(p, 'saves');
      assert.match(await slotText(p, '1'), /ページ 1/, 'the slot keeps what it held');
      assert.equal(await noticeOf(p, () => p.click('#slots [data-slot="2"]')), FULL);
      assert.match(await slotText(p, '2'), /（空き）/);
      await p.keyboard.press('Escape');
      await overlayIs(p, null);
      assert.equal(await noticeOf(p, () => p.keyboard.press('q')), FULL);
      assert.equal(await noticeOf(p, () => p.keyboard.press('F9')), 'クイックセーブがありません');
      assert.equal((await state(p)).row, 9);
    } finally {
      await p.evaluate(() => localStorage.removeItem('fill:'));
    }
    await quickSaveAndLoad(p, 9);
    assert.deepEqual(p.errors, []);
    await p.close();
  });

  it('says once that saves last only for this visit when the browser refuses storage, and saves for the visit', async () => {
    const p = await browser.newPage();
    await p.setViewport({ width: 800, height: 600 });
    await p.evaluateOnNewDocument(() => Object.defineProperty(window, 'localStorage', {
      configurable: true, get: () => { throw new DOMException('The operation is insecure.', 'SecurityError'); },
    }));
    const errors = [];
    p.on('pageerror', (e) => errors.push(e.message));
    await p.goto(server.url + 'refused/kpw.html');
    await onScreen(p, 'title');
    const visitOnly = async () => (await state(p)).toasts.filter((t) => /ページを閉じるまで/.test(t)).length;
    assert.equal(await visitOnly(), 1);
    await p.keyboard.press('Enter');
    await atRow(p, 0);
    await p.keyboard.press('s');
    await overlayIs(p, 'saves');
    assert.match(await p.evaluate(() => document.getElementById('saves-note').textContent), /ページを閉じるまで/);
    await p.click('#slots [data-slot="1"]');
    await until(p, () => window.kpwPlayer.state().saves.includes('1'));
    assert.match(await slotText(p, '1'), /ページ 1/);
    await p.keyboard.press('Escape');
    await overlayIs(p, null);
    await quickSaveAndLoad(p, 0);
    assert.equal(await visitOnly(), 1, 'said once');
    assert.deepEqual(errors, []);
    await p.close();
  });

  it('keeps the read marks of two tabs of one game: merged on write, and taken from the other tab at once', async () => {
    const readKey = (p) => p.evaluate(() => localStorage.getItem('kpw:' + location.pathname.replace(/[^/]*$/, '') + ':read') || '');
    const a = await open('tabs');
    const b = await open('tabs');
    await onScreen(a, 'title');
    await onScreen(b, 'title');
    await a.bringToFront();
    await readTo(a, 3);
    // Written by the one tab, and known to the other through its storage event.
    await until(b, () => (localStorage.getItem('kpw:' + location.pathname.replace(/[^/]*$/, '') + ':read') || '').startsWith('111'));
    await until(b, () => [0, 1, 2].every((i) => window.Kpw.play.isRead(i)));

    // The other tab knows what this one read: Tab skips it.
    await b.bringToFront();
    await R.startOver(b);
    await atRow(b, 0);
    await b.keyboard.press('Tab');
    await atRow(b, 3);
    assert.equal((await state(b)).skip, false);

    // A mark written by a tab whose event this one has not seen survives its write.
    await b.evaluate(() => {
      const key = 'kpw:' + location.pathname.replace(/[^/]*$/, '') + ':read';
      const v = localStorage.getItem(key).split('');
      v[30] = '1';
      localStorage.setItem(key, v.join(''));
    });
    await b.keyboard.press('Enter');
    await atRow(b, 4);
    await until(b, () => (localStorage.getItem('kpw:' + location.pathname.replace(/[^/]*$/, '') + ':read') || '')[3] === '1');
    const marks = await readKey(b);
    assert.deepEqual([marks.slice(0, 5), marks[30]], ['11110', '1']);
    await a.close();
    await b.close();
  });

  // On screen size of an element in CSS px, and whether it lies in the viewport.
  const boxes = (p, selector) => p.evaluate((sel) => Array.from(document.querySelectorAll(sel)).filter((e) => e.offsetParent !== null).map((e) => {
    const r = e.getBoundingClientRect();
    return { text: e.textContent, w: r.width, h: r.height, inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5, top: r.top };
  }), selector);
  const TOUCH = KIND === 'chromium';
  // Text shown smaller than 12 CSS px on screen.
  const tinyLabels = (p) => p.evaluate(() => {
    const scale = document.getElementById('stage').getBoundingClientRect().width / 640;
    return Array.from(document.querySelectorAll('#stage *')).filter((e) => e.offsetParent !== null &&
      Array.from(e.childNodes).some((n) => n.nodeType === 3 && n.textContent.trim()) &&
      parseFloat(getComputedStyle(e).fontSize) * scale < 11.95 && !e.closest('#lines, .sr-only')).map((e) => e.textContent);
  });
  const small = (list, min) => list.filter((b) => b.w < min - 0.5 || b.h < min - 0.5 || !b.inside);

  for (const [name, viewport] of [
    ['phone', { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
    ['tablet', { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
  ]) {
    it('plays on a portrait ' + name + ': menu button, controls below the picture' + (TOUCH ? ', 44 px touch targets, tap and long press' : ''), async () => {
      const vp = TOUCH ? viewport : { width: viewport.width, height: viewport.height };
      const p = await open(name, 'http', vp);
      await onScreen(p, 'title');
      assert.equal(await p.evaluate(() => document.getElementById('start-caption').textContent), TOUCH ? 'タップしてスタート' : 'クリックしてスタート');
      assert.deepEqual(await tinyLabels(p), [], 'labels of the title screen');
      await p.click('#button-new');
      await atRow(p, 0);
      const stage = await p.evaluate(() => { const r = document.getElementById('stage').getBoundingClientRect(); return [r.width, r.height, r.bottom]; });
      assert.deepEqual(stage.slice(0, 2), [viewport.width, viewport.width * 0.75]);
      const controls = await boxes(p, '#controls button');
      assert.ok(controls.some((b) => b.text === '≡'), 'a menu button');
      assert.deepEqual(controls.filter((b) => !b.inside || b.top < stage[2]), [], 'all below the picture, on screen');
      // An open screen takes the bar and the menu button away, and gives them back.
      const barShown = () => p.evaluate(() => [document.getElementById('bar').offsetParent !== null, document.getElementById('menu-button').offsetParent !== null]);
      for (const [key, overlay] of [['Escape', 'menu'], ['s', 'saves'], ['l', 'saves'], ['ArrowUp', 'backlog']]) {
        await p.keyboard.press(key);
        await overlayIs(p, overlay);
        assert.deepEqual(await barShown(), [false, false], overlay);
        await p.keyboard.press('Escape');
        await overlayIs(p, null);
        assert.deepEqual(await barShown(), [true, true], overlay + ' closed');
      }
      await p.click('#bar [data-action=settings]');
      await overlayIs(p, 'settings');
      assert.deepEqual(await barShown(), [false, false], 'settings');
      await p.keyboard.press('Escape');
      await overlayIs(p, null);
      if (!TOUCH) { await p.close(); return; }
      assert.deepEqual(small(controls, 44), []);

      // A tap advances; a long press opens the menu and advances nothing.
      const x = viewport.width / 2;
      const y = (viewport.height - stage[1]) / 2 + 100;
      await p.touchscreen.tap(x, y);
      await atRow(p, 1);
      // The menu opens while the finger is still down.
      await p.touchscreen.touchStart(x, y);
      await overlayIs(p, 'menu');
      await p.touchscreen.touchEnd();
      await settle(p);
      assert.equal((await state(p)).row, 1);
      assert.deepEqual(small(await boxes(p, '#menu button'), 44), [], 'menu buttons of 44 px, all on screen');
      await p.tap('#menu [data-action=close]');
      await overlayIs(p, null);
      await p.tap('#menu-button');
      await overlayIs(p, 'menu');
      await p.tap('#menu [data-action=save]');
      await overlayIs(p, 'saves');
      await p.tap('#slots [data-slot="4"]');
      await until(p, () => window.kpwPlayer.state().saves.includes('4'));
      // The slots scroll in one column; each is a 44 px target, and its
      // date and first line wrap rather than being cut.
      const slots = await boxes(p, '#slots button');
      assert.deepEqual(slots.filter((b) => b.w < 43.5 || b.h < 43.5), [], 'slots of 44 px');
      assert.deepEqual(await p.evaluate(() => Array.from(document.querySelectorAll('#slots .slot-text')).filter((t) =>
        t.scrollWidth > t.clientWidth + 1 || t.scrollHeight > t.clientHeight + 1 ||
        Array.from(t.children).some((d) => d.scrollWidth > d.clientWidth + 1)).map((t) => t.textContent)), []);
      assert.deepEqual(await tinyLabels(p), [], 'labels of the save screen');
      assert.ok(await p.evaluate(() => document.getElementById('slots').getBoundingClientRect().bottom <=
        document.querySelector('#saves .saves-foot').getBoundingClientRect().top + 0.5), 'the slots end above the buttons at the foot');
      await p.keyboard.press('Escape');
      await overlayIs(p, null);
      await p.tap('#bar [data-action=settings]');
      await overlayIs(p, 'settings');
      assert.deepEqual((await boxes(p, '#settings select, #settings input, #settings button')).filter((b) => b.w < 43.5 || b.h < 43.5).map((b) => b.text), [], 'settings of 44 px');
      assert.deepEqual(await tinyLabels(p), [], 'labels of the settings');
      assert.deepEqual(p.errors, []);
      await p.close();
    });
  }

  // How the page text lies in its window.
  const textLayout = (p) => p.evaluate(() => {
    const lines = Array.from(document.querySelectorAll('#lines .line'));
    const box = document.getElementById('lines').getBoundingClientRect();
    const stage = document.getElementById('stage').getBoundingClientRect();
    const win = document.getElementById('window').getBoundingClientRect();
    const rects = lines.map((l) => l.getBoundingClientRect());
    return {
      font: getComputedStyle(document.getElementById('lines')).fontSize,
      wider: lines.filter((l) => l.firstChild.getBoundingClientRect().right > box.right + 0.5).length,
      overlapping: rects.filter((r, i) => i && r.top < rects[i - 1].bottom - 0.5).length,
      cut: document.getElementById('lines').scrollHeight > document.getElementById('lines').clientHeight + 1,
      onStage: win.top >= stage.top && win.bottom <= stage.bottom,
      wrapped: lines.every((l) => l.offsetHeight > 1.5 * parseFloat(getComputedStyle(l).fontSize)),
    };
  });

  it('is read out and used without sight: live story text, named modal screens that keep and give back the focus, pressed states, the stage named, the bar readable', async () => {
    const p = await begin('named');
    const live = () => p.evaluate(() => document.getElementById('story-live').textContent);
    assert.equal(await live(), 'ページ1');
    assert.deepEqual(await p.evaluate(() => { const e = document.getElementById('story-live'); return [e.getAttribute('role'), e.getAttribute('aria-live')]; }), ['log', 'polite']);
    if (KIND === 'chromium') {
      // The accessibility tree: the stage's picture, the story log, the bar's toggles.
      const tree = await p.accessibility.snapshot({ interestingOnly: false });
      const all = [];
      (function walk(n) { all.push(n); (n.children || []).forEach(walk); })(tree);
      assert.ok(all.some((n) => /^(img|image)$/.test(n.role) && n.name === 'ステージの絵'), 'stage image: ' + JSON.stringify(all.filter((n) => n.name === 'ステージの絵')));
      assert.ok(all.some((n) => n.role === 'log' && n.name === '本文'), 'story log');
      assert.ok(all.some((n) => n.role === 'StaticText' && n.name === 'ページ1'), 'story text in the tree');
      assert.ok(all.some((n) => n.name === 'オート' && n.pressed === false), 'オート pressed state');
    }
    const pressed = () => p.evaluate(() => ['auto', 'skip'].map((a) => document.querySelector('#bar [data-action=' + a + ']').getAttribute('aria-pressed')));
    assert.deepEqual(await pressed(), ['false', 'false']);
    await p.keyboard.press('a');
    assert.deepEqual(await pressed(), ['true', 'false']);
    assert.equal(await p.evaluate(() => { const m = document.getElementById('mode-sign'); return m.hidden ? null : m.textContent; }), 'オート');
    await clickStage(p, 320, 200);
    assert.deepEqual(await pressed(), ['false', 'false']);
    assert.equal(await p.evaluate(() => document.getElementById('mode-sign').hidden), true);
    // Auto mode may have gone on a step before the click on a slow machine.
    await until(p, () => window.kpwPlayer.state().waiting);
    const at = (await state(p)).row;

    // Every screen is a named modal dialog; Tab stays inside; the focus goes back.
    for (const [open, id, name] of [['Escape', 'menu', 'メニュー'], ['s', 'saves', 'セーブ'], ['ArrowUp', 'backlog', 'ログ'], ['F1', 'keys', 'キー操作']]) {
      await p.keyboard.press(open);
      await overlayIs(p, id);
      const dialog = await p.evaluate((i) => {
        const d = document.getElementById(i);
        const label = d.getAttribute('aria-label') || document.getElementById(d.getAttribute('aria-labelledby')).textContent;
        return [d.getAttribute('role'), d.getAttribute('aria-modal'), label];
      }, id);
      assert.deepEqual(dialog, ['dialog', 'true', name], id);
      for (const shift of [false, true]) {
        if (shift) await p.keyboard.down('Shift');
        for (let i = 0; i < 16; i++) {
          await p.keyboard.press('Tab');
          assert.equal(await p.evaluate((d) => document.getElementById(d).contains(document.activeElement), id), true, id + ' Tab ' + i);
        }
        if (shift) await p.keyboard.up('Shift');
      }
      await p.keyboard.press('Escape');
      await overlayIs(p, null);
      assert.equal(await p.evaluate(() => document.activeElement.id), 'stage', id + ' gives the focus back');
    }
    await p.focus('#bar [data-action=settings]');
    await p.keyboard.press('Enter');
    await overlayIs(p, 'settings');
    await p.keyboard.press('Escape');
    await overlayIs(p, null);
    assert.equal(await p.evaluate(() => document.activeElement.dataset.action), 'settings', 'back to the button that opened it');
    assert.equal((await state(p)).row, at, 'no step for the screens');

    // The bar's labels against the worst picture beneath (white): 4.5:1 at least.
    const worst = await p.evaluate(() => Array.from(document.querySelectorAll('#controls button')).map((b) => {
      const cs = getComputedStyle(b);
      const rgba = (t) => t.match(/[\d.]+/g).map(Number);
      const [r, g, bl, a = 1] = rgba(cs.backgroundColor);
      const under = [r, g, bl].map((c) => c * a + 255 * (1 - a));
      const lum = (c) => { const v = c.map((x) => { x /= 255; return x <= 0.03928 ? x / 12.92 : Math.pow((x + 0.055) / 1.055, 2.4); }); return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2]; };
      const fg = lum(rgba(cs.color).slice(0, 3)), bg = lum(under);
      let opacity = 1;
      for (let e = b; e; e = e.parentElement) opacity *= parseFloat(getComputedStyle(e).opacity);
      return opacity < 1 ? 0 : (Math.max(fg, bg) + 0.05) / (Math.min(fg, bg) + 0.05);
    }));
    assert.ok(worst.every((c) => c >= 4.5), worst.join(' '));
    await p.close();
  });

  it('offers the reader\'s settings: text size without cut lines, window opacity and contrast, fewer effects, read-aloud, unread skip, read text colour', async () => {
    const spoken = [];
    const hearing = new Set();
    const p = await browser.newPage();
    await p.setViewport({ width: 800, height: 600 });
    await p.exposeFunction('kpwSpoken', (t) => { spoken.push(t); hearing.forEach((check) => check()); });
    // Resolves once the page has read out `n` sections in all (they come
    // from the page on their own time).
    const heard = (n) => new Promise((resolve, reject) => {
      const timer = setTimeout(() => { hearing.delete(check); reject(new Error('read out only: ' + spoken.join(' | '))); }, R.WAIT.timeout);
      function check() { if (spoken.length >= n) { clearTimeout(timer); hearing.delete(check); resolve(); } }
      hearing.add(check);
      check();
    });
    await p.evaluateOnNewDocument(() => {
      const synth = { speaking: false, pending: false, cancel() {}, getVoices: () => [], speak: (u) => window.kpwSpoken(u.text + '|' + u.lang) };
      Object.defineProperty(window, 'speechSynthesis', { configurable: true, get: () => synth });
    });
    await p.goto(server.url + 'settings/kpw.html');
    await onScreen(p, 'title');
    const set = (id, value) => p.$eval('#' + id, (e, v) => {
      if (e.type === 'checkbox') e.checked = v; else e.value = String(v);
      e.dispatchEvent(new Event('change', { bubbles: true }));
    }, value);
    await p.click('#screen-title [data-action=settings]');
    await overlayIs(p, 'settings');
    await set('set-size', 1.5);
    await set('set-calm', true);
    await set('set-speak', true);
    await set('set-unread', true);
    await set('set-readcolour', true);
    await p.keyboard.press('Escape');
    await overlayIs(p, null);
    assert.equal(await p.evaluate(() => document.activeElement.dataset.action), 'settings');
    await p.click('#button-new');
    await atRow(p, 0);
    let s = await state(p);
    // Fewer effects: the long wait is cut short, the marker does not blink.
    assert.ok(s.effect.duration <= 150, 'wait of ' + s.effect.duration);
    assert.equal(await p.evaluate(() => getComputedStyle(document.querySelector('#lines .marker')).animationName), 'none');
    // 特大: every full line wraps inside the window, which stays on the stage.
    assert.deepEqual(await textLayout(p), { font: '31.5px', wider: 0, overlapping: 0, cut: false, onStage: true, wrapped: true });
    // Read aloud, section by section.
    await heard(1);
    assert.deepEqual(spoken, [Array(4).fill('あ'.repeat(25) + '。').join('\n') + '|ja-JP']);
    // 未読もスキップ: Tab runs over steps not read yet, to the last page.
    await p.keyboard.press('Tab');
    await atRow(p, 2);
    assert.ok(!(await state(p)).toasts.includes('未読のため停止'), 'no stop for an unread step');
    await heard(2);
    assert.deepEqual(spoken.slice(1), ['ページ3|ja-JP'], 'nothing read out while skipping past, the page it stops on read');

    // Opacity and contrast of the window; read text in another colour.
    await p.keyboard.press('Escape');
    await overlayIs(p, 'menu');
    await p.click('#menu [data-action=settings]');
    await overlayIs(p, 'settings');
    await set('set-size', 1);
    await set('set-window', 0.5);
    const panel = () => p.evaluate(() => { const e = document.getElementById('panel'); const c = getComputedStyle(e); return [c.backgroundColor, c.opacity, getComputedStyle(document.getElementById('lines')).color]; });
    assert.deepEqual(await panel(), ['rgb(255, 255, 255)', '0.5', 'rgb(0, 0, 0)']);
    await set('set-contrast', true);
    assert.deepEqual(await panel(), ['rgb(0, 0, 0)', '1', 'rgb(255, 255, 255)']);
    await set('set-contrast', false);
    await p.keyboard.press('Escape');
    await overlayIs(p, null);
    await p.keyboard.press('Escape');
    await overlayIs(p, 'menu');
    await p.click('#menu [data-action=title]');
    await p.click('#confirm-yes');
    await onScreen(p, 'title');
    await R.startOver(p);
    await atRow(p, 0);
    assert.equal(await p.evaluate(() => getComputedStyle(document.querySelector('#lines .line')).color), 'rgb(26, 63, 156)', 'read text');
    await p.close();

    // The settings are kept.
    const again = await open('settings');
    await onScreen(again, 'title');
    assert.deepEqual(await again.evaluate(() => JSON.parse(localStorage.getItem('kpw:' + location.pathname.replace(/[^/]*$/, '') + ':settings'))),
      { text: 1, auto: 1, size: 1, window: 0.5, bgm: 80, se: 80, mute: false, contrast: false, calm: true, speak: true, unread: true, readColour: true });
    await again.close();
  });

  // Firefox's WebDriver BiDi cannot emulate media features.
  it('follows the system\'s wish for reduced motion and more contrast', { skip: KIND === 'firefox' && 'no media emulation through WebDriver BiDi' }, async () => {
    const p = await browser.newPage();
    await p.setViewport({ width: 800, height: 600 });
    const cdp = await p.createCDPSession();
    await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }, { name: 'prefers-contrast', value: 'more' }] });
    await p.goto(server.url + 'named/kpw.html');
    await onScreen(p, 'title');
    await R.startOver(p);
    await atRow(p, 0);
    const look = await p.evaluate(() => {
      const panel = getComputedStyle(document.getElementById('panel'));
      return [panel.backgroundColor, panel.opacity, getComputedStyle(document.getElementById('lines')).color,
        getComputedStyle(document.querySelector('#lines .marker')).animationName];
    });
    assert.deepEqual(look, ['rgb(0, 0, 0)', '1', 'rgb(255, 255, 255)', 'none']);
    await p.close();
  });

  // A browser zoom, as the page sees one: twice the device pixels per CSS
  // pixel in a window of the same size on screen.
  it('grows the page text with the browser\'s zoom, wrapped in the window, nothing overlapping or cut', { skip: KIND === 'firefox' && 'no zoom through WebDriver BiDi' }, async () => {
    const p = await begin('zoom');
    const cdp = await p.createCDPSession();
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 400, height: 300, deviceScaleFactor: 2, mobile: false });
    await until(p, () => { const v = window.kpwPlayer.state().viewport; return v && v[0] === 400; });
    assert.deepEqual(await textLayout(p), { font: '42px', wider: 0, overlapping: 0, cut: false, onStage: true, wrapped: true });
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 800, height: 600, deviceScaleFactor: 1, mobile: false });
    await until(p, () => { const v = window.kpwPlayer.state().viewport; return v && v[0] === 800; });
    assert.equal((await textLayout(p)).font, '21px', 'back to the editor\'s size');
    await p.close();
  });

  it('grows the page text with the browser\'s minimum font size, squeezed to the window, nothing overlapping or cut', async () => {
    const big = await launch(KIND, { minimumFont: 30 });
    try {
      const p = await R.openGame(big, root, server.url, 'zoom');
      await onScreen(p, 'title');
      await p.keyboard.press('Enter');
      await atRow(p, 0);
      const got = await textLayout(p);
      // Firefox reports the size asked for, so the line's height tells.
      const lineHeight = await p.evaluate(() => document.querySelector('#lines .line').offsetHeight);
      assert.ok(lineHeight >= 29, 'lines of ' + lineHeight + ' px');
      delete got.font;
      delete got.wrapped;
      assert.deepEqual(got, { wider: 0, overlapping: 0, cut: false, onStage: true });
      assert.match(await p.evaluate(() => document.querySelector('#lines .line').style.transform), /^scaleX\(0\.\d+\)$/, 'a line kept whole, squeezed');
    } finally {
      await big.close();
    }
  });

  it('meets what readers of story players expect: a title menu, quick load undone, slots deleted, a step back by Page Up and the wheel', async () => {
    let p = await open('expect');
    await onScreen(p, 'title');
    const titleButtons = () => p.evaluate(() => Array.from(document.querySelectorAll('#screen-title button')).filter((b) => b.offsetParent !== null).map((b) => b.textContent + (b.disabled ? '-' : '')));
    assert.deepEqual(await titleButtons(), ['はじめから', 'ロード-', '設定', 'キー操作']);
    await p.click('#screen-title [data-action=keys]');
    await overlayIs(p, 'keys');
    await p.keyboard.press('Escape');
    await overlayIs(p, null);
    assert.equal(await p.evaluate(() => document.activeElement.dataset.action), 'keys', 'the focus is back on its button');
    assert.equal((await state(p)).bgm, null, 'no music before the story');
    await p.click('#button-new');
    await atRow(p, 0);
    await saveToEmpty(p, '1');
    // A slot is deleted only when the reader says so.
    await p.click('#slots [data-deletes="1"]');
    await overlayIs(p, 'confirm');
    assert.equal(await p.evaluate(() => document.getElementById('confirm-text').textContent), 'スロット 1 を削除しますか？');
    await p.keyboard.press('Escape');
    await overlayIs(p, 'saves');
    assert.ok((await state(p)).saves.includes('1'));
    await p.click('#slots [data-deletes="1"]');
    await overlayIs(p, 'confirm');
    await p.click('#confirm-yes');
    await overlayIs(p, 'saves');
    assert.ok(!(await state(p)).saves.includes('1'));
    assert.match(await slotText(p, '1'), /（空き）/);
    await p.click('#slots [data-slot="2"]');
    await until(p, () => window.kpwPlayer.state().saves.includes('2'));
    await R.closeOverlay(p);

    // F9 loads at once and can be undone, once.
    await p.keyboard.press('q');
    for (const [key, row] of [['Enter', 1], ['Enter', 2], ['F9', 0]]) { await p.keyboard.press(key); await atRow(p, row); }
    assert.equal(await p.evaluate(() => !document.getElementById('undo').hidden && document.getElementById('button-undo').textContent), '元に戻す（U）');
    await p.keyboard.press('u');
    await atRow(p, 2);
    let s = await state(p);
    assert.deepEqual([s.lines, s.page], [['ページ1'.replace('1', '3')], 3]);
    assert.equal(await p.evaluate(() => document.getElementById('undo').hidden), true);
    await p.keyboard.press('u');
    await settle(p);
    assert.equal((await state(p)).row, 2, 'undone once only');
    await p.close();

    // Back one step: Page Up and the wheel; the log follows.
    p = await open('back');
    await onScreen(p, 'title');
    assert.deepEqual(await titleButtons(), ['はじめから', 'ロード-', '設定', 'キー操作']);
    await p.keyboard.press('Enter');
    await atRow(p, 0);
    await p.keyboard.press('PageUp');
    await settle(p);
    assert.equal((await state(p)).row, 0, 'nothing before the first step');
    for (let i = 1; i <= 2; i++) { await p.keyboard.press('Enter'); await atRow(p, i); }
    await p.keyboard.press('PageUp');
    await atRow(p, 1);
    s = await state(p);
    assert.deepEqual([s.page, s.section, s.lines, s.marker], [1, 2, ['一', '二'], '▼']);
    await p.keyboard.press('PageUp');
    await atRow(p, 0);
    s = await state(p);
    assert.deepEqual([s.section, s.lines, s.marker, s.background, s.bgm], [1, ['一'], '▽', 'room.png', 'theme.mp3']);
    await p.keyboard.press('Enter');
    await atRow(p, 1);
    await p.mouse.move(400, 300);
    await p.mouse.wheel({ deltaY: -120 });
    await atRow(p, 0);
    await p.keyboard.press('ArrowUp');
    await overlayIs(p, 'backlog');
    assert.equal(await p.evaluate(() => document.querySelectorAll('#backlog-list .log-page').length), 1, 'the log is as it was on that step');
    await p.close();
  });

  it('shows the title before later pages are loaded, and a step waits only for the picture it needs', async () => {
    const p = await open('slow');
    await onScreen(p, 'title');
    let s = await state(p);
    assert.ok(s.loading.done < 2, 'the late picture is not needed for the title');
    await p.keyboard.press('Enter');
    await atRow(p, 0);
    assert.equal((await state(p)).background, 'room.png');
    await p.keyboard.press('Enter');
    await until(p, () => !document.getElementById('wait-percent').hidden);
    s = await state(p);
    assert.deepEqual([s.row, s.phase, s.background], [1, 'transition', 'room.png']);
    assert.match(await p.evaluate(() => document.getElementById('wait-percent').textContent), /^\d+%$/);
    server.release('/slow/bgp/late.png');
    await atRow(p, 1);
    s = await state(p);
    assert.deepEqual([s.background, s.lines, s.loading.done, s.loading.total], ['late.png', ['二'], 2, 2]);
    assert.equal(await p.evaluate(() => document.getElementById('wait-percent').hidden), true);
    await p.close();
  });

  it('screens that read well: log over no text window, every slot in view, thumbnail cover, mute label, hidden window hides the bar', async () => {
    let p = await open('screens', 'http', { width: 640, height: 480 });
    await onScreen(p, 'title');
    await p.keyboard.press('Enter');
    await atRow(p, 0);
    await p.keyboard.press('Enter');
    await atRow(p, 1);
    await p.keyboard.press('ArrowUp');
    await overlayIs(p, 'backlog');
    assert.equal(await p.evaluate(() => getComputedStyle(document.getElementById('window')).visibility), 'hidden');
    await p.keyboard.press('Escape');
    await overlayIs(p, null);
    assert.equal(await p.evaluate(() => getComputedStyle(document.getElementById('window')).visibility), 'visible');

    for (const mode of ['s', 'l']) {
      await p.keyboard.press(mode);
      await overlayIs(p, 'saves');
      const cut = await p.evaluate(() => {
        const box = document.getElementById('slots').getBoundingClientRect();
        return Array.from(document.querySelectorAll('#slots button')).filter((b) => {
          const r = b.getBoundingClientRect();
          return r.top < box.top || r.bottom > box.bottom + 0.5;
        }).map((b) => b.dataset.slot);
      });
      assert.deepEqual(cut, [], mode + ': slots cut off');
      assert.deepEqual(await p.evaluate(() => [document.getElementById('bar').offsetParent, getComputedStyle(document.getElementById('window')).visibility]),
        [null, 'hidden'], mode + ': neither the bar nor the text window over the slots');
      await p.keyboard.press('Escape');
      await overlayIs(p, null);
    }

    await p.click('#bar [data-action=settings]');
    await overlayIs(p, 'settings');
    const gap = await p.evaluate(() => {
      const box = document.getElementById('set-mute');
      const range = document.createRange();
      range.selectNodeContents(box.parentElement);
      range.setStartAfter(box);
      return range.getBoundingClientRect().left - box.getBoundingClientRect().right;
    });
    assert.ok(gap >= 0 && gap < 16, 'mute label ' + gap + ' px from its box');
    await p.keyboard.press('Escape');
    await overlayIs(p, null);

    await p.keyboard.press('h');
    assert.deepEqual(await p.evaluate(() => [document.getElementById('window').hidden, document.getElementById('bar').offsetParent, document.getElementById('menu-button').offsetParent]),
      [true, null, null]);
    // A key that does nothing in play shows the window again, and only that.
    for (const key of ['x', '1', 'Home']) {
      await p.keyboard.press(key);
      let s = await state(p);
      assert.deepEqual([s.windowVisible, s.row, s.overlay], [true, 1, null], key);
      await p.keyboard.press('h');
      s = await state(p);
      assert.equal(s.windowVisible, false);
    }
    await p.keyboard.press('h');
    await p.close();

    p = await open('covers', 'http', { width: 640, height: 480 });
    await onScreen(p, 'title');
    await p.keyboard.press('Enter');
    await atRow(p, 0);
    assert.deepEqual((await state(p)).cover, { kind: 'fade', colour: '#0000FF' });
    await p.keyboard.press('s');
    await overlayIs(p, 'saves');
    await p.click('#slots [data-slot="2"]');
    await until(p, () => window.kpwPlayer.state().saves.includes('2'));
    const thumb = await p.evaluate(() => {
      const cover = document.querySelector('#slots [data-slot="2"] .thumb .t-cover');
      return cover && getComputedStyle(cover).backgroundColor;
    });
    assert.equal(thumb, 'rgb(0, 0, 255)');
    await p.close();
  });
});
