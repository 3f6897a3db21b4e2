// Reading the five published files (by XHR, from xml/published.js, or from
// a folder the reader chooses), the loading screen and the preloading of
// the materials the story uses.
(function (K) {
  'use strict';
  const C = K.C;
  const $ = K.$;
  const XML_FILES = K.reads.XML_FILES;
  const versioned = K.reads.versioned;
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
    source: null,    // files | script | folder: where the five files came from
    compared: false, // the xml files, once read, have been checked against the script
  };

  // ------------------------------------------------------------ reading
  // The answers to the reads read.js started as the page began.
  async function readByXhr() {
    const out = {};
    const bytes = {};
    const failed = [];
    const got = await Promise.all(K.reads.files);
    XML_FILES.forEach(function (name, i) {
      if (got[i]) { bytes[name] = got[i]; out[name] = C.decodeShiftJis(got[i]); } else failed.push('xml/' + name);
    });
    return { texts: out, bytes, failed };
  }
  // xml/published.js, the export's copy of the five files for a page opened
  // from disk, whose browser refuses to read files: their bytes, or null
  // when the script is missing or damaged.
  function scriptBytes() {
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
            out[name] = C.base64ToBytes(files[name]);
          }
        } catch (e) { K.log('xml/published.js unreadable:', e.message); resolve(null); return; }
        resolve(out);
      };
      s.onerror = function () { resolve(null); };
      document.head.appendChild(s);
    });
  }
  async function readByScript() {
    const bytes = await scriptBytes();
    if (!bytes) return null;
    const out = {};
    for (const name of XML_FILES) out[name] = C.decodeShiftJis(bytes[name]);
    return out;
  }
  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }
  // Opened from disk where the browser reads the files too: they are what
  // plays, and a script that says otherwise (a file edited by hand after the
  // export) is reported, as a browser that refuses the files plays the script.
  async function compareWithScript(read) {
    const bytes = await scriptBytes();
    if (!bytes) return;
    const differ = XML_FILES.filter(function (name) { return !sameBytes(bytes[name], read[name]); });
    if (!differ.length) return;
    const text = 'xml/published.js differs from ' + differ.map(function (n) { return 'xml/' + n; }).join(', ') +
      ': playing the xml files; a browser that cannot read them plays the script';
    K.log(text);
    loader.problems.push(text);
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
    loader.source = 'folder';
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
  // Few at a time: the rest loads while the reader reads, and each answer
  // costs the page's main thread a little.
  const WORKERS = 6;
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

  // Rows read at a time until the first page is known.
  const FIRST_ROWS = 64;
  async function begin(texts) {
    K.play.screen = 'loading';
    K.stage.showScreen('screen-loading');
    performance.mark('kpw-read');
    let t0 = performance.now();
    const reader = C.modelReader(texts);
    const model = loader.model = reader.model;
    // The first page, and the row after it: its pictures start loading
    // while the rest of the story is read.
    let all = reader.read(FIRST_ROWS);
    while (!all && C.firstPageEnd(model.rows) === model.rows.length) all = reader.read(FIRST_ROWS);
    const first = C.referencedMaterials(model, 0, C.firstPageEnd(model.rows));
    // The title waits for the first page's pictures; its sounds load too,
    // but sounds never hold play up.
    const firstPictures = first.filter(function (r) { return r.kind === 'bgp' || r.kind === 'cha'; });
    firstKeys = firstPictures.map(function (r) { return r.key; });
    byKey = new Map(first.map(function (r) { return [r.key, r]; }));
    const progress = loader.progress;
    progress.total = first.length;
    progress.done = 0;
    $('loading-percent').hidden = model.header.loadCheck === '1';
    showProgress();
    loadAll(first);
    const firstLoaded = Promise.all(firstPictures.map(startLoad));
    let parseMs = performance.now() - t0;
    if (!all) {
      // Let the requests go out before the main thread is busy reading.
      await new Promise(function (resolve) { setTimeout(resolve, 0); });
      t0 = performance.now();
      reader.read(Infinity);
      parseMs += performance.now() - t0;
    }
    loader.parseMs = parseMs;
    performance.mark('kpw-parsed');
    loader.problems = model.problems.slice();
    loader.problems.forEach(function (p) { K.log(p); });
    if (!model.rows.length) { showNotice('シナリオにページがありません。', false); return; }
    K.play.read = (K.store.get('read') || '').padEnd(model.rows.length, '0').slice(0, model.rows.length);
    await firstLoaded;
    if (K.startAtOnce) K.play.startFrom(0, false);
    else K.play.toTitle();
    performance.mark('kpw-ready');
    setTimeout(function () {
      const refs = C.referencedMaterials(model);
      refs.forEach(function (r) { if (!byKey.has(r.key)) byKey.set(r.key, r); });
      progress.total = refs.length;
      loadAll(refs);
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
    if (!byXhr.failed.length) {
      loader.source = 'files';
      await begin(byXhr.texts);
      // Over http(s) every browser reads the files, so all make this choice.
      if (location.protocol === 'file:') await compareWithScript(byXhr.bytes);
      loader.compared = true;
      return;
    }
    const byScript = await readByScript();
    if (byScript) { loader.source = 'script'; loader.compared = true; await begin(byScript); return; }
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
