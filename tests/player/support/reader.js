// What the browser tests do as a reader of a page: open a game, wait for a
// screen or a step, click a point of the stage, read the page's state.
'use strict';
const path = require('path');

const WAIT = { timeout: 20000, polling: 50 };

// `via` is 'file' for a page opened from disk, else the server's address.
async function openGame(browser, root, serverUrl, game, via, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport || { width: 800, height: 600 });
  page.errors = [];
  page.warnings = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => { if (m.text().startsWith('[kpw]')) page.warnings.push(m.text()); });
  const url = via === 'file' ? 'file://' + path.join(root, game, 'kpw.html') : serverUrl + game + '/kpw.html';
  await page.goto(url);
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

module.exports = { WAIT, openGame, state, until, atRow, onScreen, overlayIs, closeOverlay, clickStage, startOver, settle };
