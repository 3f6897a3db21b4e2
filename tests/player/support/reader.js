// What the browser tests do as a reader of a page: open a game, wait for a
// screen or a step, click a point of the stage, read the page's state.
'use strict';
const path = require('path');

// Waits end as soon as the page is there; the bound is for a machine
// loaded with every other test at once.
const WAIT = { timeout: 60000, polling: 50 };

// `via` is 'file' for a page opened from disk, else the server's address.
async function openGame(browser, root, serverUrl, game, via, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport || { width: 800, height: 600 });
  page.errors = [];
  page.warnings = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => { if (m.text().startsWith('[kpw]')) page.warnings.push(m.text()); });
  const url = via === 'file' ? 'file://' + path.join(root, game, 'kpw.html') : serverUrl + game + '/kpw.html';
  // Not until the load event: that waits for every file the page asks for
  // early, and a test may hold one back. The page's state tells the rest.
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  return page;
}
const state = (page) => page.evaluate(() => window.kpwPlayer.state());
const until = (page, fn, arg) => page.waitForFunction(fn, WAIT, arg);
const atRow = (page, row) => until(page, (r) => { const s = window.kpwPlayer.state(); return s.waiting && s.row === r; }, row);
const onScreen = (page, screen) => until(page, (w) => window.kpwPlayer && window.kpwPlayer.state().screen === w, screen);
const overlayIs = (page, overlay) => until(page, (o) => window.kpwPlayer.state().overlay === o, overlay);
// Clicks a point of the stage given in stage coordinates (640 x 480).
async function clickStage(page, x, y) {
  const box = await page.evaluate(() => { const r = document.getElementById('stage').getBoundingClientRect(); return [r.left, r.top, r.width / 640]; });
  await page.mouse.click(box[0] + x * box[2], box[1] + y * box[2]);
}
// はじめから on the title screen, saying yes when it asks about the place
// saved to resume.
async function startOver(page) {
  await page.click('#button-new');
  if ((await state(page)).overlay === 'confirm') await page.click('#confirm-yes');
}
// Esc on an open screen, back to play.
async function closeOverlay(page) {
  await page.keyboard.press('Escape');
  await overlayIs(page, null);
}
// A short pause in which a wrong reaction of the page would show.
const settle = (page, ms) => page.evaluate((t) => new Promise((r) => setTimeout(r, t)), ms || 300);
// The width of the picture `selector` finds once the browser is done with
// its file (0 when that failed): a picture shown loads on its own time.
async function loadedWidth(page, selector) {
  await until(page, (sel) => document.querySelector(sel).complete, selector);
  return page.evaluate((sel) => document.querySelector(sel).naturalWidth, selector);
}
// The notice `action` makes the page show. A notice is up only for a
// moment, so the page's count of notices tells, not what is on screen.
async function noticeOf(page, action) {
  const before = (await state(page)).toastCount;
  await action();
  await until(page, (n) => window.kpwPlayer.state().toastCount > n, before);
  const told = (await state(page)).toasts;
  return told[told.length - 1];
}
// Resolves once the page has logged a warning holding `word` (openGame
// collects them in page.warnings).
function warned(page, word) {
  if (page.warnings.some((w) => w.includes(word))) return Promise.resolve();
  return new Promise((resolve, reject) => {
    const listen = (m) => {
      if (!m.text().includes(word)) return;
      clearTimeout(timer);
      page.off('console', listen);
      resolve();
    };
    const timer = setTimeout(() => {
      page.off('console', listen);
      reject(new Error('no warning "' + word + '" in: ' + page.warnings.join(' | ')));
    }, WAIT.timeout);
    page.on('console', listen);
  });
}

module.exports = { WAIT, openGame, state, until, atRow, onScreen, overlayIs, closeOverlay, clickStage, startOver, settle, loadedWidth, noticeOf, warned };
