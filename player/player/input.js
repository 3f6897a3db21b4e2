// The reader's input: keys, mouse buttons, the wheel, touch, and the wiring
// of every control of the page.
(function (K) {
  'use strict';
  const $ = K.$;
  const input = K.input = {};

  const CTRL_HOLD = 250;
  let ctrlTimer = 0;
  function stopCtrlSkip() { clearTimeout(ctrlTimer); K.play.ctrlSkip = false; }

  function onTitleStart(ev) {
    if (K.play.screen !== 'title') return;
    if (ev && ev.target && ev.target.id === 'button-continue') return;
    K.play.startFrom(0, false);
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
    if (play.screen === 'title') {
      if ((key === 'Enter' || key === ' ') && !onControl) { ev.preventDefault(); onTitleStart(null); }
      if (key === 'ArrowLeft' || key === 'ArrowRight') { ev.preventDefault(); overlays.stepFocus($('screen-title'), key === 'ArrowRight' ? 1 : -1); }
      return;
    }
    if (overlays.open) {
      const root = $(overlays.open);
      if (key === 'Escape') { ev.preventDefault(); overlays.close(); return; }
      if (overlays.open === 'backlog') {
        const list = $('backlog-list');
        if ((key === 'ArrowDown' || key === 'PageDown') && document.activeElement === list &&
            list.scrollTop + list.clientHeight >= list.scrollHeight - 2) { ev.preventDefault(); overlays.close(); }
        return;
      }
      const isRange = ev.target && ev.target.type === 'range';
      const isSelect = ev.target && ev.target.tagName === 'SELECT';
      if (!isRange && !isSelect && (key === 'ArrowDown' || key === 'ArrowRight')) { ev.preventDefault(); overlays.stepFocus(root, 1); }
      if (!isRange && !isSelect && (key === 'ArrowUp' || key === 'ArrowLeft')) { ev.preventDefault(); overlays.stepFocus(root, -1); }
      return;
    }
    if (play.screen !== 'playing' && play.screen !== 'end') return;
    if (onControl && (key === 'Enter' || key === ' ')) return;
    const text = K.text;
    if (key === 'Backspace' && ev.ctrlKey) { ev.preventDefault(); text.setHidden(!text.hidden); return; }
    switch (key) {
      case 'Enter': case ' ': case 'ArrowDown': case 'PageDown':
        ev.preventDefault(); play.advance(false); break;
      case 'ArrowUp': case 'PageUp': ev.preventDefault(); overlays.openBacklog(); break;
      case 'Escape': ev.preventDefault(); if (text.hidden) text.setHidden(false); else overlays.openMenu(); break;
      case 'Tab': ev.preventDefault(); overlays.action('skip'); break;
      default: {
        const k = key.toLowerCase();
        if (ev.ctrlKey || ev.altKey || ev.metaKey) return;
        if (k === 'h') text.setHidden(!text.hidden);
        else if (k === 'a') overlays.action('auto');
        else if (k === 'm') overlays.toggleMute();
        else if (k === 'f') overlays.toggleFullscreen();
        else if (k === 's') K.saves.open('save');
        else if (k === 'l') K.saves.open('load');
        else if (k === 'q') K.saves.saveTo('quick');
      }
    }
  }
  function onKeyUp(ev) { if (ev.key === 'Control') stopCtrlSkip(); }

  function onStagePointer(ev) {
    if (ev.target.closest('button, select, input, label, .overlay, #bar, .screen')) return;
    if (ev.button === 0) K.play.advance(true);
    else if (ev.button === 1) { ev.preventDefault(); if (K.play.screen === 'playing') K.text.setHidden(!K.text.hidden); }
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
    if (ev.deltaY > 0) K.play.advance(false); else if (ev.deltaY < 0) overlays.openBacklog();
  }

  input.wire = function () {
    const overlays = K.overlays;
    window.addEventListener('resize', K.stage.fit);
    window.addEventListener('orientationchange', K.stage.fit);
    document.addEventListener('keydown', onKey);
    document.addEventListener('keyup', onKeyUp);
    window.addEventListener('blur', stopCtrlSkip);
    $('stage').addEventListener('pointerdown', onStagePointer);
    // No autoscroll on the middle button.
    $('stage').addEventListener('mousedown', function (ev) { if (ev.button === 1) ev.preventDefault(); });
    $('stage').addEventListener('contextmenu', function (ev) {
      ev.preventDefault();
      if (K.play.screen !== 'playing') return;
      if (overlays.open) overlays.close(); else if (K.text.hidden) K.text.setHidden(false); else overlays.openMenu();
    });
    $('stage').addEventListener('wheel', onWheel, { passive: true });
    $('screen-title').addEventListener('click', onTitleStart);
    $('button-continue').addEventListener('click', function () {
      const name = K.saves.latest();
      if (!name || !K.saves.loadFrom(name)) K.play.startFrom(0, false);
    });
    document.querySelectorAll('[data-action]').forEach(function (b) {
      b.addEventListener('click', function (ev) { ev.stopPropagation(); overlays.action(b.dataset.action); });
    });
    document.querySelectorAll('.fullscreen-only').forEach(function (b) { b.hidden = !document.fullscreenEnabled; });
    ['set-text', 'set-auto', 'set-bgm', 'set-se', 'set-mute'].forEach(function (id) {
      $(id).addEventListener('input', overlays.settingsChanged);
      $(id).addEventListener('change', overlays.settingsChanged);
    });
    $('button-export').addEventListener('click', K.saves.exportFile);
    $('button-import').addEventListener('click', function () { $('import-input').click(); });
    $('import-input').addEventListener('change', function () {
      if ($('import-input').files[0]) K.saves.importFile($('import-input').files[0]);
      $('import-input').value = '';
    });
    K.loader.wire();
    window.addEventListener('pagehide', K.play.flushRead);
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) { K.play.flushRead(); K.audio.pauseAll(); } else K.audio.resume();
    });
  };
})(window.Kpw);
