#!/usr/bin/env node
// Times the player page on the generated benchmark project in headless
// Chromium and Firefox, side by side with a floor page in the same browser
// that only fetches, decodes and splits the five files: opening the page to
// the title screen, the parse against decode + split, and the main-thread
// time of one step, and whether its first frame shows the new text.
//
//   node bench/player_bench.js [BUILD_FOLDER] [PAGES] [STEPS] [BROWSERS]
//
// Defaults: build, 10000 pages (30,001 rows, data.xml about 10 MB), 60
// steps, "chromium,firefox". Needs the benchmarks built
// (kestrel_make_project) and `npm ci` done.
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
const steps = parseInt(process.argv[4] || '60', 10);
const browsers = (process.argv[5] || 'chromium,firefox').split(',');

// The floor: the least any page must do before it can show anything of the
// story, reading the five files as the player does.
const FLOOR_PAGE = `<!DOCTYPE html><meta charset="utf-8"><title>floor</title><script>
(async function () {
  const names = ['data.xml', 'bgp.xml', 'bgm.xml', 'cha.xml', 'se.xml'];
  const bytes = await Promise.all(names.map((n) => new Promise((resolve) => {
    const x = new XMLHttpRequest();
    x.open('GET', 'xml/' + n + '?v=' + Date.now());
    x.responseType = 'arraybuffer';
    x.onload = () => resolve(x.response);
    x.send();
  })));
  const t0 = performance.now();
  let lines = 0;
  for (const b of bytes) lines += new TextDecoder('shift_jis').decode(b).split(/\\r?\\n/).length;
  const t1 = performance.now();
  window.floor = { ready: t1, decodeSplit: t1 - t0, lines };
})();
</script>`;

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
  // KPW_PROFILE=1: the kinds of work inside those tasks, over all steps.
  if (process.env.KPW_PROFILE) {
    const kinds = new Map();
    const inner = events.filter((e) => e.ph === 'X' && e.name !== 'RunTask' && e.pid === first.pid && e.tid === thread.tid);
    for (let i = 0; i < steps; i++) {
      const from = marks.get('kpw-step-start-' + i).ts;
      const to = marks.get('kpw-step-end-' + i).ts;
      for (const e of inner) {
        const overlap = Math.min(e.ts + e.dur, to) - Math.max(e.ts, from);
        if (overlap > 0) kinds.set(e.name, (kinds.get(e.name) || 0) + overlap / 1000 / steps);
      }
    }
    console.log('  per step, by kind of work (nested kinds overlap):');
    [...kinds.entries()].sort((a, b) => b[1] - a[1]).slice(0, 14).forEach(([k, v]) => console.log('    ' + v.toFixed(2) + ' ms  ' + k));
  }
  return { busy, longest };
}

function median(xs) { const s = xs.slice().sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; }
function p95(xs) { const s = xs.slice().sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.ceil(s.length * 0.95) - 1)]; }
const ms = (x) => x.toFixed(x < 10 ? 2 : 0) + ' ms';
const runs = (xs) => `median ${ms(median(xs))} (${xs.map((x) => x.toFixed(0)).join(', ')})`;

// Opens a page three times and returns what `read` gives for each.
async function threeTimes(browser, url, readyCheck, read) {
  const out = [];
  for (let run = 0; run < 3; run++) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(readyCheck, { timeout: 120000, polling: 20 });
    out.push(await page.evaluate(read));
    await page.close();
  }
  return out;
}

// Steps through the story: per step the wall-clock time from the advance
// input until a message posted with it runs (with style and layout forced:
// the step's own script and the work it causes at once), and in Chromium
// the renderer main thread's busy time from the input until the step's
// first frame is drawn, summed from a trace, with its longest task; and
// whether that first frame shows the step's new text. Between timed steps
// everything is completed at once.
async function stepTimes(page, kind, count) {
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.kpwPlayer.state().waiting, { timeout: 60000, polling: 20 });
  const firsts = [];
  const tracing = kind === 'chromium';
  // KPW_PROFILE=1 prints where the steps spend their time (Chromium).
  const cdp = tracing && process.env.KPW_PROFILE ? await page.createCDPSession() : null;
  if (cdp) { await cdp.send('Profiler.enable'); await cdp.send('Profiler.start'); }
  if (tracing) await page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink.user_timing'] });
  // One input: the wall-clock time, and the text as the first frame after
  // it is drawn; `i` names the trace marks of a timed step.
  const input = (i) => page.evaluate((i) => new Promise((resolve) => {
    let wall = 0;
    const posted = new MessageChannel();
    const drawn = new MessageChannel();
    if (i >= 0) performance.mark('kpw-step-start-' + i);
    const before = window.Kpw.text.lines().join('\n');
    const t0 = performance.now();
    posted.port1.onmessage = () => {
      document.body.getBoundingClientRect();
      void document.getElementById('stage').offsetWidth;
      wall = performance.now() - t0;
    };
    // A message posted from the frame's callbacks runs once that frame is drawn.
    drawn.port1.onmessage = () => {
      if (i >= 0) performance.mark('kpw-step-end-' + i);
      resolve({ wall, before, lines: window.Kpw.text.lines().join('\n'), transition: window.kpwPlayer.state().phase === 'transition' });
    };
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    posted.port2.postMessage(0);
    requestAnimationFrame(() => drawn.port2.postMessage(0));
  }), i);
  for (let i = 0; i < count; i++) {
    const step = await input(i);
    // A step whose pictures change shows its text after them: then the
    // input that completes the change is the one whose frame shows it.
    const shows = step.transition ? await input(-1) : step;
    while (!(await page.evaluate(() => window.kpwPlayer.state().waiting))) {
      await page.keyboard.press('Enter');
    }
    const final = await page.evaluate(() => window.Kpw.text.lines().join('\n'));
    firsts.push({ wall: step.wall, adds: final !== step.before, shown: shows.lines !== step.before && shows.lines.length > 0 });
  }
  const walls = firsts.map((f) => f.wall);
  const adding = firsts.filter((f) => f.adds);
  const firstFrame = { shown: adding.filter((f) => f.shown).length, of: adding.length };
  if (!tracing) return { walls, firstFrame };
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
  return Object.assign({ walls, firstFrame }, mainThreadTime(trace.traceEvents, count));
}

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

    fs.writeFileSync(path.join(dir, 'floor.html'), FLOOR_PAGE);

    const server = await serve(root);
    for (const kind of browsers) {
      const browser = await launch(kind);
      const floor = await threeTimes(browser, server.url + 'game/floor.html', () => !!window.floor, () => window.floor);
      const loads = await threeTimes(browser, server.url + 'game/kpw.html',
        () => window.kpwPlayer && window.kpwPlayer.state().screen === 'title', () => {
          const mark = (n) => performance.getEntriesByName(n)[0].startTime;
          // The parse runs in two parts, with the first page's pictures asked
          // for between them: their sum.
          return { read: mark('kpw-read'), parse: window.Kpw.loader.parseMs, ready: mark('kpw-ready') };
        });
      const title = median(loads.map((l) => l.ready));
      const parse = median(loads.map((l) => l.parse));
      console.log(`${kind}:`);
      console.log(`  floor page, open to files fetched, decoded and split: ${runs(floor.map((f) => f.ready))}`);
      console.log(`  floor page, decode + split alone: ${runs(floor.map((f) => f.decodeSplit))}`);
      console.log(`  player, open to files read (decoded): ${runs(loads.map((l) => l.read))}`);
      console.log(`  player, parse of the five files: ${runs(loads.map((l) => l.parse))}`);
      console.log(`  player, open to title screen: ${runs(loads.map((l) => l.ready))}`);
      console.log(`  title / floor ${(title / median(floor.map((f) => f.ready))).toFixed(2)} (goal <= 1.5), ` +
        `parse / (decode + split) ${(parse / median(floor.map((f) => f.decodeSplit))).toFixed(2)} (goal <= 1.2)`);

      const page = await browser.newPage();
      await page.goto(server.url + 'game/kpw.html');
      await page.waitForFunction(() => window.kpwPlayer && window.kpwPlayer.state().screen === 'title', { timeout: 120000 });
      // Steps right after the title, while the rest of the story's
      // materials load, and again once they are all loaded.
      for (const when of ['while loading', 'after loading']) {
        if (when === 'after loading') {
          await page.waitForFunction(() => { const l = window.kpwPlayer.state().loading; return l.done === l.total; }, { timeout: 300000, polling: 100 });
        }
        const t = await stepTimes(page, kind, steps);
        console.log(`  one step ${when}, input to a posted message (wall clock): median ${ms(median(t.walls))}, p95 ${ms(p95(t.walls))}, max ${ms(Math.max(...t.walls))} over ${steps} steps`);
        console.log(`  one step ${when}, new text on the first frame after the input that shows it (the step's, or the one completing its pictures): ${t.firstFrame.shown} of ${t.firstFrame.of} steps that add text (goal: all)`);
        if (t.busy) {
          console.log(`  one step ${when}, main-thread time to its first frame: median ${ms(median(t.busy))}, p95 ${ms(p95(t.busy))} (goal < 8 ms), max ${ms(Math.max(...t.busy))}`);
          console.log(`  one step ${when}, longest task: median ${ms(median(t.longest))}, max ${ms(Math.max(...t.longest))}`);
        }
      }
      await browser.close();
    }
    await server.close();
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
})().catch((e) => { console.error(e); process.exit(1); });
