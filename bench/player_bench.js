#!/usr/bin/env node
// Times the player page on the generated benchmark project in headless
// Chromium: opening the page to the loading-complete screen (reading,
// parsing, preloading), and the main-thread work of one step.
//
//   node bench/player_bench.js [BUILD_FOLDER] [PAGES] [STEPS]
//
// Defaults: build, 10000 pages (30,001 rows, data.xml about 10 MB), 40 steps.
// Needs the benchmarks built (kestrel_make_project) and `npm ci` done.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const P = require('../tests/player/support/project');
const { serve } = require('../tests/player/support/server');
const { launch } = require('../tests/player/support/browser');
const C = require('../player/player/core.js');

const build = path.resolve(process.argv[2] || 'build');
const pages = process.argv[3] || '10000';
const steps = parseInt(process.argv[4] || '40', 10);

function median(xs) { const s = xs.slice().sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; }

(async () => {
  const make = path.join(build, 'bench', 'kestrel_make_project');
  const cli = path.join(build, 'game', 'kestrel-cli');
  for (const f of [make, cli]) if (!fs.existsSync(f)) throw new Error(f + ' is missing: build with the benchmarks');
  const root = P.scratchDir('kpw-bench-');
  try {
    const dir = path.join(root, 'game');
    for (const sub of ['bgp', 'cha', 'bgm', 'se', 'xml', 'img']) fs.mkdirSync(path.join(dir, sub), { recursive: true });
    const program = path.join(build, 'game');
    fs.copyFileSync(path.join(program, 'kpw.html'), path.join(dir, 'kpw.html'));
    fs.cpSync(path.join(program, 'player'), path.join(dir, 'player'), { recursive: true });
    const kps = path.join(root, 'bench.kps');
    execFileSync(make, [pages, kps]);
    execFileSync(cli, ['publish', kps, '--folder', dir]);
    const texts = {};
    for (const f of ['data.xml', 'bgp.xml', 'bgm.xml', 'cha.xml', 'se.xml']) texts[f] = C.decodeShiftJis(fs.readFileSync(path.join(dir, 'xml', f)));
    const model = C.buildModel(texts);
    // The materials the rows use, as an export would hold them.
    const refs = C.referencedMaterials(model);
    const picture = P.png(64, 48, [90, 120, 150]);
    const sound = P.mp3(root);
    for (const r of refs) fs.writeFileSync(path.join(dir, r.kind, r.file), r.kind === 'bgp' || r.kind === 'cha' ? picture : sound);
    const size = fs.statSync(path.join(dir, 'xml', 'data.xml')).size;
    console.log(`project: ${pages} pages, ${model.rows.length} rows, data.xml ${(size / 1e6).toFixed(1)} MB, ${refs.length} materials used`);

    const server = await serve(root);
    const browser = await launch('chromium');
    const loads = [];
    for (let run = 0; run < 3; run++) {
      const page = await browser.newPage();
      await page.goto(server.url + 'game/kpw.html');
      await page.waitForFunction(() => window.kpwPlayer && window.kpwPlayer.state().screen === 'title', { timeout: 120000 });
      loads.push(await page.evaluate(() => {
        const mark = (n) => performance.getEntriesByName(n)[0].startTime;
        return { read: mark('kpw-read'), parse: mark('kpw-parsed') - mark('kpw-read'), ready: mark('kpw-ready') };
      }));
      if (run < 2) await page.close();
    }
    const page = (await browser.pages()).pop();
    for (const k of ['read', 'parse', 'ready']) {
      console.log(`${k === 'read' ? 'open to files read' : k === 'parse' ? 'parse of the five files' : 'open to loading-complete screen'}: ` +
        `median ${median(loads.map((l) => l[k])).toFixed(0)} ms (${loads.map((l) => l[k].toFixed(0)).join(', ')})`);
    }

    // One step: from the advance input until the step has set up its
    // transitions and text (the work done before it yields to the browser),
    // with style and layout forced; then everything is completed at once.
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.kpwPlayer.state().waiting, { timeout: 60000, polling: 20 });
    const times = [];
    // KPW_PROFILE=1 prints where the steps spend their time.
    const cdp = process.env.KPW_PROFILE ? await page.createCDPSession() : null;
    if (cdp) { await cdp.send('Profiler.enable'); await cdp.send('Profiler.start'); }
    for (let i = 0; i < steps; i++) {
      times.push(await page.evaluate(() => new Promise((resolve) => {
        const ch = new MessageChannel();
        const t0 = performance.now();
        ch.port1.onmessage = () => { document.body.getBoundingClientRect(); void document.getElementById('stage').offsetWidth; resolve(performance.now() - t0); };
        document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
        ch.port2.postMessage(0);
      })));
      while (!(await page.evaluate(() => window.kpwPlayer.state().waiting))) {
        await page.keyboard.press('Enter');
      }
    }
    if (cdp) {
      const { profile } = await cdp.send('Profiler.stop');
      const self = new Map();
      const dt = profile.timeDeltas;
      const byId = new Map(profile.nodes.map((n) => [n.id, n]));
      profile.samples.forEach((id, k) => {
        const f = byId.get(id).callFrame;
        const key = (f.functionName || '(anonymous)') + ' ' + path.basename(f.url) + ':' + f.lineNumber;
        self.set(key, (self.get(key) || 0) + (dt[k] || 0) / 1000);
      });
      [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 15).forEach(([k, v]) => console.log('  ' + v.toFixed(1) + ' ms  ' + k));
    }
    console.log(`one step (main thread): median ${median(times).toFixed(2)} ms, max ${Math.max(...times).toFixed(2)} ms over ${steps} steps`);
    await browser.close();
    await server.close();
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
})().catch((e) => { console.error(e); process.exit(1); });
