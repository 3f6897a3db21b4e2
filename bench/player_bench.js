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

// Per step, the time the renderer's main thread spent in tasks between the
// step's start and end marks, and its longest task there, in milliseconds.
function mainThreadTime(events, steps) {
  const marks = new Map();
  for (const e of events) if (/^kpw-step-(start|end)-\d+$/.test(e.name)) marks.set(e.name, e);
  const first = marks.get('kpw-step-start-0');
  const thread = events.find((e) => e.name === 'thread_name' && e.pid === first.pid && e.args.name === 'CrRendererMain');
  const tasks = events.filter((e) => e.ph === 'X' && e.name === 'RunTask' && e.pid === first.pid && e.tid === thread.tid);
  const busy = [];
  const longest = [];
  for (let i = 0; i < steps; i++) {
    const from = marks.get('kpw-step-start-' + i).ts;
    const to = marks.get('kpw-step-end-' + i).ts;
    let sum = 0;
    let max = 0;
    for (const t of tasks) {
      const overlap = Math.min(t.ts + t.dur, to) - Math.max(t.ts, from);
      if (overlap > 0) { sum += overlap; max = Math.max(max, t.dur); }
    }
    busy.push(sum / 1000);
    longest.push(max / 1000);
  }
  return { busy, longest };
}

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

    // One step: the main thread's work from the advance input until the
    // step's first frame is drawn (the step's own script, the style, layout
    // and paint it causes, and whatever else the browser ran meanwhile),
    // summed from a trace of the renderer's main thread; the longest single
    // task in that time; and, as wall-clock time, how long after the input a
    // message posted with it runs (with style and layout forced), which also
    // counts the time the browser waits for the next frame. Then everything
    // is completed at once.
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.kpwPlayer.state().waiting, { timeout: 60000, polling: 20 });
    const walls = [];
    // KPW_PROFILE=1 prints where the steps spend their time.
    const cdp = process.env.KPW_PROFILE ? await page.createCDPSession() : null;
    if (cdp) { await cdp.send('Profiler.enable'); await cdp.send('Profiler.start'); }
    await page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink.user_timing'] });
    for (let i = 0; i < steps; i++) {
      walls.push(await page.evaluate((i) => new Promise((resolve) => {
        let wall = 0;
        const posted = new MessageChannel();
        const drawn = new MessageChannel();
        performance.mark('kpw-step-start-' + i);
        const t0 = performance.now();
        posted.port1.onmessage = () => {
          document.body.getBoundingClientRect();
          void document.getElementById('stage').offsetWidth;
          wall = performance.now() - t0;
        };
        // A message posted from the frame's callbacks runs once that frame is drawn.
        drawn.port1.onmessage = () => { performance.mark('kpw-step-end-' + i); resolve(wall); };
        document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
        posted.port2.postMessage(0);
        requestAnimationFrame(() => drawn.port2.postMessage(0));
      }), i));
      while (!(await page.evaluate(() => window.kpwPlayer.state().waiting))) {
        await page.keyboard.press('Enter');
      }
    }
    const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8'));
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
    const { busy, longest } = mainThreadTime(trace.traceEvents, steps);
    console.log(`one step, main-thread time to its first frame: median ${median(busy).toFixed(2)} ms, max ${Math.max(...busy).toFixed(2)} ms over ${steps} steps`);
    console.log(`one step, longest task: median ${median(longest).toFixed(2)} ms, max ${Math.max(...longest).toFixed(2)} ms`);
    console.log(`one step, input to a posted message (wall clock): median ${median(walls).toFixed(2)} ms, max ${Math.max(...walls).toFixed(2)} ms`);
    await browser.close();
    await server.close();
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
})().catch((e) => { console.error(e); process.exit(1); });
