// The stage: the background and character pictures of each track, media
// addresses, the scaling of the 640 x 480 stage to the window, and which
// full screen (loading, title, notice, end) is up.
(function (K) {
  'use strict';
  const C = K.C;
  const $ = K.$;
  const KIND_OF_SLOT = { background: 'bgp', left: 'cha', center: 'cha', right: 'cha' };

  const stage = K.stage = {
    KIND_OF_SLOT,
    // The file each track shows once its running transition ends.
    shown: { background: null, left: null, center: null, right: null },
    blobs: null, // kind/file -> File, when playing from a chosen folder
    blobUrls: new Map(),
  };

  stage.mediaSrc = function (kind, file) {
    if (stage.blobs) {
      const key = kind + '/' + file;
      if (!stage.blobUrls.has(key)) {
        const f = stage.blobs.get(key);
        stage.blobUrls.set(key, f ? URL.createObjectURL(f) : C.mediaUrl(kind, file));
      }
      return stage.blobUrls.get(key);
    }
    return C.mediaUrl(kind, file);
  };

  function makePicture(slot, file) {
    const img = document.createElement('img');
    img.alt = '';
    img.draggable = false;
    img.dataset.file = file;
    img.onerror = function () {
      K.log('picture not shown:', KIND_OF_SLOT[slot] + '/' + file);
      img.style.visibility = 'hidden';
      img.dataset.broken = '1';
    };
    img.src = stage.mediaSrc(KIND_OF_SLOT[slot], file);
    return img;
  }

  // Brings one picture track to its end state with the given transition;
  // returns the promise of a running fade, or null.
  stage.runTrack = function (slot, track, duration) {
    const box = $('slot-' + slot);
    stage.shown[slot] = track.shown;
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
        return K.tween(duration, function (t) {
          img.style.opacity = String(t);
          if (t >= 1) old.forEach(function (o) { o.remove(); });
        }).promise;
      }
      case 'fade-out':
        old.forEach(function (o) { o.dataset.leaving = '1'; });
        return K.tween(duration, function (t) {
          old.forEach(function (o) { o.style.opacity = String(1 - t); });
          if (t >= 1) old.forEach(function (o) { o.remove(); });
        }).promise;
      default:
        return null;
    }
  };

  // The file a track shows on screen, or null (also when it failed to load).
  stage.onScreen = function (slot) {
    const imgs = Array.from($('slot-' + slot).children).filter(function (i) { return !i.dataset.leaving && !i.dataset.broken; });
    return imgs.length ? imgs[imgs.length - 1].dataset.file : null;
  };

  stage.clear = function () {
    K.TRACKS.forEach(function (s) { $('slot-' + s).replaceChildren(); stage.shown[s] = null; });
  };

  stage.setColour = function (css) {
    stage.colour = css;
    K.put($('base'), 'background', css);
  };
  stage.colour = '#000000';

  // The stage scaled to fit the window with 4:3 kept, centred on black, and
  // the menu button and bar placed where they cover least: below the stage
  // when the window has room there, else beside it, else over its top right.
  const ROOM_BELOW = 56;
  const ROOM_BESIDE = 64;
  // The browser's zoom since the page opened. The stage always fills the
  // window, so zooming alone would change nothing on screen; the page text
  // grows with it instead. A zoom changes the device pixels per CSS pixel
  // while the window keeps its size in device pixels (a move to another
  // screen changes both).
  stage.zoom = 1;
  let lastDpr = 0, lastW = 0, lastH = 0;
  function followZoom(w, h) {
    const dpr = window.devicePixelRatio || 1;
    if (lastDpr && dpr !== lastDpr && Math.abs(w * dpr - lastW * lastDpr) <= 2 && Math.abs(h * dpr - lastH * lastDpr) <= 2) {
      stage.zoom = Math.max(1, Math.min(4, stage.zoom * dpr / lastDpr));
    }
    lastDpr = dpr;
    lastW = w;
    lastH = h;
  }
  stage.fit = function () {
    const w = window.innerWidth, h = window.innerHeight;
    const zoom = stage.zoom;
    followZoom(w, h);
    if (stage.zoom !== zoom && K.applyLook) K.applyLook();
    const scale = Math.min(w / 640, h / 480) || 1;
    const el = $('stage');
    const left = Math.round((w - 640 * scale) / 2);
    const top = Math.round((h - 480 * scale) / 2);
    el.style.left = left + 'px';
    el.style.top = top + 'px';
    el.style.transform = 'scale(' + scale + ')';
    el.style.setProperty('--scale', String(scale));
    // A stage drawn small (a phone) lays its screens out in one column.
    el.classList.toggle('narrow', scale < 0.75);
    stage.scale = scale;
    // The window size the layout was done for: a resize is handled once
    // this equals the window's size.
    stage.fittedTo = [w, h];
    const controls = $('controls');
    const bottom = top + Math.round(480 * scale);
    const place = h - bottom >= ROOM_BELOW ? 'below' : left >= ROOM_BESIDE ? 'side' : 'over';
    controls.className = place;
    const s = controls.style;
    s.left = place === 'below' ? '0' : '';
    s.width = place === 'below' ? w + 'px' : '';
    s.top = (place === 'below' ? bottom + 6 : top + 4) + 'px';
    s.right = place === 'below' ? '' : place === 'side' ? '4px' : (w - left - Math.round(640 * scale) + 4) + 'px';
  };
  stage.scale = 1;
  stage.fittedTo = null;

  const SCREENS = ['screen-loading', 'screen-title', 'screen-end', 'screen-notice'];
  stage.showScreen = function (id) {
    SCREENS.forEach(function (s) { $(s).hidden = s !== id; });
  };
})(window.Kpw);
