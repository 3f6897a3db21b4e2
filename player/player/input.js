// The reader's input: keys, mouse buttons, the wheel, touch, and the wiring
// of every control of the page.
(function (K) {
  'use strict';
  const $ = K.$;
  const input = K.input = {};

  const CTRL_HOLD = 250;
  let ctrlTimer = 0;
  function stopCtrlSkip() {
    clearTimeout(ctrlTimer);
    if (!K.play.ctrlSkip) return;
    K.play.ctrlSkip = false;
    K.overlays.updateBar();
  }

  function toggleWindow() { K.text.setHidden(!K.text.hidden); }
  const MODIFIERS = ['Control', 'Shift', 'Alt', 'Meta', 'AltGraph', 'CapsLock'];

  // Every key of play, as the key help lists it. `keys` are the values of
  // KeyboardEvent.key (letters in lower case) that run `run`; an entry
  // without `run` is handled on its own below and only listed.
  const KEYS = input.KEYS = [
    { keys: ['Enter', ' ', 'ArrowDown', 'PageDown'], label: 'Enter / Space / ↓ / PageDown', text: '次へ（クリック、タップ、ホイール下でも）',
      run: function () { K.play.advance(false); } },
    { keys: ['PageUp'], label: 'PageUp', text: 'ひとつ前に戻る（ホイール上でも）', run: function () { K.play.stepBack(); } },
    { keys: ['ArrowUp'], label: '↑', text: 'ログ', run: function () { K.overlays.openBacklog(); } },
    { keys: ['Escape'], label: 'Esc', text: 'メニュー（右クリック、長押し、≡ でも）／閉じる',
      run: function () { if (K.text.hidden) K.text.setHidden(false); else K.overlays.openMenu(); } },
    { label: 'Ctrl（押し続ける）', text: 'スキップ（クリックで止まる）' },
    { keys: ['Tab'], label: 'Tab', text: '既読スキップの切り替え', run: function () { K.overlays.action('skip'); } },
    { keys: ['a'], label: 'A', text: 'オート', run: function () { K.overlays.action('auto'); } },
    { keys: ['h'], label: 'H / Ctrl+Backspace', text: 'ウィンドウを消す（中クリックでも）', run: toggleWindow },
    { keys: ['s'], label: 'S', text: 'セーブ', run: function () { K.saves.open('save'); } },
    { keys: ['l'], label: 'L', text: 'ロード', run: function () { K.saves.open('load'); } },
    { keys: ['q'], label: 'Q', text: 'クイックセーブ', run: function () { K.saves.saveTo('quick'); } },
    { keys: ['F9'], label: 'F9', text: 'クイックロード', run: function () { K.saves.quickLoad(); } },
    { keys: ['u'], label: 'U', text: 'クイックロードを元に戻す', run: function () { K.play.undoLoad(); } },
    { keys: ['m'], label: 'M', text: '消音', run: function () { K.overlays.toggleMute(); } },
    { keys: ['f'], label: 'F', text: '全画面', run: function () { K.overlays.toggleFullscreen(); } },
    { keys: ['F1', '?'], label: 'F1 / ?', text: 'キー操作（この画面）', run: function () { K.overlays.openKeys(); } },
  ];
  const KEY_RUN = new Map();
  KEYS.forEach(function (k) { (k.keys || []).forEach(function (name) { KEY_RUN.set(name, k.run); }); });

  // A click or Enter on the title or end screen outside its buttons. With a
  // place to resume it starts nothing and only shows つづきから.
  function onTitleStart(ev) {
    if (K.play.screen !== 'title' || K.overlays.open) return;
    if (ev && ev.target && ev.target.closest && ev.target.closest('button')) return;
    if (!$('button-continue').hidden) $('button-continue').focus();
    else K.play.startFrom(0, false);
  }

  function onKey(ev) {
    const play = K.play;
    const overlays = K.overlays;
    const key = ev.key;
    if (key === 'Control') {
      // Held alone for a moment: skip. Ctrl with another key (Ctrl+Backspace)
      // is a shortcut and skips nothing.
      if (!ev.repeat && play.screen === 'playing' && !overlays.open) {
        clearTimeout(ctrlTimer);
        ctrlTimer = setTimeout(play.startCtrlSkip, CTRL_HOLD);
      }
      return;
    }
    clearTimeout(ctrlTimer);
    const onControl = ev.target && ev.target.closest && ev.target.closest('button, select, input');
    if (overlays.open) {
      const root = $(overlays.open);
      if (key === 'Escape') { ev.preventDefault(); overlays.back(); return; }
      // Tab goes round the open screen's controls and never leaves it.
      if (key === 'Tab') {
        ev.preventDefault();
        if (root.contains(document.activeElement) && document.activeElement !== root) overlays.stepFocus(root, ev.shiftKey ? -1 : 1);
        else overlays.focusFirst(root);
        return;
      }
      if (overlays.open === 'backlog') {
        const list = $('backlog-list');
        if ((key === 'ArrowDown' || key === 'PageDown') && document.activeElement === list &&
            list.scrollTop + list.clientHeight >= list.scrollHeight - 2) { ev.preventDefault(); overlays.close(); }
        return;
      }
      if (overlays.open === 'keys' && (key === 'F1' || key === '?')) { ev.preventDefault(); overlays.close(); return; }
      const isRange = ev.target && ev.target.type === 'range';
      const isSelect = ev.target && ev.target.tagName === 'SELECT';
      if (!isRange && !isSelect && (key === 'ArrowDown' || key === 'ArrowRight')) { ev.preventDefault(); overlays.stepFocus(root, 1); }
      if (!isRange && !isSelect && (key === 'ArrowUp' || key === 'ArrowLeft')) { ev.preventDefault(); overlays.stepFocus(root, -1); }
      return;
    }
    if (play.screen === 'title' || play.screen === 'end') {
      const screen = $(play.screen === 'title' ? 'screen-title' : 'screen-end');
      if (play.screen === 'title' && (key === 'Enter' || key === ' ') && !onControl) { ev.preventDefault(); onTitleStart(null); }
      if (key === 'ArrowLeft' || key === 'ArrowRight') { ev.preventDefault(); overlays.stepFocus(screen, key === 'ArrowRight' ? 1 : -1); }
      if (play.screen === 'end' && (key === 'Enter' || key === ' ') && !onControl) { ev.preventDefault(); play.advance(false); }
      if (key === 'F1' || key === '?') { ev.preventDefault(); overlays.openKeys(); }
      return;
    }
    if (play.screen !== 'playing') return;
    if (onControl && (key === 'Enter' || key === ' ')) return;
    const text = K.text;
    if (key === 'Backspace' && ev.ctrlKey) { ev.preventDefault(); text.setHidden(!text.hidden); return; }
    const letter = key.length === 1 && /[a-z]/i.test(key);
    const run = letter && (ev.ctrlKey || ev.altKey || ev.metaKey) ? null : KEY_RUN.get(letter ? key.toLowerCase() : key);
    // A hidden window comes back on any key, and the key does nothing else
    // (H hides and shows it).
    if (text.hidden && !MODIFIERS.includes(key) && run !== toggleWindow) {
      if (run) ev.preventDefault();
      text.setHidden(false);
      return;
    }
    if (run) { ev.preventDefault(); run(); }
  }
  function onKeyUp(ev) { if (ev.key === 'Control') stopCtrlSkip(); }

  // Touch: a tap advances when the finger lifts; a press held in place opens
  // the menu (or goes one level back) and advances nothing.
  const LONG_PRESS = 600;
  const MOVE_SLOP = 12;
  let press = null; // { x, y, timer, long }
  function endPress() { if (press) clearTimeout(press.timer); press = null; }
  function onStagePointer(ev) {
    if (ev.target.closest('button, select, input, label, .overlay, #controls, .screen')) return;
    if (ev.pointerType === 'touch') {
      endPress();
      const p = press = { x: ev.clientX, y: ev.clientY, long: false, timer: 0 };
      p.timer = setTimeout(function () { p.long = true; openMenuOrBack(); }, LONG_PRESS);
      return;
    }
    if (ev.button === 0) K.play.advance(true);
    else if (ev.button === 1) { ev.preventDefault(); if (K.play.screen === 'playing') K.text.setHidden(!K.text.hidden); }
  }
  function onStagePointerMove(ev) {
    if (press && (Math.abs(ev.clientX - press.x) > MOVE_SLOP || Math.abs(ev.clientY - press.y) > MOVE_SLOP)) endPress();
  }
  function onStagePointerUp(ev) {
    if (!press || ev.pointerType !== 'touch') return;
    const tap = !press.long;
    endPress();
    if (tap) K.play.advance(true);
  }
  function openMenuOrBack() {
    const overlays = K.overlays;
    if (K.play.screen !== 'playing') return;
    if (overlays.open) overlays.back(); else if (K.text.hidden) K.text.setHidden(false); else overlays.openMenu();
  }

  const WHEEL_GAP = 250;
  let lastWheel = -Infinity;
  function onWheel(ev) {
    const overlays = K.overlays;
    if (K.play.screen !== 'playing') return;
    if (overlays.open === 'backlog') {
      const list = $('backlog-list');
      if (ev.deltaY > 0 && list.scrollTop + list.clientHeight >= list.scrollHeight - 2) overlays.close();
      return;
    }
    if (overlays.open) return;
    // A touchpad sends a burst of wheel events for one gesture.
    if (ev.timeStamp - lastWheel < WHEEL_GAP) return;
    lastWheel = ev.timeStamp;
    if (K.text.hidden) { K.text.setHidden(false); return; }
    if (ev.deltaY > 0) K.play.advance(false); else if (ev.deltaY < 0) K.play.stepBack();
  }

  input.wire = function () {
    const overlays = K.overlays;
    // Touch sizes for a coarse pointer, or from the first touch on.
    if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) document.body.classList.add('touch');
    document.addEventListener('pointerdown', function (ev) { if (ev.pointerType === 'touch') document.body.classList.add('touch'); }, true);
    window.addEventListener('resize', K.stage.fit);
    window.addEventListener('orientationchange', K.stage.fit);
    document.addEventListener('keydown', onKey);
    document.addEventListener('keyup', onKeyUp);
    window.addEventListener('blur', stopCtrlSkip);
    $('stage').addEventListener('pointerdown', onStagePointer);
    $('stage').addEventListener('pointermove', onStagePointerMove);
    $('stage').addEventListener('pointerup', onStagePointerUp);
    $('stage').addEventListener('pointercancel', endPress);
    // No autoscroll on the middle button.
    $('stage').addEventListener('mousedown', function (ev) { if (ev.button === 1) ev.preventDefault(); });
    $('stage').addEventListener('contextmenu', function (ev) {
      ev.preventDefault();
      // A touch browser sends this for the long press it is timing already.
      if (press) { if (press.long) return; endPress(); }
      openMenuOrBack();
    });
    $('stage').addEventListener('wheel', onWheel, { passive: true });
    $('screen-title').addEventListener('click', onTitleStart);
    $('button-continue').addEventListener('click', K.play.resume);
    $('button-new').addEventListener('click', K.play.startOver);
    $('button-end-new').addEventListener('click', K.play.startOver);
    $('button-end-title').addEventListener('click', K.play.toTitle);
    // A click on the end screen beside its buttons completes its fade.
    $('screen-end').addEventListener('pointerdown', function (ev) { if (!ev.target.closest('button')) K.play.advance(false); });
    $('button-undo').addEventListener('click', function (ev) { ev.stopPropagation(); K.play.undoLoad(); });
    $('confirm-yes').addEventListener('click', function () { K.overlays.answer(true); });
    $('confirm-no').addEventListener('click', function () { K.overlays.answer(false); });
    document.querySelectorAll('[data-action]').forEach(function (b) {
      b.addEventListener('click', function (ev) { ev.stopPropagation(); overlays.action(b.dataset.action); });
    });
    document.querySelectorAll('.fullscreen-only').forEach(function (b) { b.hidden = !document.fullscreenEnabled; });
    K.SETTINGS.forEach(function (d) {
      $(d.id).addEventListener('input', overlays.settingsChanged);
      $(d.id).addEventListener('change', overlays.settingsChanged);
    });
    K.applyLook();
    $('button-export').addEventListener('click', K.saves.exportFile);
    $('button-import').addEventListener('click', function () { $('import-input').click(); });
    $('import-input').addEventListener('change', function () {
      if ($('import-input').files[0]) K.saves.importFile($('import-input').files[0]);
      $('import-input').value = '';
    });
    K.loader.wire();
    window.addEventListener('pagehide', K.play.flushRead);
    K.store.onChange(function (name, value) { if (name === 'read') K.play.readChanged(value); });
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) { K.play.flushRead(); K.audio.pauseAll(); } else K.audio.resume();
    });
  };
})(window.Kpw);
