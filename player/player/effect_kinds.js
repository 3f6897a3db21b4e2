// Every screen effect kind in one table: its code in the published rows,
// what the row's pattern, type and colour mean for it, and how the page
// draws it at a point of its run. core.js reads the codes and parameters,
// the page's effects.js the drawing, so a new kind is one entry here.
// Loaded as a classic script by kpw.html (as window.KpwEffectKinds) and by
// Node through require().
(function (root, factory) {
  const api = factory();
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.KpwEffectKinds = api;
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict';

  // What the row's type code means, and the value of an empty or unknown code.
  const ARROWS = { param: 'direction', values: { 1: 'up', 2: 'down', 3: 'right', 4: 'left' }, fallback: 'right' };
  const FOG_AXES = { param: 'axis', values: { 1: 'vertical', 2: 'horizontal', 3: 'both' }, fallback: 'both' };
  const SHAKE_AXES = { param: 'axis', values: { 1: 'vertical', 2: 'horizontal' }, fallback: 'horizontal' };

  // Curtain and slice: a closing panel grows moving in `dir`; an opening one
  // has its edge moving in `dir`. `t` runs 0 to 1.
  function insetFor(dir, closing, t) {
    const a = ((closing ? 1 - t : t) * 100).toFixed(2) + '%';
    const sides = ['0', '0', '0', '0']; // top right bottom left
    const idx = closing ? { right: 1, left: 3, down: 2, up: 0 }[dir] : { right: 3, left: 1, down: 0, up: 2 }[dir];
    sides[idx] = a === '0.00%' ? '0' : a;
    return 'inset(' + sides.join(' ') + ')';
  }
  function drawPanels(d, eff, t, into) {
    const clip = insetFor(eff.direction, !into, t);
    d.parts.forEach(function (p) { p.style.clipPath = clip; });
    d.fx.cover = into ? 1 - t : t;
  }

  // Each kind: `code` in the row's `e`; `pattern` when it takes イン/アウト
  // (such a kind covers the stage after an アウト); `type` the meaning of
  // `et`; `colour` when it uses `ec`; `pieces` the panels of its cover.
  // `draw(d, eff, t, into)` shows the kind at `t` (0 to 1) of its run on the
  // drawing surface `d` ({fx, parts, move, blur}); for an イン, t = 0 is the
  // full cover it starts from.
  const KINDS = {
    fade: {
      code: '1', pattern: true, type: null, colour: true, pieces: 1,
      draw: function (d, eff, t, into) {
        const v = into ? 1 - t : t;
        d.parts.forEach(function (p) { p.style.opacity = String(v); });
        d.fx.cover = v;
      },
    },
    scroll: {
      code: '2', pattern: true, type: ARROWS, colour: false, pieces: 0,
      draw: function (d, eff, t, into) {
        const far = into ? -(1 - t) : t; // an entering picture starts on the side it comes from
        const sign = { right: [1, 0], left: [-1, 0], down: [0, 1], up: [0, -1] }[eff.direction];
        d.move(Math.round(sign[0] * 640 * far) || 0, Math.round(sign[1] * 480 * far) || 0);
      },
    },
    fog: {
      code: '3', pattern: true, type: FOG_AXES, colour: false, pieces: 0,
      draw: function (d, eff, t, into) {
        const v = into ? 1 - t : t;
        d.blur(eff.axis, 20 * v);
        d.fx.opacity = 1 - v;
      },
    },
    curtain: { code: '4', pattern: true, type: ARROWS, colour: true, pieces: 1, draw: drawPanels },
    shake: {
      code: '5', pattern: false, type: SHAKE_AXES, colour: false, pieces: 0,
      draw: function (d, eff, t) {
        const amp = t >= 1 ? 0 : 8 * (1 - t) * Math.sin(t * eff.duration / 25 * Math.PI);
        d.move(eff.axis === 'horizontal' ? Math.round(amp) : 0, eff.axis === 'vertical' ? Math.round(amp) : 0);
      },
    },
    wait: { code: '6', pattern: false, type: null, colour: false, pieces: 0, draw: function () {} },
    slice: { code: '7', pattern: true, type: ARROWS, colour: true, pieces: 16, draw: drawPanels },
  };

  const BY_CODE = {};
  for (const name of Object.keys(KINDS)) {
    KINDS[name].name = name;
    BY_CODE[KINDS[name].code] = KINDS[name];
  }

  return { KINDS, BY_CODE, insetFor };
});
