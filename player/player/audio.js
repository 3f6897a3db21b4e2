// Music and sound effects: one looping tune with its fades, one sound
// effect channel, and the reader's volume and mute settings.
(function (K) {
  'use strict';
  const settings = K.settings;
  const audio = K.audio = {
    bgm: null,    // { file, audio, level, failed }
    se: null,     // { file, audio }
    lastSe: null, // the file of the last sound effect started
  };

  function mediaError(el) { return el.error ? el.error.code + ' ' + (el.error.message || '') : ''; }
  function volumeOf(kind) { return settings.mute ? 0 : (kind === 'bgm' ? settings.bgm : settings.se) / 100; }
  audio.applyVolumes = function () {
    if (audio.bgm) audio.bgm.audio.volume = Math.max(0, Math.min(1, audio.bgm.level * volumeOf('bgm')));
    if (audio.se) audio.se.audio.volume = volumeOf('se');
  };

  function playAudio(el, what) {
    const p = el.play();
    // An AbortError only says the sound was stopped before it started.
    if (p && p.catch) p.catch(function (e) { if (!e || e.name !== 'AbortError') K.log('sound not played:', what, e && e.name); });
  }
  // Stops a media element and lets go of its file (an emptied source is not
  // an error to report).
  audio.release = function (el) {
    el.onerror = null;
    el.oncanplaythrough = null;
    el.pause();
    el.removeAttribute('src');
    el.load();
  };
  audio.stopBgm = function () {
    if (audio.bgm) audio.release(audio.bgm.audio);
    audio.bgm = null;
  };
  function startBgm(file, fadeMs) {
    audio.stopBgm();
    const el = new Audio();
    el.loop = true;
    const entry = { file, audio: el, level: fadeMs > 0 ? 0 : 1, failed: false };
    el.onerror = function () { entry.failed = true; K.log('music not played:', 'bgm/' + file, mediaError(el)); };
    el.src = K.stage.mediaSrc('bgm', file);
    audio.bgm = entry;
    audio.applyVolumes();
    if (!document.hidden) playAudio(el, 'bgm/' + file);
    if (fadeMs > 0) K.tween(fadeMs, function (t) { entry.level = t; if (audio.bgm === entry) audio.applyVolumes(); }, K.musicTweens);
  }
  audio.fadeOutBgm = function (ms) {
    const entry = audio.bgm;
    if (!entry) return null;
    audio.bgm = null;
    const from = entry.level;
    // The leaving tune still follows the volume setting while it fades.
    return K.tween(ms, function (t) {
      entry.audio.volume = Math.max(0, from * (1 - t) * volumeOf('bgm'));
      if (t >= 1) entry.audio.pause();
    }, K.musicTweens).promise;
  };
  audio.runMusic = function (music, fadeMs) {
    switch (music.op) {
      case 'fade-in': startBgm(music.tune, fadeMs); break;
      case 'start': startBgm(music.tune, 0); break;
      case 'fade-out': audio.fadeOutBgm(fadeMs); break; // not waited for
      case 'stop': audio.stopBgm(); break;
      default: break;
    }
  };
  audio.playSe = function (file) {
    if (audio.se) audio.se.audio.pause();
    const el = new Audio();
    el.onerror = function () { K.log('sound effect not played:', 'se/' + file, mediaError(el)); };
    el.src = K.stage.mediaSrc('se', file);
    audio.se = { file, audio: el };
    audio.lastSe = file;
    audio.applyVolumes();
    if (!document.hidden) playAudio(el, 'se/' + file);
  };
  audio.stopAll = function () {
    K.finishTweens(K.musicTweens);
    audio.stopBgm();
    if (audio.se) audio.se.audio.pause();
    audio.se = null;
    audio.lastSe = null;
  };
  // Sound pauses while the page is hidden and the tune goes on when it is back.
  audio.pauseAll = function () {
    if (audio.bgm) audio.bgm.audio.pause();
    if (audio.se) audio.se.audio.pause();
  };
  audio.resume = function () {
    if (audio.bgm && !audio.bgm.failed) playAudio(audio.bgm.audio, 'bgm/' + audio.bgm.file);
  };
  // Whether the tune is heard: playing, and its file did not fail.
  audio.bgmPlaying = function () {
    const b = audio.bgm;
    return !!(b && !b.failed && !b.audio.error && !b.audio.paused);
  };
})(window.Kpw);
