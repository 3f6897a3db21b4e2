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

  // The panel as the reader sees it: the author's colour and opacity, or the
  // reader's opacity, or black and opaque with white text for contrast.
  const moreContrast = K.systemWish('(prefers-contrast: more)');
  text.highContrast = function () { return K.settings.contrast || moreContrast.on; };
  text.look = function () {
    const header = K.loader.model.header;
    const s = K.settings;
    if (text.highContrast()) return { colour: '#000000', opacity: 1, panel: true };
    return { colour: text.colour, opacity: s.window >= 0 ? s.window : text.opacity, panel: !header.windowCheck };
  };
  text.layout = function () {
    const header = K.loader.model.header;
    const w = $('window');
    const look = text.look();
    // Text larger than the editor's lays the lines out again inside the
    // window, which grows upwards; at the editor's size a line is kept whole.
    w.className = (header.txtType === 1 ? 'ten' : 'four') + (K.textScale() > 1 ? ' wrap' : '') + (text.highContrast() ? ' contrast' : '');
    K.put($('panel'), 'background', look.colour);
    K.put($('panel'), 'opacity', String(look.opacity));
    $('panel').hidden = !look.panel;
    const dark = C.textIsDark(look.colour, look.opacity, !look.panel);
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
  // The width of a line in the text window's font at the editor's text
  // size, in stage pixels. Measured on a canvas, so a step never has to lay
  // the page out to learn it.
  // The size is taken from ten full-width characters as laid out, which
  // includes a minimum font size the browser enforces (and does not report).
  let measure = null;
  function textWidth(t) {
    if (!measure) {
      const cs = getComputedStyle($('lines'));
      const probe = document.createElement('span');
      probe.textContent = 'あ'.repeat(10);
      probe.style.position = 'absolute';
      probe.style.visibility = 'hidden';
      $('lines').appendChild(probe);
      const em = probe.offsetWidth / 10 || parseFloat(cs.fontSize);
      probe.remove();
      measure = document.createElement('canvas').getContext('2d');
      measure.font = cs.fontStyle + ' ' + cs.fontWeight + ' ' + em / K.textScale() + 'px ' + cs.fontFamily;
    }
    return measure.measureText(t).width;
  }
  text.remeasure = function () { measure = null; };
  // Adds the lines of a section and types them at `delay` ms a character;
  // returns the typing's promise, or null when they show at once.
  text.type = function (lines, delay, read) {
    const box = $('lines');
    const spans = lines.map(function (t) {
      const div = document.createElement('div');
      div.className = read ? 'line read' : 'line';
      const span = document.createElement('span');
      span.className = 't';
      span.textContent = t;
      div.appendChild(span);
      box.appendChild(div);
      return { div, span, chars: Array.from(t) };
    });
    // Lines come wrapped by the editor; a wider fallback font (or a larger
    // minimum font size) is squeezed, at the editor's text size.
    if (K.textScale() <= 1) {
      spans.forEach(function (s) {
        const width = textWidth(s.span.textContent) * K.textScale();
        if (width > 546) s.div.style.transform = 'scaleX(' + (546 / width).toFixed(4) + ')';
      });
    }
    // Only larger text can run past the window's height (reading the
    // height lays the page out at once).
    if (K.textScale() > 1) box.scrollTop = box.scrollHeight;
    const total = spans.reduce(function (n, s) { return n + s.chars.length; }, 0);
    if (delay <= 0 || total === 0) return null;
    // The first character is there at once, so the frame after the
    // reader's input already shows the new text beginning.
    function show(t) {
      let left = Math.min(total, Math.floor(t * total) + 1);
      for (const s of spans) {
        const n = Math.min(left, s.chars.length);
        const shown = n === s.chars.length ? s.chars.join('') : s.chars.slice(0, n).join('');
        if (s.span.textContent !== shown) s.span.textContent = shown;
        left -= n;
      }
    }
    show(0);
    const handle = K.tween(total * delay, show);
    text.typing = handle;
    return handle.promise;
  };
  // A screen reader hears each section once it is complete, as a whole;
  // with 読み上げ the page speaks it too, in a Japanese voice where there is one.
  text.announce = function (lines) {
    const said = lines.join('\n').trim();
    if (!said) return;
    const p = document.createElement('p');
    p.textContent = said;
    $('story-live').replaceChildren(p);
    const synth = window.speechSynthesis;
    if (!K.settings.speak || !synth || typeof SpeechSynthesisUtterance === 'undefined') return;
    const utterance = new SpeechSynthesisUtterance(said);
    utterance.lang = 'ja-JP';
    const voice = (synth.getVoices() || []).find(function (v) { return /^ja\b/i.test(v.lang); });
    try { if (voice) utterance.voice = voice; } catch (e) { K.log('voice not chosen:', e.message); }
    synth.cancel();
    synth.speak(utterance);
    spoken = true;
  };
  // The speech service is touched only once the page has spoken.
  let spoken = false;
  text.stopSpeaking = function () {
    if (!spoken) return;
    spoken = false;
    const synth = window.speechSynthesis;
    if (synth && (synth.speaking || synth.pending)) synth.cancel();
  };
  text.lines = function () {
    return Array.from($('lines').querySelectorAll('.line .t')).map(function (s) { return s.textContent; });
  };
  text.clear = function () {
    $('lines').replaceChildren();
    $('story-live').replaceChildren();
    text.stopSpeaking();
    text.removeMarker();
    text.visible = false;
    text.hidden = false;
    text.typing = null;
    $('window').hidden = true;
    document.body.classList.remove('window-hidden');
    $('section-label').hidden = true;
  };
})(window.Kpw);
