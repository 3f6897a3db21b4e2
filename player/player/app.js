// The player page at run time: reading the published files, loading,
// the title screen, playing rows step by step, and the reader's controls.
(function () {
  'use strict';
  const C = window.KpwCore;
  const $ = function (id) { return document.getElementById(id); };
  function log() { console.warn.apply(console, ['[kpw]'].concat(Array.from(arguments))); }

  const XML_FILES = ['data.xml', 'bgp.xml', 'bgm.xml', 'cha.xml', 'se.xml'];
  const PRELOAD_TIMEOUT = 10000;
  // Sounds are fetched ahead only for the start of the story; the others
  // stream when they are played (play never waits for a sound), and a media
  // element opened for each one would make loading a long story slow.
  const SOUNDS_AHEAD = 16;
  const END_FADE = 1000;
  const SLOT_NAMES = ['quick'].concat(Array.from({ length: 12 }, function (_, i) { return String(i + 1); }));

  // ---------------------------------------------------------------- state
  // The effect layer when no effect is on the stage.
  function noEffect() { return { cover: 0, coverColour: '#000000', shiftX: 0, shiftY: 0, blur: 0, opacity: 1 }; }
  const TRACKS = ['background', 'left', 'center', 'right'];
  const rt = {
    screen: 'loading',
    model: null,
    blobs: null,            // kind/file -> File, when playing from a chosen folder
    blobUrls: new Map(),
    session: 0,
    index: -1,
    phase: 'idle',          // transition | typing | waiting | idle
    hurry: false,
    instant: false,
    shown: { background: null, left: null, center: null, right: null },
    bgm: null,              // { file, audio, level }
    se: null,               // { file, audio }
    lastSe: null,
    cover: null,            // { kind, colour } left by an out effect
    effect: null,           // effect of the current step
    fx: noEffect(),
    windowVisible: false,
    windowHidden: false,
    windowColour: '#FFFFFF',
    windowOpacity: 0.8,
    stageColour: '#000000',
    waitResolve: null,
    typingHandle: null,
    auto: false,
    ctrlSkip: false,
    readSkip: false,
    overlay: null,
    history: [],            // pages read: { top, cp, lines }
    read: null,
    loaded: 0,
    toLoad: 0,
    problems: [],
  };
  const settings = { text: 1, auto: 1, bgm: 80, se: 80, mute: false };

  // ---------------------------------------------------------------- storage
  const folder = C.folderOf(location.pathname);
  const memoryStore = {};
  function storeGet(name) {
    const key = C.storageKey(folder, name);
    try { return localStorage.getItem(key); } catch (e) { return memoryStore[key] || null; }
  }
  function storeSet(name, value) {
    const key = C.storageKey(folder, name);
    try { localStorage.setItem(key, value); } catch (e) { memoryStore[key] = value; }
  }
  function readJson(name, fallback) {
    try { const v = JSON.parse(storeGet(name) || 'null'); return v === null ? fallback : v; } catch (e) { return fallback; }
  }
  function saves() { return readJson('saves', {}); }
  function writeSaves(all) { storeSet('saves', JSON.stringify(all)); }
  (function restoreSettings(stored) {
    // Stored values are taken only when they are what the controls offer.
    if (!stored || typeof stored !== 'object') return;
    if ([0.5, 1, 2, 0].includes(stored.text)) settings.text = stored.text;
    if ([0.5, 1, 1.5, 2].includes(stored.auto)) settings.auto = stored.auto;
    for (const k of ['bgm', 'se']) if (Number.isInteger(stored[k]) && stored[k] >= 0 && stored[k] <= 100) settings[k] = stored[k];
    settings.mute = stored.mute === true;
  })(readJson('settings', null));
  function saveSettings() { storeSet('settings', JSON.stringify(settings)); }

  // ---------------------------------------------------------------- tweens
  // Every transition is a tween that can be finished at once: an advance
  // input during a transition shows its end state.
  const tweens = new Set();
  // Music fades run on their own: finishing the stage's transitions leaves them.
  const musicTweens = new Set();
  // All running tweens advance together, once a frame, with a timer that
  // keeps them going where frames are throttled (a page in the background).
  const running = new Set();
  let frameAsked = false;
  let fallback = 0;
  function askFrame() {
    if (!frameAsked) {
      frameAsked = true;
      requestAnimationFrame(function () { frameAsked = false; stepTweens(); });
    }
    if (!fallback) fallback = setTimeout(stepTweens, 50);
  }
  function stepTweens() {
    clearTimeout(fallback);
    fallback = 0;
    const now = performance.now();
    running.forEach(function (step) { step(now); });
    if (running.size) askFrame();
  }
  function tween(duration, frame, group) {
    const set = group || tweens;
    let done;
    const promise = new Promise(function (resolve) { done = resolve; });
    const handle = { promise, finish: null };
    if (duration <= 0 || rt.instant || rt.hurry) {
      frame(1);
      done();
      handle.finish = function () {};
      return handle;
    }
    const start = performance.now();
    let finished = false;
    function step(now) {
      const t = Math.max(0, Math.min(1, (now - start) / duration));
      if (t >= 1) handle.finish(); else frame(t);
    }
    handle.finish = function () {
      if (finished) return;
      finished = true;
      running.delete(step);
      set.delete(handle);
      frame(1);
      done();
    };
    set.add(handle);
    running.add(step);
    askFrame();
    return handle;
  }
  function finishTweens(group) { Array.from(group || tweens).forEach(function (t) { t.finish(); }); }
  function pause(ms) { return tween(ms, function () {}).promise; }

  class Stale extends Error {}
  function guard(session) { if (session !== rt.session) throw new Stale(); }

  // ---------------------------------------------------------------- media
  function mediaSrc(kind, file) {
    if (rt.blobs) {
      const key = kind + '/' + file;
      if (!rt.blobUrls.has(key)) {
        const f = rt.blobs.get(key);
        rt.blobUrls.set(key, f ? URL.createObjectURL(f) : C.mediaUrl(kind, file));
      }
      return rt.blobUrls.get(key);
    }
    return C.mediaUrl(kind, file);
  }
  const KIND_OF_SLOT = { background: 'bgp', left: 'cha', center: 'cha', right: 'cha' };

  function makePicture(slot, file) {
    const img = document.createElement('img');
    img.alt = '';
    img.draggable = false;
    img.dataset.file = file;
    img.onerror = function () {
      log('picture not shown:', KIND_OF_SLOT[slot] + '/' + file);
      img.style.visibility = 'hidden';
      img.dataset.broken = '1';
    };
    img.src = mediaSrc(KIND_OF_SLOT[slot], file);
    return img;
  }

  // Brings one picture track to its end state with the given transition.
  function runTrack(slot, track, duration) {
    const box = $('slot-' + slot);
    rt.shown[slot] = track.shown;
    const old = Array.from(box.children);
    switch (track.transition) {
      case 'cut-in':
        box.replaceChildren(makePicture(slot, track.shown));
        return null;
      case 'cut-out':
        box.replaceChildren();
        return null;
      case 'fade-in': {
        const img = makePicture(slot, track.shown);
        img.style.opacity = '0';
        old.forEach(function (o) { o.dataset.leaving = '1'; });
        box.appendChild(img);
        return tween(duration, function (t) {
          img.style.opacity = String(t);
          if (t >= 1) old.forEach(function (o) { o.remove(); });
        }).promise;
      }
      case 'fade-out':
        old.forEach(function (o) { o.dataset.leaving = '1'; });
        return tween(duration, function (t) {
          old.forEach(function (o) { o.style.opacity = String(1 - t); });
          if (t >= 1) old.forEach(function (o) { o.remove(); });
        }).promise;
      default:
        return null;
    }
  }

  function shownOnScreen(slot) {
    const imgs = Array.from($('slot-' + slot).children).filter(function (i) { return !i.dataset.leaving && !i.dataset.broken; });
    return imgs.length ? imgs[imgs.length - 1].dataset.file : null;
  }

  function mediaError(audio) { return audio.error ? audio.error.code + ' ' + (audio.error.message || '') : ''; }
  function volumeOf(kind) { return settings.mute ? 0 : (kind === 'bgm' ? settings.bgm : settings.se) / 100; }
  function applyBgmVolume() { if (rt.bgm) rt.bgm.audio.volume = Math.max(0, Math.min(1, rt.bgm.level * volumeOf('bgm'))); }
  function applySeVolume() { if (rt.se) rt.se.audio.volume = volumeOf('se'); }

  function playAudio(audio, what) {
    const p = audio.play();
    // An AbortError only says the sound was stopped before it started.
    if (p && p.catch) p.catch(function (e) { if (!e || e.name !== 'AbortError') log('sound not played:', what, e && e.name); });
  }
  // Stops a media element and lets go of its file (an emptied source is not
  // an error to report).
  function release(audio) {
    audio.onerror = null;
    audio.oncanplaythrough = null;
    audio.pause();
    audio.removeAttribute('src');
    audio.load();
  }
  function stopBgm() {
    if (rt.bgm) release(rt.bgm.audio);
    rt.bgm = null;
  }
  function startBgm(file, fadeMs) {
    stopBgm();
    const audio = new Audio();
    audio.loop = true;
    audio.onerror = function () { log('music not played:', 'bgm/' + file, mediaError(audio)); };
    audio.src = mediaSrc('bgm', file);
    const entry = { file, audio, level: fadeMs > 0 ? 0 : 1 };
    rt.bgm = entry;
    applyBgmVolume();
    if (!document.hidden) playAudio(audio, 'bgm/' + file);
    if (fadeMs > 0) tween(fadeMs, function (t) { entry.level = t; if (rt.bgm === entry) applyBgmVolume(); }, musicTweens);
  }
  function fadeOutBgm(ms) {
    const entry = rt.bgm;
    if (!entry) return null;
    rt.bgm = null;
    const from = entry.level;
    // The leaving tune still follows the volume setting while it fades.
    return tween(ms, function (t) {
      entry.audio.volume = Math.max(0, from * (1 - t) * volumeOf('bgm'));
      if (t >= 1) entry.audio.pause();
    }, musicTweens).promise;
  }
  function runMusic(music, fadeMs) {
    switch (music.op) {
      case 'fade-in': startBgm(music.tune, fadeMs); break;
      case 'start': startBgm(music.tune, 0); break;
      case 'fade-out': fadeOutBgm(fadeMs); break; // not waited for
      case 'stop': stopBgm(); break;
      default: break;
    }
  }
  function playSe(file) {
    if (rt.se) rt.se.audio.pause();
    const audio = new Audio();
    audio.onerror = function () { log('sound effect not played:', 'se/' + file, mediaError(audio)); };
    audio.src = mediaSrc('se', file);
    rt.se = { file, audio };
    rt.lastSe = file;
    applySeVolume();
    if (!document.hidden) playAudio(audio, 'se/' + file);
  }

  // ---------------------------------------------------------------- effects
  function applyFx() {
    const fx = rt.fx;
    const pics = $('pictures');
    pics.style.transform = fx.shiftX || fx.shiftY ? 'translate(' + fx.shiftX + 'px,' + fx.shiftY + 'px)' : '';
    pics.style.opacity = fx.opacity === 1 ? '' : String(fx.opacity);
    pics.style.filter = fx.blur > 0 ? 'url(#kpw-fog)' : '';
  }
  function setBlur(axis, amount) {
    const x = axis === 'vertical' ? 0 : amount;
    const y = axis === 'horizontal' ? 0 : amount;
    const blur = $('kpw-fog-blur');
    if (blur.getAttribute('stdDeviation') !== x + ' ' + y) blur.setAttribute('stdDeviation', x + ' ' + y);
    rt.fx.blur = amount;
  }
  function clearCover() {
    const cover = $('cover');
    cover.replaceChildren();
    cover.className = '';
    rt.fx = noEffect();
    setBlur('both', 0);
    applyFx();
    rt.cover = null;
  }
  // Curtain and slice: `closing` grows a panel moving in `dir`; otherwise the
  // panel opens with its edge moving in `dir`. `t` runs 0 to 1.
  function insetFor(dir, closing, t) {
    const a = ((closing ? 1 - t : t) * 100).toFixed(2) + '%';
    const sides = [0, 0, 0, 0];
    // index: top right bottom left
    const idx = closing ? { right: 1, left: 3, down: 2, up: 0 }[dir] : { right: 3, left: 1, down: 0, up: 2 }[dir];
    sides[idx] = a;
    return 'inset(' + sides.map(function (v) { return v === 0 ? '0' : v; }).join(' ') + ')';
  }
  function buildCover(eff, pieces) {
    const cover = $('cover');
    cover.className = eff.direction === 'up' || eff.direction === 'down' ? 'rows' : '';
    const parts = [];
    for (let i = 0; i < pieces; i++) {
      const d = document.createElement('div');
      d.style.background = eff.colour;
      parts.push(d);
    }
    cover.replaceChildren.apply(cover, parts);
    rt.fx.coverColour = eff.colour;
    return parts;
  }

  // Runs one screen effect; for an "in" of a covering kind the caller has
  // already put the cover on with coverFor().
  function coverFor(eff) {
    if (eff.kind === 'fade') { const p = buildCover(eff, 1); p[0].style.opacity = '1'; rt.fx.cover = 1; }
    if (eff.kind === 'curtain' || eff.kind === 'slice') {
      buildCover(eff, eff.kind === 'slice' ? 16 : 1).forEach(function (p) { p.style.clipPath = 'none'; });
      rt.fx.cover = 1;
    }
    if (eff.kind === 'scroll') moveFor(eff, true, 0);
    if (eff.kind === 'fog') { setBlur(eff.axis, 20); rt.fx.opacity = 0; }
    applyFx();
  }
  function moveFor(eff, entering, t) {
    const far = entering ? 1 - t : t;
    const sign = { right: [1, 0], left: [-1, 0], down: [0, 1], up: [0, -1] }[eff.direction];
    // entering: start on the side the pictures come from
    const k = entering ? -far : far;
    rt.fx.shiftX = Math.round(sign[0] * 640 * k) || 0;
    rt.fx.shiftY = Math.round(sign[1] * 480 * k) || 0;
  }
  function runEffect(eff) {
    const into = eff.pattern === 'in';
    switch (eff.kind) {
      case 'fade': {
        const p = into ? $('cover').firstChild : buildCover(eff, 1)[0];
        return tween(eff.duration, function (t) {
          const v = into ? 1 - t : t;
          p.style.opacity = String(v);
          rt.fx.cover = v;
        }).promise;
      }
      case 'curtain':
      case 'slice': {
        const parts = into ? Array.from($('cover').children) : buildCover(eff, eff.kind === 'slice' ? 16 : 1);
        return tween(eff.duration, function (t) {
          const clip = insetFor(eff.direction, !into, t);
          parts.forEach(function (p) { p.style.clipPath = clip; });
          rt.fx.cover = into ? 1 - t : t;
        }).promise;
      }
      case 'scroll':
        return tween(eff.duration, function (t) { moveFor(eff, into, t); applyFx(); }).promise;
      case 'fog':
        return tween(eff.duration, function (t) {
          const v = into ? 1 - t : t;
          setBlur(eff.axis, 20 * v);
          rt.fx.opacity = 1 - v;
          applyFx();
        }).promise;
      case 'shake':
        return tween(eff.duration, function (t) {
          const amp = t >= 1 ? 0 : 8 * (1 - t) * Math.sin(t * eff.duration / 25 * Math.PI);
          rt.fx.shiftX = eff.axis === 'horizontal' ? Math.round(amp) : 0;
          rt.fx.shiftY = eff.axis === 'vertical' ? Math.round(amp) : 0;
          applyFx();
        }).promise;
      case 'wait':
        return pause(eff.duration);
      default:
        return null;
    }
  }

  // ---------------------------------------------------------------- text
  function layoutWindow() {
    const w = $('window');
    w.className = rt.model.header.txtType === 1 ? 'ten' : 'four';
    $('panel').style.background = rt.windowColour;
    $('panel').style.opacity = String(rt.windowOpacity);
    $('panel').hidden = rt.model.header.windowCheck;
    const dark = C.textIsDark(rt.windowColour, rt.windowOpacity, rt.model.header.windowCheck);
    $('lines').classList.toggle('light', !dark);
    w.hidden = !rt.windowVisible || rt.windowHidden;
  }
  function removeMarker() {
    document.querySelectorAll('#lines .marker').forEach(function (m) { m.remove(); });
    $('marker-free').hidden = true;
  }
  function showMarker(symbol) {
    const lines = $('lines').querySelectorAll('.line');
    if (lines.length && rt.windowVisible) {
      const m = document.createElement('span');
      m.className = 'marker';
      m.textContent = symbol;
      lines[lines.length - 1].appendChild(m);
    } else {
      $('marker-free').textContent = symbol;
      $('marker-free').hidden = false;
    }
  }
  // The width of a line in the text window's font, in stage pixels. Measured
  // on a canvas, so a step never has to lay the page out to learn it.
  let measure = null;
  function textWidth(text) {
    if (!measure) {
      const cs = getComputedStyle($('lines'));
      measure = document.createElement('canvas').getContext('2d');
      measure.font = cs.fontStyle + ' ' + cs.fontWeight + ' ' + cs.fontSize + ' ' + cs.fontFamily;
    }
    return measure.measureText(text).width;
  }
  // Adds the lines of a section and types them at `delay` ms a character.
  function typeLines(lines, delay) {
    const box = $('lines');
    const spans = lines.map(function (text) {
      const div = document.createElement('div');
      div.className = 'line';
      const span = document.createElement('span');
      span.className = 't';
      span.textContent = text;
      div.appendChild(span);
      box.appendChild(div);
      return { div, span, chars: Array.from(text) };
    });
    // Lines come wrapped by the editor; a wider fallback font is squeezed.
    spans.forEach(function (s) {
      const width = textWidth(s.span.textContent);
      if (width > 546) s.div.style.transform = 'scaleX(' + (546 / width).toFixed(4) + ')';
    });
    const total = spans.reduce(function (n, s) { return n + s.chars.length; }, 0);
    if (delay <= 0 || total === 0) return null;
    spans.forEach(function (s) { s.span.textContent = ''; });
    const handle = tween(total * delay, function (t) {
      let left = Math.floor(t * total);
      for (const s of spans) {
        const n = Math.min(left, s.chars.length);
        const text = n === s.chars.length ? s.chars.join('') : s.chars.slice(0, n).join('');
        if (s.span.textContent !== text) s.span.textContent = text;
        left -= n;
      }
    });
    rt.typingHandle = handle;
    return handle.promise;
  }
  function shownLines() {
    return Array.from($('lines').querySelectorAll('.line .t')).map(function (s) { return s.textContent; });
  }

  // ---------------------------------------------------------------- steps
  function isRead(i) { return rt.read && rt.read[i] === '1'; }
  // Read marks are one character per row; written out at most once a second.
  let readTimer = 0;
  function markRead(i) {
    if (!rt.read || rt.read[i] === '1') return;
    rt.read = rt.read.slice(0, i) + '1' + rt.read.slice(i + 1);
    if (!readTimer) readTimer = setTimeout(flushRead, 1000);
  }
  function flushRead() {
    clearTimeout(readTimer);
    readTimer = 0;
    if (rt.read) storeSet('read', rt.read);
  }
  function skipping(i) { return rt.ctrlSkip || (rt.readSkip && isRead(i)); }

  function recordHistory(plan) {
    const top = plan.text.top;
    const last = rt.history[rt.history.length - 1];
    const lines = plan.text.lines.slice(0, plan.text.to);
    if (last && last.top === top && top >= 0 && !plan.newPage) { last.lines = lines; return; }
    rt.history.push({ top: top >= 0 ? top : plan.index, cp: plan.row.n.cp, lines });
    if (rt.history.length > 500) rt.history.shift();
  }

  async function runStep(i, session, restore) {
    const model = rt.model;
    if (rt.readSkip && !isRead(i) && !restore) rt.readSkip = false;
    rt.index = i;
    rt.instant = restore || skipping(i);
    rt.hurry = false;
    const before = Object.assign({ bgm: rt.bgm ? rt.bgm.file : null }, rt.shown);
    const plan = C.planStep(model, i, before);
    rt.effect = plan.effect;
    removeMarker();
    updateBar();

    // 1-2: page, stage colour and window
    if (plan.newPage || restore) $('lines').replaceChildren();
    rt.windowVisible = plan.windowVisible;
    rt.windowColour = plan.windowColour;
    rt.windowOpacity = plan.windowOpacity;
    rt.stageColour = plan.stageColour;
    $('base').style.background = plan.stageColour;
    // Where the reader is within a page of several sections.
    const label = plan.row.n.ms > 1 && plan.text.top >= 0 ? plan.row.n.cs + '/' + plan.row.n.ms : '';
    $('section-label').textContent = label;
    $('section-label').hidden = !label;
    layoutWindow();

    // 3: a cover left by the last step goes, unless this step reveals from its own
    const eff = plan.effect;
    const revealing = eff && eff.covering && eff.pattern === 'in';
    clearCover();
    if (revealing) coverFor(eff);

    // 4: sound
    if (plan.se && !rt.instant) playSe(plan.se);
    runMusic(plan.music, plan.musicFade);

    // 5-6: pictures and effect
    rt.phase = 'transition';
    if (revealing) {
      TRACKS.forEach(function (t) { runTrack(t, plan.tracks[t], 0); });
      await runEffect(eff);
    } else {
      const fades = TRACKS.map(function (t) { return runTrack(t, plan.tracks[t], plan.pictureFade); }).filter(Boolean);
      await Promise.all(fades);
      guard(session);
      if (eff) await runEffect(eff);
    }
    guard(session);
    if (eff && eff.covering && eff.pattern === 'out') rt.cover = { kind: eff.kind, colour: eff.colour };
    if (plan.actionWait > 0) await pause(plan.actionWait);
    guard(session);

    // 7: text
    rt.hurry = false;
    rt.phase = 'typing';
    const from = restore ? 0 : plan.text.from;
    const newLines = plan.text.lines.slice(from, plan.text.to);
    const delay = settings.text > 0 ? plan.charDelay / settings.text : 0;
    const typing = typeLines(newLines, rt.instant ? 0 : delay);
    if (typing) await typing;
    rt.typingHandle = null;
    guard(session);
    recordHistory(plan);

    // 8: wait for the reader
    if (plan.setup && !restore) { rt.phase = 'idle'; return; }
    showMarker(plan.marker);
    if (!restore) autoSave(i);
    const chars = newLines.reduce(function (n, l) { return n + Array.from(l).length; }, 0);
    await waitAdvance(i, chars, restore);
    guard(session);
    markRead(i);
  }

  function waitAdvance(i, chars, restore) {
    rt.phase = 'waiting';
    return new Promise(function (resolve) {
      let timer = 0;
      function go() { clearTimeout(timer); rt.waitResolve = null; resolve(); }
      rt.waitResolve = go;
      function arm() {
        clearTimeout(timer);
        function fire() {
          if (rt.overlay) arm();
          else if ((!restore && skipping(i)) || rt.auto) go();
        }
        if (!restore && skipping(i)) timer = setTimeout(fire, 30);
        else if (rt.auto) timer = setTimeout(fire, C.autoDelay(chars, settings.auto));
      }
      rt.rearm = arm;
      arm();
    });
  }

  async function play(start, restore) {
    const session = ++rt.session;
    rt.screen = 'playing';
    showScreen(null);
    $('bar').hidden = false;
    $('stage').focus();
    try {
      for (let i = start; i < rt.model.rows.length; i++) {
        await runStep(i, session, restore && i === start);
        guard(session);
      }
      await ending(session);
    } catch (e) {
      if (!(e instanceof Stale)) { console.error(e); }
    }
  }

  async function ending(session) {
    rt.screen = 'end';
    rt.phase = 'idle';
    rt.auto = false;
    rt.readSkip = false;
    removeMarker();
    updateBar();
    const fader = $('fader');
    rt.instant = false;
    rt.hurry = false;
    const music = fadeOutBgm(END_FADE);
    await tween(END_FADE, function (t) { fader.style.opacity = String(t); }).promise;
    if (music) await music;
    guard(session);
    const all = saves();
    delete all.auto;
    writeSaves(all);
    toTitle();
  }

  function resetStage() {
    finishTweens();
    finishTweens(musicTweens);
    stopBgm();
    if (rt.se) rt.se.audio.pause();
    rt.se = null;
    rt.lastSe = null;
    TRACKS.forEach(function (s) { $('slot-' + s).replaceChildren(); rt.shown[s] = null; });
    clearCover();
    $('lines').replaceChildren();
    removeMarker();
    $('fader').style.opacity = '0';
    rt.windowVisible = false;
    rt.windowHidden = false;
    $('window').hidden = true;
    $('section-label').hidden = true;
    rt.index = -1;
    rt.effect = null;
    rt.phase = 'idle';
    rt.waitResolve = null;
  }

  function toTitle() {
    rt.session++;
    closeOverlay();
    resetStage();
    rt.auto = false;
    rt.readSkip = false;
    rt.history = [];
    rt.screen = 'title';
    $('bar').hidden = true;
    $('button-continue').hidden = !latestSave();
    showScreen('screen-title');
    ($('button-continue').hidden ? $('button-new') : $('button-continue')).focus();
  }

  function startFrom(index, restore) {
    closeOverlay();
    rt.session++;
    resetStage();
    rt.history = [];
    play(index, restore);
  }

  // ---------------------------------------------------------------- saves
  function slotRecord(i) {
    const row = rt.model.rows[i];
    const sec = C.sectionLines(rt.model.rows, i);
    return { row: i, cp: row.n.cp, cs: row.n.cs, first: sec.lines[0] || '', date: new Date().toISOString() };
  }
  // The slot "つづきから" resumes: the most recently written one.
  function latestSave() {
    const all = saves();
    let best = null;
    for (const name of Object.keys(all)) if (!best || String(all[name].date) > String(all[best].date)) best = name;
    return best;
  }
  function autoSave(i) {
    const all = saves();
    all.auto = slotRecord(i);
    writeSaves(all);
  }
  function saveTo(name) {
    if (rt.index < 0 || rt.screen !== 'playing') return;
    const all = saves();
    all[name] = slotRecord(rt.index);
    writeSaves(all);
    if (name === 'quick') toast('クイックセーブしました');
  }
  let toastTimer = 0;
  function toast(text) {
    const t = $('toast');
    t.textContent = text;
    t.hidden = false;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(function () { t.hidden = true; }, 1500);
  }
  function loadFrom(name) {
    const slot = saves()[name];
    if (!slot) return false;
    const i = C.resolveSave(rt.model.rows, slot);
    if (i < 0) return false;
    startFrom(i, true);
    return true;
  }

  function thumb(i) {
    const box = document.createElement('div');
    box.className = 'thumb';
    if (i < 0 || i >= rt.model.rows.length) return box;
    const end = C.endState(rt.model, i);
    box.style.background = rt.model.rows[i].colour.sc;
    [['background', 't-bg', 'bgp'], ['center', 't-center', 'cha'], ['left', 't-left', 'cha'], ['right', 't-right', 'cha']].forEach(function (s) {
      if (!end[s[0]]) return;
      const img = document.createElement('img');
      img.className = s[1];
      img.alt = '';
      img.src = mediaSrc(s[2], end[s[0]]);
      img.onerror = function () { img.remove(); };
      box.appendChild(img);
    });
    return box;
  }
  function slotLabel(name) { return name === 'auto' ? 'オート' : name === 'quick' ? 'クイック' : 'スロット ' + name; }

  function openSaves(mode) {
    openOverlay('saves');
    $('saves').dataset.mode = mode;
    $('saves-title').textContent = mode === 'save' ? 'セーブ' : 'ロード';
    const all = saves();
    const names = (mode === 'load' ? ['auto'] : []).concat(SLOT_NAMES);
    const buttons = names.map(function (name) {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'slot-button';
      b.dataset.slot = name;
      const s = all[name];
      const i = s ? C.resolveSave(rt.model.rows, s) : -1;
      b.appendChild(thumb(i));
      const text = document.createElement('div');
      text.className = 'slot-text';
      const head = document.createElement('div');
      head.textContent = slotLabel(name) + (s ? '  ' + new Date(s.date).toLocaleString('ja-JP') : '');
      const body = document.createElement('div');
      body.textContent = s ? 'ページ ' + s.cp + '  ' + s.first : '（空き）';
      text.appendChild(head);
      text.appendChild(body);
      b.appendChild(text);
      b.disabled = mode === 'load' && !s;
      b.addEventListener('click', function () {
        if (mode === 'save') { saveTo(name); openSaves('save'); const again = $('slots').querySelector('[data-slot="' + name + '"]'); if (again) again.focus(); } else loadFrom(name);
      });
      return b;
    });
    $('slots').replaceChildren.apply($('slots'), buttons);
    focusFirst($('saves'));
  }

  function exportSaves() {
    const blob = new Blob([C.savesFile(folder, saves())], { type: 'application/json' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = 'kpw-saves.json';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  }
  function importSaves(file) {
    file.text().then(function (text) {
      const merged = C.mergeSaves(saves(), text);
      writeSaves(merged.saves);
      if (rt.overlay === 'saves') openSaves($('saves').dataset.mode);
    }).catch(function (e) { log('saves not imported:', e.message); });
  }

  // ---------------------------------------------------------------- overlays
  function focusables(root) {
    return Array.from(root.querySelectorAll('button, select, input:not([type=file]), [tabindex="0"]'))
      .filter(function (e) { return !e.disabled && !e.hidden && e.offsetParent !== null; });
  }
  function focusFirst(root) { const f = focusables(root); if (f.length) f[0].focus(); }
  function openOverlay(id) {
    ['menu', 'saves', 'backlog', 'settings'].forEach(function (o) { $(o).hidden = o !== id; });
    rt.overlay = id;
  }
  function closeOverlay() {
    ['menu', 'saves', 'backlog', 'settings'].forEach(function (o) { $(o).hidden = true; });
    rt.overlay = null;
    if (rt.screen === 'playing') $('stage').focus();
  }
  function openMenu() { openOverlay('menu'); focusFirst($('menu')); }
  function openBacklog() {
    openOverlay('backlog');
    const list = $('backlog-list');
    const entries = rt.history.map(function (h) {
      const page = document.createElement('div');
      page.className = 'log-page';
      const head = document.createElement('div');
      head.className = 'log-head';
      const label = document.createElement('span');
      label.textContent = 'ページ ' + h.cp;
      const back = document.createElement('button');
      back.type = 'button';
      back.textContent = 'このページへ戻る';
      back.addEventListener('click', function () {
        const earlier = rt.history.slice(0, rt.history.indexOf(h));
        startFrom(h.top, true);
        rt.history = earlier;
      });
      head.appendChild(label);
      head.appendChild(back);
      page.appendChild(head);
      h.lines.forEach(function (l) {
        const d = document.createElement('div');
        d.className = 'log-line';
        d.textContent = l;
        page.appendChild(d);
      });
      return page;
    });
    list.replaceChildren.apply(list, entries);
    list.scrollTop = list.scrollHeight;
    list.focus();
  }
  function openSettings() {
    openOverlay('settings');
    $('set-text').value = String(settings.text);
    $('set-auto').value = String(settings.auto);
    $('set-bgm').value = String(settings.bgm);
    $('set-se').value = String(settings.se);
    $('set-mute').checked = !!settings.mute;
    focusFirst($('settings'));
  }
  function settingsChanged() {
    settings.text = parseFloat($('set-text').value);
    settings.auto = parseFloat($('set-auto').value);
    settings.bgm = parseInt($('set-bgm').value, 10);
    settings.se = parseInt($('set-se').value, 10);
    settings.mute = $('set-mute').checked;
    settingsApplied();
  }
  function settingsApplied() {
    saveSettings();
    applyBgmVolume();
    applySeVolume();
  }
  function toggleMute() {
    settings.mute = !settings.mute;
    settingsApplied();
    if (rt.overlay === 'settings') $('set-mute').checked = settings.mute;
  }

  function toggleFullscreen() {
    if (!document.fullscreenEnabled) return;
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else document.documentElement.requestFullscreen().catch(function (e) { log('fullscreen refused:', e.message); });
  }

  function updateBar() {
    document.querySelector('#bar [data-action=auto]').classList.toggle('on', rt.auto);
    document.querySelector('#bar [data-action=skip]').classList.toggle('on', rt.readSkip);
  }

  function action(name) {
    switch (name) {
      case 'auto': rt.auto = !rt.auto; rt.readSkip = false; if (rt.rearm && rt.phase === 'waiting') rt.rearm(); break;
      case 'skip': rt.readSkip = !rt.readSkip; rt.auto = false; if (rt.rearm && rt.phase === 'waiting') rt.rearm(); break;
      case 'backlog': openBacklog(); return;
      case 'save': openSaves('save'); return;
      case 'load': openSaves('load'); return;
      case 'quicksave': saveTo('quick'); closeOverlay(); break;
      case 'settings': openSettings(); return;
      case 'fullscreen': toggleFullscreen(); break;
      case 'hide': closeOverlay(); setHidden(true); break;
      case 'title': toTitle(); return;
      case 'close': closeOverlay(); break;
      default: break;
    }
    updateBar();
    if (rt.screen === 'playing' && !rt.overlay) $('stage').focus();
  }

  // ---------------------------------------------------------------- input
  function setHidden(hidden) {
    rt.windowHidden = hidden;
    if (rt.model) layoutWindow();
  }

  // The reader's "next": completes what runs, or goes to the next step.
  function advance(fromClick) {
    if (rt.screen !== 'playing') {
      if (rt.screen === 'end') { finishTweens(); finishTweens(musicTweens); }
      return;
    }
    if (rt.windowHidden) { setHidden(false); return; }
    if (fromClick && (rt.auto || rt.readSkip)) { rt.auto = false; rt.readSkip = false; updateBar(); return; }
    if (rt.phase === 'transition') { rt.hurry = true; finishTweens(); return; }
    if (rt.phase === 'typing') { if (rt.typingHandle) rt.typingHandle.finish(); return; }
    if (rt.phase === 'waiting' && rt.waitResolve) rt.waitResolve();
  }

  function onTitleStart(ev) {
    if (rt.screen !== 'title') return;
    if (ev && ev.target && ev.target.id === 'button-continue') return;
    startFrom(0, false);
  }

  function stepFocus(root, delta) {
    const f = focusables(root);
    if (!f.length) return;
    const at = f.indexOf(document.activeElement);
    f[(at + delta + f.length) % f.length].focus();
  }

  function onKey(ev) {
    const key = ev.key;
    if (key === 'Control') {
      // Held alone for a moment: skip. Ctrl with another key (Ctrl+Backspace)
      // is a shortcut and skips nothing.
      if (!ev.repeat && rt.screen === 'playing' && !rt.overlay) {
        clearTimeout(ctrlTimer);
        ctrlTimer = setTimeout(startCtrlSkip, CTRL_HOLD);
      }
      return;
    }
    clearTimeout(ctrlTimer);
    const onControl = ev.target && ev.target.closest && ev.target.closest('button, select, input');
    if (rt.screen === 'title') {
      if ((key === 'Enter' || key === ' ') && !onControl) { ev.preventDefault(); onTitleStart(null); }
      if (key === 'ArrowLeft' || key === 'ArrowRight') { ev.preventDefault(); stepFocus($('screen-title'), key === 'ArrowRight' ? 1 : -1); }
      return;
    }
    if (rt.overlay) {
      const root = $(rt.overlay);
      if (key === 'Escape') { ev.preventDefault(); closeOverlay(); return; }
      if (rt.overlay === 'backlog') {
        const list = $('backlog-list');
        if ((key === 'ArrowDown' || key === 'PageDown') && document.activeElement === list &&
            list.scrollTop + list.clientHeight >= list.scrollHeight - 2) { ev.preventDefault(); closeOverlay(); }
        return;
      }
      const isRange = ev.target && ev.target.type === 'range';
      const isSelect = ev.target && ev.target.tagName === 'SELECT';
      if (!isRange && !isSelect && (key === 'ArrowDown' || key === 'ArrowRight')) { ev.preventDefault(); stepFocus(root, 1); }
      if (!isRange && !isSelect && (key === 'ArrowUp' || key === 'ArrowLeft')) { ev.preventDefault(); stepFocus(root, -1); }
      return;
    }
    if (rt.screen !== 'playing' && rt.screen !== 'end') return;
    if (onControl && (key === 'Enter' || key === ' ')) return;
    if (key === 'Backspace' && ev.ctrlKey) { ev.preventDefault(); setHidden(!rt.windowHidden); return; }
    switch (key) {
      case 'Enter': case ' ': case 'ArrowDown': case 'PageDown':
        ev.preventDefault(); advance(false); break;
      case 'ArrowUp': case 'PageUp': ev.preventDefault(); openBacklog(); break;
      case 'Escape': ev.preventDefault(); if (rt.windowHidden) setHidden(false); else openMenu(); break;
      case 'Tab': ev.preventDefault(); action('skip'); break;
      default: {
        const k = key.toLowerCase();
        if (ev.ctrlKey || ev.altKey || ev.metaKey) return;
        if (k === 'h') setHidden(!rt.windowHidden);
        else if (k === 'a') action('auto');
        else if (k === 'm') toggleMute();
        else if (k === 'f') toggleFullscreen();
        else if (k === 's') openSaves('save');
        else if (k === 'l') openSaves('load');
        else if (k === 'q') saveTo('quick');
      }
    }
  }
  const CTRL_HOLD = 250;
  let ctrlTimer = 0;
  function startCtrlSkip() {
    if (rt.screen !== 'playing' || rt.overlay) return;
    rt.ctrlSkip = true;
    if (rt.phase === 'waiting') { if (rt.rearm) rt.rearm(); } else advance(false);
  }
  function onKeyUp(ev) { if (ev.key === 'Control') { clearTimeout(ctrlTimer); rt.ctrlSkip = false; } }

  function onStagePointer(ev) {
    if (ev.target.closest('button, select, input, label, .overlay, #bar, .screen')) return;
    if (ev.button === 0) advance(true);
    else if (ev.button === 1) { ev.preventDefault(); if (rt.screen === 'playing') setHidden(!rt.windowHidden); }
  }

  // ---------------------------------------------------------------- layout
  function fit() {
    const w = window.innerWidth, h = window.innerHeight;
    const scale = Math.min(w / 640, h / 480) || 1;
    const stage = $('stage');
    stage.style.left = Math.round((w - 640 * scale) / 2) + 'px';
    stage.style.top = Math.round((h - 480 * scale) / 2) + 'px';
    stage.style.transform = 'scale(' + scale + ')';
  }

  function showScreen(id) {
    ['screen-loading', 'screen-title', 'screen-notice'].forEach(function (s) { $(s).hidden = s !== id; });
  }

  // ---------------------------------------------------------------- reading
  function xhrBytes(url) {
    return new Promise(function (resolve) {
      let xhr;
      try {
        xhr = new XMLHttpRequest();
        xhr.open('GET', url);
        xhr.responseType = 'arraybuffer';
      } catch (e) { resolve(null); return; }
      xhr.onload = function () {
        const body = xhr.response;
        if (xhr.status === 200 || (xhr.status === 0 && body && body.byteLength > 0)) resolve(new Uint8Array(body));
        else resolve(null);
      };
      xhr.onerror = function () { resolve(null); };
      xhr.ontimeout = function () { resolve(null); };
      try { xhr.send(); } catch (e) { resolve(null); }
    });
  }
  function versioned(url) { return /^https?:$/.test(location.protocol) ? url + '?v=' + Date.now() : url; }

  async function readByXhr() {
    const out = {};
    const failed = [];
    await Promise.all(XML_FILES.map(async function (name) {
      const bytes = await xhrBytes(versioned('xml/' + name));
      if (bytes) out[name] = C.decodeShiftJis(bytes);
      else failed.push('xml/' + name);
    }));
    return { texts: out, failed };
  }
  function readByScript() {
    return new Promise(function (resolve) {
      const s = document.createElement('script');
      s.src = versioned('xml/published.js');
      s.onload = function () {
        const files = window.kpwPublishedFiles;
        if (!files || typeof files !== 'object') { resolve(null); return; }
        const out = {};
        try {
          for (const name of XML_FILES) {
            if (typeof files[name] !== 'string') { resolve(null); return; }
            out[name] = C.decodeShiftJis(C.base64ToBytes(files[name]));
          }
        } catch (e) { log('xml/published.js unreadable:', e.message); resolve(null); return; }
        resolve(out);
      };
      s.onerror = function () { resolve(null); };
      document.head.appendChild(s);
    });
  }
  async function readFromFiles(map) {
    const out = {};
    for (const name of XML_FILES) {
      const f = map.get('xml/' + name);
      if (!f) return { texts: null, missing: 'xml/' + name };
      out[name] = C.decodeShiftJis(new Uint8Array(await f.arrayBuffer()));
    }
    return { texts: out };
  }

  // Relative path inside the chosen folder: the folder that holds xml/data.xml.
  function filesByPath(list) {
    const entries = list.map(function (item) { return { path: item.path.replace(/\\/g, '/'), file: item.file }; });
    const data = entries.find(function (e) { return /(^|\/)xml\/data\.xml$/.test(e.path); });
    const prefix = data ? data.path.slice(0, data.path.length - 'xml/data.xml'.length) : '';
    const map = new Map();
    for (const e of entries) if (e.path.startsWith(prefix)) map.set(e.path.slice(prefix.length), e.file);
    return map;
  }
  async function useFolder(list) {
    const map = filesByPath(list);
    const got = await readFromFiles(map);
    if (!got.texts) { showNotice('ファイルを読み込めません: ' + got.missing, true); return; }
    rt.blobs = map;
    await begin(got.texts);
  }
  function readDropped(items) {
    const out = [];
    function walk(entry, path) {
      return new Promise(function (resolve) {
        if (entry.isFile) entry.file(function (f) { out.push({ path: path + entry.name, file: f }); resolve(); }, function () { resolve(); });
        else if (entry.isDirectory) {
          const reader = entry.createReader();
          const all = [];
          (function more() {
            reader.readEntries(function (batch) {
              if (!batch.length) { Promise.all(all.map(function (e) { return walk(e, path + entry.name + '/'); })).then(resolve); return; }
              all.push.apply(all, batch);
              more();
            }, function () { resolve(); });
          })();
        } else resolve();
      });
    }
    const entries = Array.from(items).map(function (i) { return i.webkitGetAsEntry ? i.webkitGetAsEntry() : null; }).filter(Boolean);
    return Promise.all(entries.map(function (e) { return walk(e, ''); })).then(function () { return out; });
  }

  function showNotice(text, folderChoice) {
    rt.screen = folderChoice ? 'folder' : 'error';
    showScreen('screen-notice');
    $('notice-text').textContent = text;
    $('notice-folder-text').hidden = !folderChoice;
    $('button-folder').hidden = !folderChoice;
    if (folderChoice) $('button-folder').focus();
  }

  // ---------------------------------------------------------------- loading
  // Fetches one material into the browser's cache. Errors and a timeout
  // count as done, so a missing file never stalls loading.
  function preloadOne(ref) {
    return new Promise(function (resolve) {
      let settled = false;
      let timer = 0;
      let media = null;
      function done(ok) {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        if (!ok) log('material not loaded:', ref.kind + '/' + ref.file);
        // A media element left open holds a player; the cache keeps the file.
        if (media) release(media);
        resolve();
      }
      timer = setTimeout(function () { done(false); }, PRELOAD_TIMEOUT);
      const src = mediaSrc(ref.kind, ref.file);
      if (ref.kind === 'bgp' || ref.kind === 'cha') {
        const img = new Image();
        img.onload = function () { done(true); };
        img.onerror = function () { done(false); };
        img.src = src;
      } else {
        media = new Audio();
        media.preload = 'auto';
        media.oncanplaythrough = function () { done(true); };
        media.onerror = function () { done(false); };
        media.src = src;
        media.load();
      }
    });
  }

  function showProgress() {
    const pct = rt.toLoad ? Math.floor(rt.loaded * 100 / rt.toLoad) : 100;
    $('loading-percent').textContent = pct + '%';
  }

  async function begin(texts) {
    rt.screen = 'loading';
    showScreen('screen-loading');
    performance.mark('kpw-read');
    rt.model = C.buildModel(texts);
    performance.mark('kpw-parsed');
    rt.problems = rt.model.problems.concat(C.unresolvedIds(rt.model));
    rt.problems.forEach(function (p) { log(p); });
    rt.read = (storeGet('read') || '').padEnd(rt.model.rows.length, '0').slice(0, rt.model.rows.length);
    $('loading-percent').hidden = rt.model.header.loadCheck === '1';
    const refs = C.referencedMaterials(rt.model);
    rt.toLoad = refs.length;
    rt.loaded = 0;
    showProgress();
    // A few at a time, so a long list does not open hundreds of requests.
    let next = 0;
    let sounds = 0;
    async function worker() {
      while (next < refs.length) {
        const ref = refs[next++];
        const sound = ref.kind === 'bgm' || ref.kind === 'se';
        if (!sound || ++sounds <= SOUNDS_AHEAD) await preloadOne(ref);
        rt.loaded++;
        showProgress();
      }
    }
    await Promise.all(Array.from({ length: Math.min(24, refs.length) }, worker));
    if (!rt.model.rows.length) { showNotice('シナリオにページがありません。', false); return; }
    toTitle();
    performance.mark('kpw-ready');
  }

  async function boot() {
    fit();
    $('loading-picture').onerror = function () { $('loading-picture').hidden = true; };
    $('complete-picture').onerror = function () { $('complete-picture').hidden = true; };
    const byXhr = await readByXhr();
    if (!byXhr.failed.length) { await begin(byXhr.texts); return; }
    const byScript = await readByScript();
    if (byScript) { await begin(byScript); return; }
    const failed = byXhr.failed.sort(function (a, b) { return XML_FILES.indexOf(a.slice(4)) - XML_FILES.indexOf(b.slice(4)); });
    log('cannot read', failed.join(', '));
    if (location.protocol === 'file:') showNotice('ファイルを読み込めません: ' + failed[0], true);
    else showNotice('ファイルを読み込めません: ' + failed[0], false);
  }

  // ---------------------------------------------------------------- wiring
  const WHEEL_GAP = 250;
  let lastWheel = -Infinity;
  function wire() {
    window.addEventListener('resize', fit);
    window.addEventListener('orientationchange', fit);
    document.addEventListener('keydown', onKey);
    document.addEventListener('keyup', onKeyUp);
    window.addEventListener('blur', function () { clearTimeout(ctrlTimer); rt.ctrlSkip = false; });
    $('stage').addEventListener('pointerdown', onStagePointer);
    // No autoscroll on the middle button.
    $('stage').addEventListener('mousedown', function (ev) { if (ev.button === 1) ev.preventDefault(); });
    $('stage').addEventListener('contextmenu', function (ev) {
      ev.preventDefault();
      if (rt.screen !== 'playing') return;
      if (rt.overlay) closeOverlay(); else if (rt.windowHidden) setHidden(false); else openMenu();
    });
    $('stage').addEventListener('wheel', function (ev) {
      if (rt.screen !== 'playing') return;
      if (rt.overlay === 'backlog') {
        const list = $('backlog-list');
        if (ev.deltaY > 0 && list.scrollTop + list.clientHeight >= list.scrollHeight - 2) closeOverlay();
        return;
      }
      if (rt.overlay) return;
      // A touchpad sends a burst of wheel events for one gesture.
      if (ev.timeStamp - lastWheel < WHEEL_GAP) return;
      lastWheel = ev.timeStamp;
      if (ev.deltaY > 0) advance(false); else if (ev.deltaY < 0) openBacklog();
    }, { passive: true });
    $('screen-title').addEventListener('click', onTitleStart);
    $('button-continue').addEventListener('click', function () { const name = latestSave(); if (!name || !loadFrom(name)) startFrom(0, false); });
    document.querySelectorAll('[data-action]').forEach(function (b) {
      b.addEventListener('click', function (ev) { ev.stopPropagation(); action(b.dataset.action); });
    });
    document.querySelectorAll('.fullscreen-only').forEach(function (b) { b.hidden = !document.fullscreenEnabled; });
    ['set-text', 'set-auto', 'set-bgm', 'set-se', 'set-mute'].forEach(function (id) {
      $(id).addEventListener('input', settingsChanged);
      $(id).addEventListener('change', settingsChanged);
    });
    $('button-export').addEventListener('click', exportSaves);
    $('button-import').addEventListener('click', function () { $('import-input').click(); });
    $('import-input').addEventListener('change', function () {
      if ($('import-input').files[0]) importSaves($('import-input').files[0]);
      $('import-input').value = '';
    });
    $('button-folder').addEventListener('click', function () { $('folder-input').click(); });
    $('folder-input').addEventListener('change', function () {
      const list = Array.from($('folder-input').files).map(function (f) { return { path: f.webkitRelativePath || f.name, file: f }; });
      if (list.length) useFolder(list);
    });
    const notice = $('screen-notice');
    notice.addEventListener('dragover', function (ev) { ev.preventDefault(); notice.classList.add('dragging'); });
    notice.addEventListener('dragleave', function () { notice.classList.remove('dragging'); });
    notice.addEventListener('drop', function (ev) {
      ev.preventDefault();
      notice.classList.remove('dragging');
      if (rt.screen !== 'folder') return;
      readDropped(ev.dataTransfer.items).then(function (list) { if (list.length) useFolder(list); });
    });
    window.addEventListener('pagehide', flushRead);
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) {
        flushRead();
        if (rt.bgm) rt.bgm.audio.pause();
        if (rt.se) rt.se.audio.pause();
      } else if (rt.bgm) playAudio(rt.bgm.audio, 'bgm/' + rt.bgm.file);
    });
  }

  // ---------------------------------------------------------------- test hook
  function state() {
    const model = rt.model;
    const row = model && rt.index >= 0 ? model.rows[rt.index] : null;
    return {
      screen: rt.screen,
      overlay: rt.overlay,
      row: rt.index,
      rows: model ? model.rows.length : 0,
      page: row ? row.n.cp : null,
      section: row ? row.n.cs : null,
      phase: rt.phase,
      waiting: rt.phase === 'waiting',
      background: shownOnScreen('background'),
      left: shownOnScreen('left'),
      center: shownOnScreen('center'),
      right: shownOnScreen('right'),
      stageColour: rt.stageColour,
      lines: shownLines(),
      marker: (document.querySelector('#lines .marker') || (!$('marker-free').hidden && $('marker-free')) || { textContent: null }).textContent,
      windowVisible: !$('window').hidden,
      windowHidden: rt.windowHidden,
      windowColor: rt.windowColour,
      windowOpacity: rt.windowOpacity,
      windowPanel: model ? !model.header.windowCheck : false,
      textColor: getComputedStyle($('lines')).color,
      layout: model && model.header.txtType === 1 ? 10 : 4,
      sectionLabel: $('section-label').hidden ? null : $('section-label').textContent,
      bgm: rt.bgm ? rt.bgm.file : null,
      bgmPlaying: !!(rt.bgm && !rt.bgm.audio.paused),
      bgmVolume: rt.bgm ? rt.bgm.audio.volume : 0,
      se: rt.lastSe,
      effect: rt.effect ? { kind: rt.effect.kind, pattern: rt.effect.pattern, direction: rt.effect.direction,
        axis: rt.effect.axis, colour: rt.effect.colour, duration: rt.effect.duration } : null,
      cover: rt.cover,
      view: Object.assign({}, rt.fx),
      auto: rt.auto,
      skip: rt.readSkip || rt.ctrlSkip,
      loading: { done: rt.loaded, total: rt.toLoad, percentShown: !$('loading-percent').hidden, text: $('loading-percent').textContent },
      saves: Object.keys(saves()),
      problems: rt.problems.slice(),
    };
  }
  window.kpwPlayer = { state, core: C, version: 1 };

  wire();
  boot().catch(function (e) { console.error(e); showNotice('読み込み中にエラーが起きました。', false); });
})();
