// The player page's namespace and what every part of it uses: element
// look-up, the console log, storage, the reader's settings and the tweens
// that run every transition. The page's parts are classic scripts that hang
// their functions on window.Kpw (stage, effects, audio, text, saves,
// overlays, input, loader, play) and reach each other through it when they
// run, so after this file they load in any order; kpw.html calls
// Kpw.start() last.
(function () {
  'use strict';
  const K = window.Kpw = window.Kpw || {};
  const C = K.C = window.KpwCore;
  K.$ = function (id) { return document.getElementById(id); };
  K.log = function () { console.warn.apply(console, ['[kpw]'].concat(Array.from(arguments))); };
  K.TRACKS = ['background', 'left', 'center', 'right'];
  // Sets an inline style only when it changes: a step sets the stage's
  // styles every time, and an unchanged style need not be worked out again.
  K.put = function (el, prop, value) {
    const last = el.kpwStyle || (el.kpwStyle = {});
    if (last[prop] === value) return;
    last[prop] = value;
    el.style[prop] = value;
  };

  // ------------------------------------------------------------ storage
  // Keys are namespaced by the page's folder, so two games on one origin
  // keep their saves apart. A browser that refuses storage altogether (a
  // private window, blocked site data) keeps the values in the page for
  // this visit and says so once. A write that does not fit is told to the
  // reader and changes nothing: no value claims to be stored that is not.
  // The editor's preview names the publish it plays (?publish=N): its
  // saves are that publish's own, so つづきから never resumes another one.
  const params = new URLSearchParams(location.search);
  const publish = params.get('publish');
  const folder = C.folderOf(location.pathname) + (publish ? '?publish=' + publish : '');
  // ?start=1 (the editor's Shift+F12): the story starts at once, without
  // the title screen.
  K.startAtOnce = params.get('start') === '1';
  // The preview shows the story under the title the export gives the game
  // (&title=…), in place of the program folder's page title.
  const givenTitle = publish ? params.get('title') : null;
  if (givenTitle) document.title = givenTitle;
  const memoryStore = {};
  const FULL = '保存できませんでした: 空き容量がありません';
  const VISIT_ONLY = 'このブラウザでは保存できないため、セーブはこのページを閉じるまでしか残りません';
  let local = null;
  try {
    local = window.localStorage;
    local.getItem(C.storageKey(folder, 'settings'));
  } catch (e) { local = null; }
  function isFull(e) {
    return !!e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' || e.code === 22 || e.code === 1014);
  }
  let fullTold = false;
  const store = K.store = {
    folder,
    FULL,
    VISIT_ONLY,
    // Whether values last only as long as the page.
    temporary: function () { return !local; },
    get: function (name) {
      const key = C.storageKey(folder, name);
      if (!local) return Object.prototype.hasOwnProperty.call(memoryStore, key) ? memoryStore[key] : null;
      try { return local.getItem(key); } catch (e) { return null; }
    },
    // Returns whether the value is kept. A failure is told at once when
    // `told` (the reader asked to save), else once until a write succeeds.
    set: function (name, value, told) {
      const key = C.storageKey(folder, name);
      if (!local) { memoryStore[key] = value; return true; }
      try {
        local.setItem(key, value);
        fullTold = false;
        return true;
      } catch (e) {
        // Storage that holds nothing and takes nothing is refused storage.
        let empty = false;
        try { empty = local.length === 0; } catch (e2) { empty = true; }
        if (!isFull(e) || empty) {
          K.log('storage refused:', e && e.name);
          local = null;
          memoryStore[key] = value;
          store.tellTemporary();
          return true;
        }
        K.log('not stored:', name, e.name);
        if (told || !fullTold) K.notify(FULL);
        fullTold = true;
        return false;
      }
    },
    json: function (name, fallback) {
      try { const v = JSON.parse(store.get(name) || 'null'); return v === null ? fallback : v; } catch (e) { return fallback; }
    },
  };
  // Said once a visit, as soon as the page can show it.
  let temporaryTold = false;
  store.tellTemporary = function () {
    if (local || temporaryTold || !K.overlays) return;
    temporaryTold = true;
    K.notify(VISIT_ONLY);
  };
  // Another tab of this game changed a value.
  store.onChange = function (handler) {
    window.addEventListener('storage', function (ev) {
      if (!ev.key || !local || ev.storageArea !== local) return;
      const prefix = C.storageKey(folder, '');
      if (ev.key.startsWith(prefix)) handler(ev.key.slice(prefix.length), ev.newValue);
    });
  };
  // A notice the reader must see; long enough to be read.
  K.notify = function (text) { if (K.overlays) K.overlays.toast(text, 4000); };

  // ------------------------------------------------------------ settings
  // The reader's settings; each has the control `set-<id>` in the settings
  // screen, a select (its values are numbers), a range or a check box.
  const SETTINGS = K.SETTINGS = [
    { name: 'text', id: 'set-text', values: [0.5, 1, 2, 0], value: 1 },
    { name: 'auto', id: 'set-auto', values: [0.5, 1, 1.5, 2], value: 1 },
    { name: 'size', id: 'set-size', values: [0.85, 1, 1.25, 1.5], value: 1 },
    // Opacity of the window panel; -1 keeps the author's.
    { name: 'window', id: 'set-window', values: [-1, 0.5, 0.75, 1], value: -1 },
    { name: 'bgm', id: 'set-bgm', range: true, value: 80 },
    { name: 'se', id: 'set-se', range: true, value: 80 },
    { name: 'mute', id: 'set-mute', value: false },
    { name: 'contrast', id: 'set-contrast', value: false },
    { name: 'calm', id: 'set-calm', value: false },
    { name: 'speak', id: 'set-speak', value: false },
    { name: 'unread', id: 'set-unread', value: false },
    { name: 'readColour', id: 'set-readcolour', value: false },
  ];
  const settings = K.settings = {};
  SETTINGS.forEach(function (d) { settings[d.name] = d.value; });
  // Stored values are taken only when they are what the controls offer.
  K.takeSetting = function (d, v) {
    if (d.values ? d.values.includes(v) : d.range ? Number.isInteger(v) && v >= 0 && v <= 100 : typeof v === 'boolean') settings[d.name] = v;
  };
  (function restoreSettings(stored) {
    if (!stored || typeof stored !== 'object') return;
    SETTINGS.forEach(function (d) { K.takeSetting(d, stored[d.name]); });
  })(store.json('settings', null));
  // The page text's size over the editor's: the reader's setting times the
  // browser's zoom since the page opened.
  K.textScale = function () { return settings.size * (K.stage ? K.stage.zoom : 1); };
  K.saveSettings = function () { store.set('settings', JSON.stringify(settings)); };
  // Fewer moving things: the reader's setting or the system's.
  // The system's wishes, followed as they change (asking costs time a step).
  K.systemWish = function (query) {
    const list = window.matchMedia ? window.matchMedia(query) : null;
    const wish = { on: !!(list && list.matches) };
    if (list && list.addEventListener) {
      list.addEventListener('change', function (e) { wish.on = e.matches; if (K.applyLook) K.applyLook(); });
    }
    return wish;
  };
  const reducedMotion = K.systemWish('(prefers-reduced-motion: reduce)');
  K.calm = function () { return settings.calm || reducedMotion.on; };

  // ------------------------------------------------------------ tweens
  // Every transition is a tween that can be finished at once: an advance
  // input during a transition shows its end state. `pace.instant` (a skipped
  // or restored step) and `pace.hurry` (the reader asked to finish) make new
  // tweens end at once.
  const pace = K.pace = { instant: false, hurry: false };
  const stageTweens = new Set();
  // Music fades run on their own: finishing the stage's transitions leaves them.
  const musicTweens = K.musicTweens = new Set();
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
  K.tween = function (duration, frame, group) {
    const set = group || stageTweens;
    let done;
    const promise = new Promise(function (resolve) { done = resolve; });
    const handle = { promise, finish: null };
    if (duration <= 0 || pace.instant || pace.hurry) {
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
  };
  K.finishTweens = function (group) { Array.from(group || stageTweens).forEach(function (t) { t.finish(); }); };
  K.pause = function (ms) { return K.tween(ms, function () {}).promise; };

  // A play session ends when the reader starts another one or goes to the
  // title; its pending steps then stop at their next guard.
  class Stale extends Error {}
  K.Stale = Stale;
  K.session = 0;
  K.guard = function (session) { if (session !== K.session) throw new Stale(); };
})();
