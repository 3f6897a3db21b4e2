// Playing the story: each row is one step (page, stage, sound, effect,
// text, then the wait for the reader), with skip, auto mode, read marks,
// the pages read for the log, and the title and end screens around play.
(function (K) {
  'use strict';
  const C = K.C;
  const $ = K.$;
  const pace = K.pace;
  const play = K.play = {
    screen: 'loading', // loading | title | playing | end | folder | error
    index: -1,
    phase: 'idle',     // transition | typing | waiting | idle
    waitResolve: null,
    rearm: null,
    auto: false,
    ctrlSkip: false,
    readSkip: false,
    history: [],       // pages read: { top, cp, lines }
    read: null,        // one character per row, '1' when read
  };

  // ------------------------------------------------------------ read marks
  play.isRead = function (i) { return !!play.read && play.read[i] === '1'; };
  // Written out at most once a second, merged with what another tab of the
  // game wrote meanwhile; what another tab writes is merged in at once.
  let readTimer = 0;
  function markRead(i) {
    if (!play.read || play.read[i] === '1') return;
    play.read = play.read.slice(0, i) + '1' + play.read.slice(i + 1);
    if (!readTimer) readTimer = setTimeout(play.flushRead, 1000);
  }
  play.flushRead = function () {
    const due = readTimer;
    clearTimeout(readTimer);
    readTimer = 0;
    if (!play.read || !due) return;
    play.read = C.mergeRead(play.read, K.store.get('read'), play.read.length);
    K.store.set('read', play.read);
  };
  play.readChanged = function (value) {
    if (play.read) play.read = C.mergeRead(play.read, value, play.read.length);
  };
  // 未読もスキップ lets skip run over steps not read yet too.
  function skippable(i) { return play.isRead(i) || K.settings.unread; }
  function skipping(i) { return play.ctrlSkip || (play.readSkip && skippable(i)); }

  function recordHistory(plan) {
    const top = plan.text.top;
    const last = play.history[play.history.length - 1];
    const lines = plan.text.lines.slice(0, plan.text.to);
    if (last && last.top === top && top >= 0 && !plan.newPage) { last.lines = lines; return; }
    play.history.push({ top: top >= 0 ? top : plan.index, cp: plan.row.n.cp, lines });
    if (play.history.length > 500) play.history.shift();
  }

  // ------------------------------------------------------------ one step
  async function runStep(i, session, restore) {
    const model = K.loader.model;
    const text = K.text;
    if (play.readSkip && !skippable(i) && !restore) play.readSkip = false;
    const wasRead = play.isRead(i);
    text.stopSpeaking();
    play.index = i;
    pace.instant = restore || skipping(i);
    pace.hurry = false;
    const before = Object.assign({ bgm: K.audio.bgm ? K.audio.bgm.file : null }, K.stage.shown);
    const plan = C.planStep(model, i, before);
    if (K.calm()) calmDown(plan);
    K.effects.effect = plan.effect;
    text.removeMarker();
    K.overlays.updateBar();

    // Page, stage colour and window.
    if (plan.newPage || restore) $('lines').replaceChildren();
    text.visible = plan.windowVisible;
    text.colour = plan.windowColour;
    text.opacity = plan.windowOpacity;
    K.stage.setColour(plan.stageColour);
    // Where the reader is within a page of several sections.
    const label = plan.row.n.ms > 1 && plan.text.top >= 0 ? plan.row.n.cs + '/' + plan.row.n.ms : '';
    if ($('section-label').textContent !== label) $('section-label').textContent = label;
    $('section-label').hidden = !label;
    text.layout();

    // A cover left by the last step goes, unless this step reveals from its own.
    const eff = plan.effect;
    const revealing = eff && eff.covering && eff.pattern === 'in';
    K.effects.clearCover();
    if (revealing) K.effects.coverFor(eff);

    // Sound.
    if (plan.se && !pace.instant) K.audio.playSe(plan.se);
    K.audio.runMusic(plan.music, plan.musicFade);

    // Pictures and effect; a picture not loaded yet is waited for.
    play.phase = 'transition';
    const pictures = C.picturesOfStep(plan);
    if (!K.loader.isReady(pictures)) {
      await K.loader.waitFor(pictures);
      K.guard(session);
    }
    if (revealing) {
      K.TRACKS.forEach(function (t) { K.stage.runTrack(t, plan.tracks[t], 0); });
      await K.effects.run(eff);
    } else {
      const fades = K.TRACKS.map(function (t) { return K.stage.runTrack(t, plan.tracks[t], plan.pictureFade); }).filter(Boolean);
      await Promise.all(fades);
      K.guard(session);
      if (eff) await K.effects.run(eff);
    }
    K.guard(session);
    K.effects.finished(eff);
    if (plan.actionWait > 0) await K.pause(plan.actionWait);
    K.guard(session);

    // Text.
    pace.hurry = false;
    play.phase = 'typing';
    const from = restore ? 0 : plan.text.from;
    const newLines = plan.text.lines.slice(from, plan.text.to);
    const delay = K.settings.text > 0 ? plan.charDelay / K.settings.text : 0;
    const typing = text.type(newLines, pace.instant || K.calm() ? 0 : delay, K.settings.readColour && wasRead);
    if (typing) await typing;
    text.typing = null;
    K.guard(session);
    recordHistory(plan);
    // Steps skipped past are not read out; the one skip stops on is.
    if (!pace.instant || restore || plan.last) text.announce(newLines);

    // The wait for the reader.
    if (plan.setup && !restore) { play.phase = 'idle'; return; }
    text.showMarker(plan.marker);
    if (!restore) K.saves.autoSave(i);
    const chars = newLines.reduce(function (n, l) { return n + Array.from(l).length; }, 0);
    await waitAdvance(i, chars, restore, plan.last);
    K.guard(session);
    markRead(i);
  }

  // With fewer moving things: no shake or scroll, and every fade short.
  const CALM_FADE = 150;
  function calmDown(plan) {
    plan.pictureFade = Math.min(plan.pictureFade, CALM_FADE);
    const eff = plan.effect;
    if (eff) plan.effect = Object.assign({}, eff, { duration: eff.kind === 'scroll' || eff.kind === 'shake' ? 0 : Math.min(eff.duration, CALM_FADE) });
  }

  // Skip never runs past the last page: it waits there for the reader.
  function waitAdvance(i, chars, restore, last) {
    play.phase = 'waiting';
    if (last && play.readSkip) { play.readSkip = false; K.overlays.updateBar(); }
    return new Promise(function (resolve) {
      let timer = 0;
      function go() { clearTimeout(timer); play.waitResolve = null; resolve(); }
      play.waitResolve = go;
      function arm() {
        clearTimeout(timer);
        function fire() {
          if (K.overlays.open) arm();
          else if ((!restore && !last && skipping(i)) || play.auto) go();
        }
        if (!restore && !last && skipping(i)) timer = setTimeout(fire, 30);
        else if (play.auto) timer = setTimeout(fire, C.autoDelay(chars, K.settings.auto));
      }
      play.rearm = arm;
      arm();
    });
  }

  async function run(start, restore) {
    const session = ++K.session;
    play.screen = 'playing';
    K.stage.showScreen(null);
    $('controls').hidden = false;
    $('stage').focus();
    try {
      const rows = K.loader.model.rows;
      for (let i = start; i < rows.length; i++) {
        await runStep(i, session, restore && i === start);
        K.guard(session);
      }
      await ending(session);
    } catch (e) {
      if (!(e instanceof K.Stale)) { console.error(e); }
    }
  }

  // After the last page: the music fades out and the end screen fades in
  // over the stage (an input completes the fade), offering はじめから and
  // タイトルへ. The story is finished, so the automatic slot goes.
  const END_FADE = 1000;
  async function ending(session) {
    play.screen = 'end';
    play.phase = 'idle';
    play.auto = false;
    play.readSkip = false;
    play.ctrlSkip = false;
    K.text.removeMarker();
    K.overlays.updateBar();
    $('controls').hidden = true;
    pace.instant = false;
    pace.hurry = false;
    K.saves.forgetAuto();
    const end = $('screen-end');
    end.style.opacity = '0';
    K.stage.showScreen('screen-end');
    K.audio.fadeOutBgm(END_FADE);
    await K.tween(K.calm() ? CALM_FADE : END_FADE, function (t) { end.style.opacity = String(t); }).promise;
    K.guard(session);
    // Only now, so a key still pressed for the last page picks no button.
    $('button-end-title').focus();
  }

  function resetStage() {
    K.finishTweens();
    K.audio.stopAll();
    K.stage.clear();
    K.effects.clearCover();
    K.text.clear();
    play.index = -1;
    K.effects.effect = null;
    play.phase = 'idle';
    play.waitResolve = null;
  }

  play.toTitle = function () {
    K.session++;
    play.dropUndo();
    K.overlays.close();
    resetStage();
    play.auto = false;
    play.readSkip = false;
    play.history = [];
    play.screen = 'title';
    $('controls').hidden = true;
    // With a place to resume, only the buttons start: a stray click must not
    // start over.
    const resume = !!K.saves.latest();
    $('button-continue').hidden = !resume;
    $('start-caption').hidden = resume;
    $('start-caption').textContent = document.body.classList.contains('touch') ? 'タップしてスタート' : 'クリックしてスタート';
    $('button-title-load').disabled = !Object.keys(K.saves.all()).length;
    $('title-caption').textContent = document.title;
    K.stage.showScreen('screen-title');
    (resume ? $('button-continue') : $('button-new')).focus();
    K.store.tellTemporary();
  };

  // はじめから, from the title or the end screen. Starting over overwrites the
  // automatic slot at its first step, so it asks first when there is one.
  play.startOver = function () {
    if (!K.saves.all().auto) { play.startFrom(0, false); return; }
    K.overlays.confirm('はじめから始めますか？\nつづきからの場所は上書きされます。', function () { play.startFrom(0, false); });
  };
  // つづきから: the most recent save, else the beginning.
  play.resume = function () {
    const name = K.saves.latest();
    if (!name || !K.saves.loadFrom(name)) play.startFrom(0, false);
  };

  play.startFrom = function (index, restore) {
    // Any other jump makes the quick load's way back meaningless.
    play.dropUndo();
    K.overlays.close();
    K.session++;
    resetStage();
    play.history = [];
    run(index, restore);
  };

  // Back one step (Page Up, the wheel up): the row before, as it was when
  // complete, and the log as it was there.
  play.stepBack = function () {
    const rows = K.loader.model ? K.loader.model.rows : [];
    if (play.screen !== 'playing' || play.index <= 0) return;
    const target = play.index - 1;
    if (C.isSetupRow(rows, target)) return;
    const top = C.pageTop(rows, target);
    const keep = play.history.filter(function (h) { return h.top < (top >= 0 ? top : target); });
    play.auto = false;
    play.readSkip = false;
    play.startFrom(target, true);
    play.history = keep;
  };

  // Quick load can be undone once: the place it left is kept for a moment.
  const UNDO_TIME = 8000;
  let undoPlace = null;
  let undoTimer = 0;
  play.offerUndo = function (from) {
    undoPlace = from;
    $('undo').hidden = false;
    clearTimeout(undoTimer);
    undoTimer = setTimeout(play.dropUndo, UNDO_TIME);
  };
  play.dropUndo = function () {
    clearTimeout(undoTimer);
    undoPlace = null;
    $('undo').hidden = true;
  };
  play.undoLoad = function () {
    const place = undoPlace;
    if (!place || play.screen !== 'playing') return;
    play.dropUndo();
    play.startFrom(place.row, true);
    play.history = place.history;
    K.overlays.toast('元の場所に戻りました');
  };

  // The reader's "next": completes what runs, or goes to the next step.
  play.advance = function (fromClick) {
    if (play.screen !== 'playing') {
      if (play.screen === 'end') K.finishTweens();
      return;
    }
    if (K.text.hidden) { K.text.setHidden(false); return; }
    // A click ends auto mode and skip, Ctrl held or not, and goes no further.
    if (fromClick && (play.auto || play.readSkip || play.ctrlSkip)) {
      play.auto = false;
      play.readSkip = false;
      play.ctrlSkip = false;
      K.overlays.updateBar();
      return;
    }
    if (play.phase === 'transition') { pace.hurry = true; K.finishTweens(); return; }
    if (play.phase === 'typing') { if (K.text.typing) K.text.typing.finish(); return; }
    if (play.phase === 'waiting' && play.waitResolve) play.waitResolve();
  };

  play.startCtrlSkip = function () {
    if (play.screen !== 'playing' || K.overlays.open) return;
    play.ctrlSkip = true;
    K.overlays.updateBar();
    if (play.phase === 'waiting') { if (play.rearm) play.rearm(); } else play.advance(false);
  };
  play.toggleAuto = function () {
    play.auto = !play.auto;
    play.readSkip = false;
    if (play.rearm && play.phase === 'waiting') play.rearm();
  };
  // Skip of read steps; on a step not read yet it stops at once, so it does
  // not arm and says why.
  play.toggleSkip = function () {
    if (!play.readSkip && play.screen === 'playing' && play.index >= 0 && !skippable(play.index)) {
      K.overlays.toast('未読のため停止');
      return;
    }
    play.readSkip = !play.readSkip;
    play.auto = false;
    if (play.rearm && play.phase === 'waiting') play.rearm();
  };

  // ------------------------------------------------------------ test hook
  play.state = function () {
    const model = K.loader.model;
    const row = model && play.index >= 0 ? model.rows[play.index] : null;
    const eff = K.effects.effect;
    const load = K.loader.progress;
    return {
      screen: play.screen,
      overlay: K.overlays.open,
      row: play.index,
      rows: model ? model.rows.length : 0,
      page: row ? row.n.cp : null,
      section: row ? row.n.cs : null,
      phase: play.phase,
      waiting: play.phase === 'waiting',
      background: K.stage.onScreen('background'),
      left: K.stage.onScreen('left'),
      center: K.stage.onScreen('center'),
      right: K.stage.onScreen('right'),
      stageColour: K.stage.colour,
      lines: K.text.lines(),
      marker: K.text.marker(),
      windowVisible: !$('window').hidden,
      windowHidden: K.text.hidden,
      windowColor: K.text.colour,
      windowOpacity: K.text.opacity,
      windowPanel: model ? !model.header.windowCheck : false,
      textColor: getComputedStyle($('lines')).color,
      layout: model && model.header.txtType === 1 ? 10 : 4,
      viewport: K.stage.fittedTo,
      toasts: K.overlays.told.texts.slice(),
      toastCount: K.overlays.told.count,
      sectionLabel: $('section-label').hidden ? null : $('section-label').textContent,
      bgm: K.audio.bgm ? K.audio.bgm.file : null,
      bgmPlaying: K.audio.bgmPlaying(),
      bgmVolume: K.audio.bgm ? K.audio.bgm.audio.volume : 0,
      se: K.audio.lastSe,
      effect: eff ? { kind: eff.kind, pattern: eff.pattern, direction: eff.direction,
        axis: eff.axis, colour: eff.colour, duration: eff.duration } : null,
      cover: K.effects.cover,
      view: Object.assign({}, K.effects.fx),
      auto: play.auto,
      skip: play.readSkip || play.ctrlSkip,
      loading: { done: load.done, total: load.total, percentShown: !$('loading-percent').hidden, text: $('loading-percent').textContent },
      saves: Object.keys(K.saves.all()),
      problems: K.loader.problems.slice(),
      source: K.loader.source,
      compared: K.loader.compared,
    };
  };
})(window.Kpw);
