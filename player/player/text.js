// The text window: its layout, colour and opacity, the lines of the page
// typed character by character, the ▼ / ▽ marker, and hiding the window.
(function (K) {
  'use strict';
  const C = K.C;
  const $ = K.$;
  const text = K.text = {
    visible: false,   // the step shows the window
    hidden: false,    // the reader hid it
    colour: '#FFFFFF',
    opacity: 0.8,
    typing: null,     // the running typing tween
  };

  text.layout = function () {
    const header = K.loader.model.header;
    const w = $('window');
    w.className = header.txtType === 1 ? 'ten' : 'four';
    K.put($('panel'), 'background', text.colour);
    K.put($('panel'), 'opacity', String(text.opacity));
    $('panel').hidden = header.windowCheck;
    const dark = C.textIsDark(text.colour, text.opacity, header.windowCheck);
    $('lines').classList.toggle('light', !dark);
    w.hidden = !text.visible || text.hidden;
    document.body.classList.toggle('window-hidden', text.hidden);
  };
  text.setHidden = function (hidden) {
    text.hidden = hidden;
    if (K.loader.model) text.layout();
  };
  text.removeMarker = function () {
    document.querySelectorAll('#lines .marker').forEach(function (m) { m.remove(); });
    $('marker-free').hidden = true;
  };
  text.showMarker = function (symbol) {
    const lines = $('lines').querySelectorAll('.line');
    if (lines.length && text.visible) {
      const m = document.createElement('span');
      m.className = 'marker';
      m.textContent = symbol;
      lines[lines.length - 1].appendChild(m);
    } else {
      $('marker-free').textContent = symbol;
      $('marker-free').hidden = false;
    }
  };
  text.marker = function () {
    const m = document.querySelector('#lines .marker') || (!$('marker-free').hidden && $('marker-free'));
    return m ? m.textContent : null;
  };
  // The width of a line in the text window's font, in stage pixels. Measured
  // on a canvas, so a step never has to lay the page out to learn it.
  let measure = null;
  function textWidth(t) {
    if (!measure) {
      const cs = getComputedStyle($('lines'));
      measure = document.createElement('canvas').getContext('2d');
      measure.font = cs.fontStyle + ' ' + cs.fontWeight + ' ' + cs.fontSize + ' ' + cs.fontFamily;
    }
    return measure.measureText(t).width;
  }
  // Adds the lines of a section and types them at `delay` ms a character;
  // returns the typing's promise, or null when they show at once.
  text.type = function (lines, delay) {
    const box = $('lines');
    const spans = lines.map(function (t) {
      const div = document.createElement('div');
      div.className = 'line';
      const span = document.createElement('span');
      span.className = 't';
      span.textContent = t;
      div.appendChild(span);
      box.appendChild(div);
      return { div, span, chars: Array.from(t) };
    });
    // Lines come wrapped by the editor; a wider fallback font is squeezed.
    spans.forEach(function (s) {
      const width = textWidth(s.span.textContent);
      if (width > 546) s.div.style.transform = 'scaleX(' + (546 / width).toFixed(4) + ')';
    });
    const total = spans.reduce(function (n, s) { return n + s.chars.length; }, 0);
    if (delay <= 0 || total === 0) return null;
    spans.forEach(function (s) { s.span.textContent = ''; });
    const handle = K.tween(total * delay, function (t) {
      let left = Math.floor(t * total);
      for (const s of spans) {
        const n = Math.min(left, s.chars.length);
        const shown = n === s.chars.length ? s.chars.join('') : s.chars.slice(0, n).join('');
        if (s.span.textContent !== shown) s.span.textContent = shown;
        left -= n;
      }
    });
    text.typing = handle;
    return handle.promise;
  };
  text.lines = function () {
    return Array.from($('lines').querySelectorAll('.line .t')).map(function (s) { return s.textContent; });
  };
  text.clear = function () {
    $('lines').replaceChildren();
    text.removeMarker();
    text.visible = false;
    text.hidden = false;
    text.typing = null;
    $('window').hidden = true;
    document.body.classList.remove('window-hidden');
    $('section-label').hidden = true;
  };
})(window.Kpw);
