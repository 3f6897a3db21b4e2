// Save slots: the automatic slot つづきから resumes, quick save, the twelve
// numbered slots with their screen and thumbnails, and the saves file.
(function (K) {
  'use strict';
  const C = K.C;
  const $ = K.$;
  const SLOT_NAMES = ['quick'].concat(Array.from({ length: 12 }, function (_, i) { return String(i + 1); }));
  const saves = K.saves = { SLOT_NAMES };

  saves.all = function () { return K.store.json('saves', {}); };
  // Whether the slots are kept; `told`: the reader asked for this save.
  function write(all, told) { return K.store.set('saves', JSON.stringify(all), told); }

  function record(i) {
    const rows = K.loader.model.rows;
    const row = rows[i];
    const sec = C.sectionLines(rows, i);
    return { row: i, cp: row.n.cp, cs: row.n.cs, first: sec.lines[0] || '', date: new Date().toISOString() };
  }
  // The slot つづきから resumes: the most recently written one.
  saves.latest = function () {
    const all = saves.all();
    let best = null;
    for (const name of Object.keys(all)) if (!best || String(all[name].date) > String(all[best].date)) best = name;
    return best;
  };
  saves.autoSave = function (i) {
    const all = saves.all();
    all.auto = record(i);
    write(all);
  };
  saves.forgetAuto = function () {
    const all = saves.all();
    delete all.auto;
    write(all);
  };
  // Returns whether the slot was written; a slot that could not be written
  // keeps what it held, and the reader is told.
  saves.saveTo = function (name) {
    if (K.play.index < 0 || K.play.screen !== 'playing') return false;
    const all = saves.all();
    all[name] = record(K.play.index);
    if (!write(all, true)) return false;
    if (name === 'quick') K.overlays.toast('クイックセーブしました');
    return true;
  };
  saves.loadFrom = function (name) {
    const slot = saves.all()[name];
    if (!slot) return false;
    const i = C.resolveSave(K.loader.model.rows, slot);
    if (i < 0) return false;
    K.play.startFrom(i, true);
    return true;
  };

  // Quick load goes at once and can be undone once (元に戻す).
  saves.quickLoad = function () {
    if (K.play.screen !== 'playing') return;
    if (!saves.all().quick) { K.overlays.toast('クイックセーブがありません'); return; }
    const from = { row: K.play.index, history: K.play.history.slice() };
    if (saves.loadFrom('quick') && from.row >= 0) K.play.offerUndo(from);
  };
  saves.remove = function (name) {
    const all = saves.all();
    delete all[name];
    write(all, true);
  };

  function thumb(i) {
    const model = K.loader.model;
    const box = document.createElement('div');
    box.className = 'thumb';
    if (i < 0 || i >= model.rows.length) return box;
    const end = C.endState(model, i);
    box.style.background = model.rows[i].colour.sc;
    // The cover an "out" effect left is what the reader saw when saving.
    if (end.cover && end.cover.colour) {
      const cover = document.createElement('div');
      cover.className = 't-cover';
      cover.style.background = end.cover.colour;
      box.appendChild(cover);
      return box;
    }
    if (end.cover) return box;
    [['background', 't-bg', 'bgp'], ['center', 't-center', 'cha'], ['left', 't-left', 'cha'], ['right', 't-right', 'cha']].forEach(function (s) {
      if (!end[s[0]]) return;
      const img = document.createElement('img');
      img.className = s[1];
      img.alt = '';
      img.src = K.stage.mediaSrc(s[2], end[s[0]]);
      img.onerror = function () { img.remove(); };
      box.appendChild(img);
    });
    return box;
  }
  function slotLabel(name) { return name === 'auto' ? 'オート' : name === 'quick' ? 'クイック' : 'スロット ' + name; }

  saves.open = function (mode) {
    K.overlays.show('saves');
    $('saves').dataset.mode = mode;
    $('saves-title').textContent = mode === 'save' ? 'セーブ' : 'ロード';
    $('saves-note').textContent = K.store.temporary() ? 'セーブはこのページを閉じるまで残ります'
      : /QtWebEngine/.test(navigator.userAgent) ? 'プレビューのセーブはエディタを終了するまで残ります' : '';
    const all = saves.all();
    const names = (mode === 'load' ? ['auto'] : []).concat(SLOT_NAMES);
    const cells = names.map(function (name) {
      const cell = document.createElement('div');
      cell.className = 'slot-cell';
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'slot-button';
      b.dataset.slot = name;
      const s = all[name];
      const i = s ? C.resolveSave(K.loader.model.rows, s) : -1;
      b.appendChild(thumb(i));
      const label = document.createElement('div');
      label.className = 'slot-text';
      const head = document.createElement('div');
      head.textContent = slotLabel(name) + (s ? '  ' + new Date(s.date).toLocaleString('ja-JP', { year: 'numeric', month: 'numeric', day: 'numeric', hour: '2-digit', minute: '2-digit' }) : '');
      const body = document.createElement('div');
      body.textContent = s ? 'ページ ' + s.cp + '  ' + s.first : '（空き）';
      label.appendChild(head);
      label.appendChild(body);
      b.appendChild(label);
      b.disabled = mode === 'load' && !s;
      b.addEventListener('click', function () {
        if (mode !== 'save') { saves.loadFrom(name); return; }
        function save() {
          saves.saveTo(name);
          reopen(name, '[data-slot]');
        }
        // A filled slot is overwritten only when the reader says so.
        if (saves.all()[name]) K.overlays.confirm(slotLabel(name) + ' に上書きしますか？', save);
        else save();
      });
      cell.appendChild(b);
      if (s) {
        const del = document.createElement('button');
        del.type = 'button';
        del.className = 'slot-delete';
        del.dataset.deletes = name;
        del.textContent = '削除';
        del.setAttribute('aria-label', slotLabel(name) + ' を削除');
        del.addEventListener('click', function () {
          K.overlays.confirm(slotLabel(name) + ' を削除しますか？', function () {
            saves.remove(name);
            reopen(name, '[data-slot]');
          });
        });
        cell.appendChild(del);
      }
      return cell;
    });
    // The screen drawn again, the focus on the slot it was on.
    function reopen(slot, which) {
      saves.open(mode);
      const again = $('slots').querySelector(which + '[data-slot="' + slot + '"]');
      if (again && !again.disabled) again.focus();
    }
    $('slots').replaceChildren.apply($('slots'), cells);
    K.overlays.focusFirst($('saves'));
  };

  saves.exportFile = function () {
    const blob = new Blob([C.savesFile(K.store.folder, saves.all())], { type: 'application/json' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = 'kpw-saves.json';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  };
  saves.importFile = function (file) {
    file.text().then(function (t) {
      const merged = C.mergeSaves(saves.all(), t);
      write(merged.saves);
      if (K.overlays.open === 'saves') saves.open($('saves').dataset.mode);
    }).catch(function (e) { K.log('saves not imported:', e.message); });
  };
})(window.Kpw);
