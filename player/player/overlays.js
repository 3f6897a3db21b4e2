// The screens over the stage: menu, save and load, log, settings, key
// help, and the yes/no question over any of them; the button bar, the short
// notices (toasts), full screen, and what each menu action does.
(function (K) {
  'use strict';
  const $ = K.$;
  const OVERLAYS = ['menu', 'saves', 'backlog', 'settings', 'keys'];
  const overlays = K.overlays = { open: null };

  function focusables(root) {
    return Array.from(root.querySelectorAll('button, select, input:not([type=file]), [tabindex="0"]'))
      .filter(function (e) { return !e.disabled && !e.hidden && e.offsetParent !== null; });
  }
  overlays.focusables = focusables;
  overlays.focusFirst = function (root) { const f = focusables(root); if (f.length) f[0].focus(); };
  overlays.stepFocus = function (root, delta) {
    const f = focusables(root);
    if (!f.length) return;
    const at = f.indexOf(document.activeElement);
    f[(at + delta + f.length) % f.length].focus();
  };

  // Where the focus was before a screen opened: it goes back there.
  let returnFocus = null;
  overlays.show = function (id) {
    if (!overlays.open) returnFocus = document.activeElement;
    OVERLAYS.forEach(function (o) { $(o).hidden = o !== id; });
    overlays.open = id;
    $('stage').dataset.overlay = id;
    document.body.classList.add('overlay-open');
  };
  overlays.close = function () {
    dropQuestion();
    OVERLAYS.forEach(function (o) { $(o).hidden = true; });
    overlays.open = null;
    delete $('stage').dataset.overlay;
    document.body.classList.remove('overlay-open');
    const back = returnFocus;
    returnFocus = null;
    if (back && back.isConnected && back !== document.body && back.offsetParent !== null) back.focus();
    else if (K.play.screen === 'playing') $('stage').focus();
  };
  overlays.openMenu = function () { overlays.show('menu'); overlays.focusFirst($('menu')); };

  // A yes/no question over the screen or overlay that asked it; the answer
  // returns there. いいえ has the focus, so a stray Enter changes nothing.
  let question = null; // { yes, before, focus }
  overlays.confirm = function (text, yes) {
    question = { yes, before: overlays.open, focus: document.activeElement };
    $('confirm-text').textContent = text;
    $('confirm').hidden = false;
    overlays.open = 'confirm';
    $('confirm-no').focus();
  };
  function dropQuestion() {
    question = null;
    $('confirm').hidden = true;
  }
  overlays.answer = function (yes) {
    const q = question;
    if (!q) return;
    dropQuestion();
    overlays.open = q.before;
    if (q.focus && q.focus.isConnected && q.focus !== document.body) q.focus.focus();
    else if (K.play.screen === 'playing' && !overlays.open) $('stage').focus();
    if (yes) q.yes();
  };
  // Esc, a right click or a long press: one level back.
  overlays.back = function () {
    if (overlays.open === 'confirm') overlays.answer(false); else overlays.close();
  };

  overlays.openKeys = function () {
    overlays.show('keys');
    const rows = K.input.KEYS.map(function (k) {
      const tr = document.createElement('tr');
      const key = document.createElement('th');
      key.textContent = k.label;
      const what = document.createElement('td');
      what.textContent = k.text;
      tr.appendChild(key);
      tr.appendChild(what);
      return tr;
    });
    $('keys-table').replaceChildren.apply($('keys-table'), rows);
    overlays.focusFirst($('keys'));
  };

  overlays.openBacklog = function () {
    overlays.show('backlog');
    const list = $('backlog-list');
    const history = K.play.history;
    const entries = history.map(function (h) {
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
        const earlier = history.slice(0, history.indexOf(h));
        K.play.startFrom(h.top, true);
        K.play.history = earlier;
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
  };

  const settings = K.settings;
  function controlValue(d) {
    const el = $(d.id);
    return d.values ? parseFloat(el.value) : d.range ? parseInt(el.value, 10) : el.checked;
  }
  overlays.openSettings = function () {
    overlays.show('settings');
    K.SETTINGS.forEach(function (d) {
      if (d.values || d.range) $(d.id).value = String(settings[d.name]); else $(d.id).checked = !!settings[d.name];
    });
    overlays.focusFirst($('settings'));
  };
  overlays.settingsChanged = function () {
    K.SETTINGS.forEach(function (d) { K.takeSetting(d, controlValue(d)); });
    settingsApplied();
  };
  function settingsApplied() {
    K.saveSettings();
    K.audio.applyVolumes();
    K.applyLook();
  }
  // What the settings change on screen at once.
  K.applyLook = function () {
    const body = document.body;
    body.classList.toggle('calm', K.calm());
    body.classList.toggle('read-colour', !!settings.readColour);
    $('stage').style.setProperty('--text-size', String(K.textScale()));
    K.text.remeasure();
    if (!settings.speak) K.text.stopSpeaking();
    if (K.loader.model) K.text.layout();
    // Larger text wraps its lines instead of squeezing them.
    if (K.textScale() > 1) document.querySelectorAll('#lines .line').forEach(function (l) { l.style.transform = ''; });
  };
  overlays.toggleMute = function () {
    settings.mute = !settings.mute;
    settingsApplied();
    if (overlays.open === 'settings') $('set-mute').checked = settings.mute;
  };

  overlays.toggleFullscreen = function () {
    if (!document.fullscreenEnabled) return;
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else document.documentElement.requestFullscreen().catch(function (e) { K.log('fullscreen refused:', e.message); });
  };

  overlays.updateBar = function () {
    const play = K.play;
    // The sign on the stage while auto or skip runs.
    const sign = play.auto ? 'オート' : play.readSkip || play.ctrlSkip ? 'スキップ' : '';
    const el = $('mode-sign');
    if (el.textContent !== sign) el.textContent = sign;
    el.hidden = !sign;
    [['auto', play.auto], ['skip', play.readSkip]].forEach(function (b) {
      const button = document.querySelector('#bar [data-action=' + b[0] + ']');
      button.classList.toggle('on', b[1]);
      if (button.getAttribute('aria-pressed') !== String(b[1])) button.setAttribute('aria-pressed', String(b[1]));
    });
  };

  let toastTimer = 0;
  // Every notice shown on this visit, in order (the last ones), and how
  // many: a notice is up only for a moment, so this tells what was said.
  overlays.told = { count: 0, texts: [] };
  overlays.toast = function (text, ms) {
    const t = $('toast');
    overlays.told.count++;
    overlays.told.texts.push(text);
    if (overlays.told.texts.length > 50) overlays.told.texts.shift();
    t.textContent = text;
    t.hidden = false;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(function () { t.hidden = true; }, ms || 1500);
  };

  overlays.action = function (name) {
    const play = K.play;
    switch (name) {
      case 'auto': play.toggleAuto(); break;
      case 'skip': play.toggleSkip(); break;
      case 'backlog': overlays.openBacklog(); return;
      case 'save': K.saves.open('save'); return;
      case 'load': K.saves.open('load'); return;
      case 'quicksave': K.saves.saveTo('quick'); overlays.close(); break;
      case 'quickload': overlays.close(); K.saves.quickLoad(); return;
      case 'menu': if (overlays.open === 'menu') overlays.close(); else overlays.openMenu(); return;
      case 'keys': overlays.openKeys(); return;
      case 'settings': overlays.openSettings(); return;
      case 'fullscreen': overlays.toggleFullscreen(); break;
      case 'hide': overlays.close(); K.text.setHidden(true); break;
      case 'title': overlays.confirm('タイトルへ戻りますか？', play.toTitle); return;
      case 'close': overlays.close(); break;
      default: break;
    }
    overlays.updateBar();
    if (play.screen === 'playing' && !overlays.open) $('stage').focus();
  };
})(window.Kpw);
