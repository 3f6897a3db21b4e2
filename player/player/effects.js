// Screen effects on the stage's effect layer: the cover (panels of colour),
// the pictures' shift, blur and opacity. What each kind draws lives in the
// table of effect_kinds.js; this part keeps the layer and runs the table.
(function (K) {
  'use strict';
  const $ = K.$;
  const KINDS = window.KpwEffectKinds.KINDS;

  // The effect layer when no effect is on the stage.
  function noEffect() { return { cover: 0, coverColour: '#000000', shiftX: 0, shiftY: 0, blur: 0, opacity: 1 }; }
  const effects = K.effects = {
    fx: noEffect(),
    cover: null,  // { kind, colour } left by an "out" effect
    effect: null, // the current step's effect
  };

  function applyFx() {
    const fx = effects.fx;
    const pics = $('pictures');
    K.put(pics, 'transform', fx.shiftX || fx.shiftY ? 'translate(' + fx.shiftX + 'px,' + fx.shiftY + 'px)' : '');
    K.put(pics, 'opacity', fx.opacity === 1 ? '' : String(fx.opacity));
    K.put(pics, 'filter', fx.blur > 0 ? 'url(#kpw-fog)' : '');
  }
  function setBlur(axis, amount) {
    const x = axis === 'vertical' ? 0 : amount;
    const y = axis === 'horizontal' ? 0 : amount;
    const blur = $('kpw-fog-blur');
    if (blur.getAttribute('stdDeviation') !== x + ' ' + y) blur.setAttribute('stdDeviation', x + ' ' + y);
    effects.fx.blur = amount;
  }
  function buildCover(eff, pieces) {
    const cover = $('cover');
    cover.className = eff.direction === 'up' || eff.direction === 'down' ? 'rows' : '';
    const parts = [];
    for (let i = 0; i < pieces; i++) {
      const d = document.createElement('div');
      d.style.background = eff.colour;
      parts.push(d);
    }
    cover.replaceChildren.apply(cover, parts);
    effects.fx.coverColour = eff.colour;
    return parts;
  }
  // The surface a kind draws on.
  function surface() {
    return {
      fx: effects.fx,
      parts: Array.from($('cover').children),
      move: function (x, y) { effects.fx.shiftX = x; effects.fx.shiftY = y; },
      blur: setBlur,
    };
  }
  function draw(d, eff, t, into) {
    KINDS[eff.kind].draw(d, eff, t, into);
    applyFx();
  }
  // Puts the effect at its start: the full cover of an "in", nothing yet of an "out".
  function begin(eff) {
    const kind = KINDS[eff.kind];
    if (kind.pieces) buildCover(eff, kind.pieces);
    const d = surface();
    draw(d, eff, 0, eff.pattern === 'in');
    return d;
  }

  effects.clearCover = function () {
    const cover = $('cover');
    if (cover.firstChild) cover.replaceChildren();
    if (cover.className) cover.className = '';
    effects.fx = noEffect();
    setBlur('both', 0);
    applyFx();
    effects.cover = null;
  };
  // An "in" of a covering kind starts from its full cover, put on before
  // the pictures change underneath.
  effects.coverFor = function (eff) { begin(eff); };
  // Runs the effect over its duration; for an "in" coverFor() came first.
  effects.run = function (eff) {
    const into = eff.pattern === 'in';
    const d = into && KINDS[eff.kind].pattern ? surface() : begin(eff);
    return K.tween(eff.duration, function (t) { draw(d, eff, t, into); }).promise;
  };
  // Once an "out" effect ended: its cover stays while the step is read.
  effects.finished = function (eff) {
    if (eff && eff.covering && eff.pattern === 'out') effects.cover = { kind: eff.kind, colour: eff.colour };
  };
})(window.Kpw);
