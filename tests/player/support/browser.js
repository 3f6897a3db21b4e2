// Starts the Debian Chromium or Firefox ESR headless through puppeteer-core.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

// A browser starting on a machine loaded with every other test at once.
const START_TIMEOUT = 120000;

// `options.fileReads`: the browser lets a page opened from disk read the
// files beside it (as some set-ups and the editor's preview do).
// `options.minimumFont`: the reader's minimum font size, in CSS px.
async function launch(kind, options) {
  const fileReads = !!(options && options.fileReads);
  const minimumFont = (options && options.minimumFont) || 0;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kpw-profile-'));
  let browser;
  if (kind === 'firefox') {
    browser = await puppeteer.launch({
      browser: 'firefox', executablePath: process.env.KPW_FIREFOX || '/usr/bin/firefox-esr',
      headless: true, userDataDir: profile, timeout: START_TIMEOUT,
      // Puppeteer relaxes file:// reads; a player's Firefox does not.
      extraPrefsFirefox: Object.assign({ 'security.fileuri.strict_origin_policy': !fileReads },
        minimumFont ? { 'font.minimum-size.ja': minimumFont, 'font.minimum-size.x-western': minimumFont } : {}),
    });
  } else {
    const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--mute-audio'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    if (fileReads) args.push('--allow-file-access-from-files');
    if (minimumFont) {
      fs.mkdirSync(path.join(profile, 'Default'));
      fs.writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify({ webkit: { webprefs: { minimum_font_size: minimumFont } } }));
    }
    browser = await puppeteer.launch({
      executablePath: process.env.KPW_CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile, args, timeout: START_TIMEOUT,
    });
  }
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

module.exports = { launch };
