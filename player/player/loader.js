// Reading the five published files (by XHR, from xml/published.js, or from
// a folder the reader chooses), the loading screen and the preloading of
// the materials the story uses.
(function (K) {
  'use strict';
  const C = K.C;
  const $ = K.$;
  const XML_FILES = ['data.xml', 'bgp.xml', 'bgm.xml', 'cha.xml', 'se.xml'];
  const PRELOAD_TIMEOUT = 10000;
  // Sounds are fetched ahead only for the start of the story; the others
  // stream when they are played (play never waits for a sound), and a media
  // element opened for each one would make loading a long story slow.
  const SOUNDS_AHEAD = 16;
  const loader = K.loader = {
    XML_FILES,
    model: null,
    problems: [],
    progress: { done: 0, total: 0 },
  };

  // ------------------------------------------------------------ reading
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
        } catch (e) { K.log('xml/published.js unreadable:', e.message); resolve(null); return; }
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
    K.stage.blobs = map;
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
    K.play.screen = folderChoice ? 'folder' : 'error';
    K.stage.showScreen('screen-notice');
    $('notice-text').textContent = text;
    $('notice-folder-text').hidden = !folderChoice;
    $('button-folder').hidden = !folderChoice;
    if (folderChoice) $('button-folder').focus();
  }
  loader.showNotice = showNotice;

  // ------------------------------------------------------------ loading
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
        if (!ok) K.log('material not loaded:', ref.key);
        // A media element left open holds a player; the cache keeps the file.
        if (media) K.audio.release(media);
        resolve();
      }
      timer = setTimeout(function () { done(false); }, PRELOAD_TIMEOUT);
      const src = K.stage.mediaSrc(ref.kind, ref.file);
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

  // The materials in story order, fetched a few at a time; a step that
  // needs one not fetched yet has it fetched at once and waits for it only.
  const WORKERS = 16;
  let queue = [];       // refs not started, in story order
  let next = 0;
  const loads = new Map(); // key -> promise, once started (or done)
  const ready = new Set(); // keys loaded, or failed
  let byKey = new Map();   // key -> ref, of every material the story uses
  let sounds = 0;
  function startLoad(ref) {
    let p = loads.get(ref.key);
    if (p) return p;
    const sound = ref.kind === 'bgm' || ref.kind === 'se';
    // Sounds past the first few stream when played; they count at once.
    p = (!sound || ++sounds <= SOUNDS_AHEAD ? preloadOne(ref) : Promise.resolve()).then(function () {
      ready.add(ref.key);
      loader.progress.done++;
      progressChanged();
    });
    loads.set(ref.key, p);
    return p;
  }
  async function worker() {
    while (next < queue.length) {
      const ref = queue[next++];
      if (!loads.has(ref.key)) await startLoad(ref);
    }
  }
  function loadAll(refs) {
    queue = refs;
    next = 0;
    for (let i = 0; i < WORKERS; i++) worker();
  }
  // Resolves once every `kind/file` key given is loaded (or failed).
  loader.ensure = function (keys) {
    const waits = [];
    for (const key of keys) {
      if (!byKey.has(key)) continue;
      const p = loads.get(key) || startLoad(byKey.get(key));
      waits.push(p);
    }
    return Promise.all(waits);
  };
  // Whether the keys can be used at once.
  loader.isReady = function (keys) {
    for (const key of keys) if (byKey.has(key) && !ready.has(key)) return false;
    return true;
  };

  // What the loading screen and a waiting step show: the percentage of the
  // first page's materials, then of the whole story.
  let firstKeys = [];
  function progressChanged() {
    if (K.play.screen === 'loading') showProgress();
    else if (waiting) $('wait-percent').textContent = percent(loader.progress.done, loader.progress.total);
  }
  function percent(done, total) { return (total ? Math.floor(done * 100 / total) : 100) + '%'; }
  function showProgress() {
    let done = 0;
    for (const key of firstKeys) if (ready.has(key)) done++;
    $('loading-percent').textContent = percent(done, firstKeys.length);
  }

  // A step waits here for the pictures it shows; after a moment the wait
  // is shown (with the percentage when the story asks for it).
  let waiting = false;
  loader.waitFor = async function (keys) {
    if (loader.isReady(keys)) return;
    const timer = setTimeout(function () {
      waiting = true;
      $('wait-percent').hidden = loader.model.header.loadCheck === '1';
      $('wait-percent').textContent = percent(loader.progress.done, loader.progress.total);
    }, 200);
    await loader.ensure(keys);
    clearTimeout(timer);
    waiting = false;
    $('wait-percent').hidden = true;
  };

  async function begin(texts) {
    K.play.screen = 'loading';
    K.stage.showScreen('screen-loading');
    performance.mark('kpw-read');
    const model = loader.model = C.buildModel(texts);
    performance.mark('kpw-parsed');
    loader.problems = model.problems.slice();
    loader.problems.forEach(function (p) { K.log(p); });
    if (!model.rows.length) { showNotice('シナリオにページがありません。', false); return; }
    K.play.read = (K.store.get('read') || '').padEnd(model.rows.length, '0').slice(0, model.rows.length);
    $('loading-percent').hidden = model.header.loadCheck === '1';
    // The first page's materials, then the title; the rest in the background.
    const first = C.referencedMaterials(model, 0, C.firstPageEnd(model.rows));
    firstKeys = first.map(function (r) { return r.key; });
    byKey = new Map(first.map(function (r) { return [r.key, r]; }));
    const progress = loader.progress;
    progress.total = first.length;
    progress.done = 0;
    showProgress();
    loadAll(first);
    await Promise.all(first.map(startLoad));
    K.play.toTitle();
    performance.mark('kpw-ready');
    setTimeout(function () {
      const all = C.referencedMaterials(model);
      all.forEach(function (r) { if (!byKey.has(r.key)) byKey.set(r.key, r); });
      progress.total = all.length;
      loadAll(all);
      const unresolved = C.unresolvedIds(model);
      unresolved.forEach(function (p) { K.log(p); });
      loader.problems = loader.problems.concat(unresolved);
    }, 0);
  }

  loader.boot = async function () {
    K.stage.fit();
    $('loading-picture').onerror = function () { $('loading-picture').hidden = true; };
    $('complete-picture').onerror = function () { $('complete-picture').hidden = true; };
    const byXhr = await readByXhr();
    if (!byXhr.failed.length) { await begin(byXhr.texts); return; }
    const byScript = await readByScript();
    if (byScript) { await begin(byScript); return; }
    const failed = byXhr.failed.sort(function (a, b) { return XML_FILES.indexOf(a.slice(4)) - XML_FILES.indexOf(b.slice(4)); });
    K.log('cannot read', failed.join(', '));
    showNotice('ファイルを読み込めません: ' + failed[0], location.protocol === 'file:');
  };

  // The folder choice: the button's picker, or a folder dropped on the notice.
  loader.wire = function () {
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
      if (K.play.screen !== 'folder') return;
      readDropped(ev.dataTransfer.items).then(function (list) { if (list.length) useFolder(list); });
    });
  };

  // Starts the page once every part is loaded.
  K.start = function () {
    K.input.wire();
    window.kpwPlayer = { state: K.play.state, core: C, version: 1 };
    loader.boot().catch(function (e) { console.error(e); showNotice('読み込み中にエラーが起きました。', false); });
  };
})(window.Kpw);
