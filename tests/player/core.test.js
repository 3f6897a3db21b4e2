// Unit tests of the player's pure logic (player/player/core.js).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const C = require('../../player/player/core.js');

const FIXTURES = path.join(__dirname, '..', 'fixtures', 'publish');

// A page element in the published form; `t` adds the text part.
function element(attrs, t) {
  const v = Object.assign({ p: '', pa: '', m: '', ma: '', se: '', e: '', ep: '', et: '', eb: '0', ec: '0x000000',
    cl: '', cla: '', cc: '', cca: '', cr: '', cra: '', sc: '0x000000', cs: '1', ms: '1', cp: '1', sp: '0',
    wc: '0xFFFFFF', wa: '80', ts: '15', as: '30', aw: '50' }, attrs);
  let line = '<data p="' + v.p;
  for (let i = 1; i < C.ROW_NAMES.length; i++) line += '"' + C.ROW_NAMES[i] + '="' + v[C.ROW_NAMES[i]];
  line += '"';
  if (!t) return line + ' />';
  return line + ' ' + t.map((s, k) => 't' + (k + 1) + '="' + s + '"').join('') + 'tl="' + t.length + '" />';
}
function dataText(rows, header) {
  const h = Object.assign({ materialCount: '0', loadCheck: '0', txtType: '0', windowCheck: '', dataCount: String(rows.length) }, header);
  const first = '<data materialCount="' + h.materialCount + '"loadCheck="' + h.loadCheck + '"txtType="' + h.txtType +
    '"windowCheck="' + h.windowCheck + '"dataCount="' + h.dataCount + '" />';
  return [first].concat(rows).map((l) => l + '\r\n').join('');
}
function list(kind, files) {
  if (!files.length) return '<data cnt="0" />';
  return files.map((f, i) => '<data ' + kind + '="' + f + '"' + (i === 0 ? 'cnt="' + files.length + '"' : '') + ' />\r\n').join('');
}
function model(rows, lists, header) {
  const l = Object.assign({ bgp: [], bgm: [], cha: [], se: [] }, lists);
  return C.buildModel({ 'data.xml': dataText(rows, header), 'bgp.xml': list('bgp', l.bgp), 'bgm.xml': list('bgm', l.bgm),
    'cha.xml': list('cha', l.cha), 'se.xml': list('se', l.se) });
}

test('every golden published scenario parses completely', () => {
  const names = fs.readdirSync(FIXTURES).filter((n) => fs.existsSync(path.join(FIXTURES, n, 'expected')));
  assert.ok(names.includes('start-page'));
  for (const name of names) {
    const dir = path.join(FIXTURES, name, 'expected');
    const texts = {};
    for (const f of ['data.xml', 'bgp.xml', 'bgm.xml', 'cha.xml', 'se.xml']) texts[f] = C.decodeShiftJis(fs.readFileSync(path.join(dir, f)));
    const m = C.buildModel(texts);
    assert.deepEqual(m.problems, [], name);
    assert.equal(m.rows.length, m.header.dataCount, name);
    for (const row of m.rows) assert.match(row.cp, /^\d+$/, name);
  }
});

test('page elements: values, text lines and literal characters', () => {
  const cases = [
    { line: element({ p: 'bgp1', pa: '3', cs: '2', ms: '2', sp: '30' }), want: { p: 'bgp1', pa: '3', cs: '2', sp: '30', lines: [] } },
    { line: element({}, ['say "hi" & <b>', '', 'end']), want: { lines: ['say "hi" & <b>', '', 'end'] } },
    { line: element({ aw: '7' }).replace(' />', ' tl="0" />'), want: { aw: '7', lines: [] } },
    // A name holding the next attribute's opening: the leftmost match is taken.
    { line: element({ p: 'a"pa="x' }), want: { p: 'a', pa: 'x"pa="' } },
    // Text that holds the next line's opening is split at the first one.
    { line: element({}, ['one"t2="two', 'three']), want: { lines: ['one', 'two"t2="three'] } },
    { line: element({}, ['行"末"']), want: { lines: ['行"末"'] } },
    // Text that looks like the end of the line is still text.
    { line: element({}, ['a tl="1" />', 'b']), want: { lines: ['a tl="1" />', 'b'] } },
    { line: element({ ts: '-3' }, Array.from({ length: 12 }, (_, i) => 'L' + (i + 1))), want: { ts: '-3', lines: Array.from({ length: 12 }, (_, i) => 'L' + (i + 1)) } },
  ];
  for (const { line, want } of cases) {
    const row = C.parseRow(line);
    assert.ok(row, line);
    for (const [k, v] of Object.entries(want)) assert.deepEqual(row[k], v, line + ' ' + k);
  }
});

test('malformed page elements are refused, not half read', () => {
  const good = element({ p: 'bgp1' }, ['a', 'b']);
  const cases = [
    '',
    '<data materialCount="0" />',
    good.replace('"ma="', '"mx="'),               // an attribute missing
    good.replace(' />', '>'),                       // no closing
    good.replace('tl="2"', 'tl="3"'),               // fewer lines than tl says
    good.replace('tl="2" />', ' />'),               // text without tl
    element({}).replace('aw="50"', 'aw="5x"'),      // aw not digits
    element({}).replace(' />', ' tl="0"  />'),
    element({}).replace(' />', ' junk tl="0" />'),
    element({}).replace(' />', ' tl="" />'),
    good.replace('t2="', 't3="'),                   // lines out of order
  ];
  for (const line of cases) assert.equal(C.parseRow(line), null, JSON.stringify(line));
});

test('a scenario with bad lines keeps the good rows and reports the rest', () => {
  const text = dataText([element({ cp: '1' }, ['a']), 'garbage', element({ cp: '2', wa: 'x', sc: 'red' }, ['b'])], { dataCount: '3' });
  const d = C.parseData(text);
  assert.deepEqual(d.rows.map((r) => r.lines[0]), ['a', 'b']);
  assert.equal(d.rows[1].n.wa, 80);
  assert.equal(d.rows[1].colour.sc, '#000000');
  assert.equal(d.problems.length, 4, d.problems.join('\n')); // garbage, wa, sc, dataCount
  assert.equal(C.parseData('nonsense\r\n').header.txtType, 0);
});

test('rows of a whole scenario read the same as each line alone', () => {
  const lines = [element({ p: 'bgp1', cp: '1', eb: '12' }, ['a', 'b']), element({ p: 'bgp22', cp: '1', cs: '2', ms: '2', sp: '10' }),
    element({ m: 'bgm3', cp: '2', wc: '0x123456' }, ['c'])];
  const rows = C.parseData(dataText(lines)).rows;
  lines.forEach((line, i) => {
    const alone = C.parseRow(line);
    for (const k of C.ROW_NAMES.concat(['lines', 'n', 'colour'])) assert.deepEqual(rows[i][k], alone[k], i + ' ' + k);
  });
});

test('a scenario read a part at a time ends as one read at once', () => {
  const rows = [element({ cp: '1' }, ['a']), 'garbage', element({ cp: '1', cs: '2', ms: '2', wa: 'x' }), element({ cp: '2' }, ['b'])];
  const texts = { 'data.xml': dataText(rows, { dataCount: '9' }), 'bgp.xml': list('bgp', []), 'bgm.xml': list('bgm', []),
    'cha.xml': list('cha', []), 'se.xml': list('se', []) };
  const whole = C.buildModel(texts);
  const reader = C.modelReader(texts);
  const parts = [];
  while (!reader.read(1)) parts.push(reader.model.rows.length);
  assert.deepEqual(parts, [1, 1, 2]);
  assert.equal(reader.read(1), true, 'stays read');
  assert.deepEqual(reader.model.rows.map((r) => [r.cp, r.cs, r.lines]), whole.rows.map((r) => [r.cp, r.cs, r.lines]));
  assert.deepEqual(reader.model.problems, whole.problems);
  assert.equal(whole.problems.length, 3, whole.problems.join('\n')); // garbage, wa, dataCount
});

test('lines end with CR LF or LF, the last one with or without', () => {
  const crlf = dataText([element({ cp: '1' }, ['a']), element({ cp: '2' }, ['b'])]);
  for (const text of [crlf, crlf.replace(/\r\n/g, '\n'), crlf.slice(0, -2), crlf.replace('\r\n', '\n')]) {
    const d = C.parseData(text);
    assert.deepEqual([d.rows.map((r) => r.lines[0]), d.problems], [['a', 'b'], []], JSON.stringify(text.slice(-12)));
  }
  const gap = C.parseData(crlf.replace('\r\n<data p=', '\r\n\r\n<data p='));
  assert.deepEqual(gap.rows.length, 2);
  assert.ok(gap.problems.includes('line 2 skipped: not a page element'), gap.problems.join('\n'));
});

test('numbers are clamped and colours become CSS', () => {
  const row = C.parseData(dataText([element({ eb: '250', wa: '-5', ts: '', ec: '0xff0000', wc: '0x00FF00' })])).rows[0];
  assert.deepEqual([row.n.eb, row.n.wa, row.n.ts], [100, 0, 30]);
  assert.deepEqual([row.colour.ec, row.colour.wc], ['#FF0000', '#00FF00']);
});

test('header values', () => {
  const h = C.parseHeader('<data materialCount="9"loadCheck="1"txtType="1"windowCheck="1"dataCount="12" />');
  assert.deepEqual(h, { materialCount: 9, loadCheck: '1', txtType: 1, windowCheck: true, dataCount: 12 });
  assert.equal(C.parseHeader('<data materialCount="9"loadCheck="1"txtType="1"windowCheck="1"dataCount="12" / >'), null);
});

test('material lists', () => {
  const cases = [
    { text: '<data cnt="0" />', files: [] },
    { text: '<data bgp="sky.jpg"cnt="1" />\r\n', files: ['sky.jpg'] },
    { text: '<data bgp="a"b.png"cnt="2" />\r\n<data bgp="c #1.png" />\r\n', files: ['a"b.png', 'c #1.png'] },
    // An unreadable line keeps the positions of the lines after it.
    { text: '<data bgp="a.png"cnt="3" />\r\nnonsense\r\n<data bgp="c.png" />\r\n', files: ['a.png', null, 'c.png'], problems: 1 },
    { text: '<data bgp="a.png"cnt="2" />\r\n', files: ['a.png'], problems: 1 },
  ];
  for (const c of cases) {
    const got = C.parseMaterialList(c.text, 'bgp');
    assert.deepEqual(got.files, c.files, c.text);
    assert.equal(got.problems.length, c.problems || 0, c.text);
  }
});

test('material ids resolve to list lines', () => {
  const files = ['one.png', 'two.png'];
  const cases = [['bgp1', 'one.png'], ['bgp2', 'two.png'], ['bgp3', null], ['bgp0', null], ['bgp01', null],
    ['bell', null], ['', null], ['bgm1', null], ['bgp1 ', null], [undefined, null]];
  for (const [id, want] of cases) assert.equal(C.resolveId(id, 'bgp', files), want, String(id));
});

test('picture track: end state and transition from what was shown', () => {
  // [shown before, action, row material, shown after, transition]
  const cases = [
    [null, '1', 'a', 'a', 'fade-in'],
    ['b', '1', 'a', 'a', 'fade-in'],          // crossfade
    ['a', '1', 'a', 'a', 'none'],             // fade-in of what is shown
    [null, '3', 'a', 'a', 'cut-in'],
    ['a', '2', 'a', null, 'fade-out'],
    ['a', '2', 'b', null, 'fade-out'],        // the shown picture leaves, whatever the row names
    [null, '2', 'a', null, 'none'],
    ['a', '4', '', null, 'cut-out'],
    ['a', '', 'a', 'a', 'none'],              // keep
    [null, '', 'a', 'a', 'cut-in'],           // after a load or skip
    ['a', '', 'b', 'b', 'cut-in'],
    ['a', '', null, null, 'cut-out'],
    ['a', '9', 'a', 'a', 'none'],             // unknown code as empty
    ['a', '1', null, null, 'cut-out'],        // fade-in of nothing
  ];
  for (const [shown, action, file, after, transition] of cases) {
    assert.deepEqual(C.pictureTrack(shown, action, file), { shown: after, transition }, JSON.stringify([shown, action, file]));
  }
});

test('music track: no restart of the playing tune', () => {
  const cases = [
    [null, '1', 'x', 'x', 'fade-in'],
    ['x', '1', 'x', 'x', 'none'],
    ['y', '1', 'x', 'x', 'fade-in'],
    [null, '3', 'x', 'x', 'start'],
    ['x', '3', 'x', 'x', 'none'],
    ['x', '2', 'x', null, 'fade-out'],
    [null, '2', 'x', null, 'none'],
    ['x', '4', 'x', null, 'stop'],
    ['x', '', 'x', 'x', 'none'],
    [null, '', 'x', 'x', 'start'],
    ['y', '', 'x', 'x', 'start'],
    ['x', '', null, null, 'stop'],
  ];
  for (const [playing, action, file, tune, op] of cases) {
    assert.deepEqual(C.musicTrack(playing, action, file), { tune, op }, JSON.stringify([playing, action, file]));
  }
});

test('rows to end state of every track, played in order', () => {
  const lists = { bgp: ['room.jpg', 'sky.jpg'], bgm: ['theme.mp3'], cha: ['a.png', 'b.png'], se: ['bell.mp3'] };
  const rows = [
    element({ p: 'bgp1', pa: '1', m: 'bgm1', ma: '1', cl: 'cha1', cla: '3', cp: '1' }, ['x']),
    element({ p: 'bgp1', m: 'bgm1', cl: 'cha2', cla: '1', cr: 'cha1', cra: '3', cp: '2', se: 'se1' }, ['y']),
    element({ p: 'bgp2', pa: '3', m: 'bgm1', ma: '2', cl: 'cha2', cla: '2', cr: 'cha1', cp: '3' }, ['z']),
    element({ p: 'missing', pa: '3', cc: 'cha9', cca: '3', cp: '4' }, ['w']),
  ];
  const m = model(rows, lists);
  const want = [
    { background: 'room.jpg', left: 'a.png', center: null, right: null, bgm: 'theme.mp3' },
    { background: 'room.jpg', left: 'b.png', center: null, right: 'a.png', bgm: 'theme.mp3' },
    { background: 'sky.jpg', left: null, center: null, right: 'a.png', bgm: null },
    { background: null, left: null, center: null, right: null, bgm: null },
  ];
  let before = { background: null, left: null, center: null, right: null, bgm: null };
  const transitions = [];
  m.rows.forEach((row, i) => {
    const plan = C.planStep(m, i, before);
    const after = { background: plan.tracks.background.shown, left: plan.tracks.left.shown,
      center: plan.tracks.center.shown, right: plan.tracks.right.shown, bgm: plan.music.tune };
    assert.deepEqual(after, want[i], 'row ' + i);
    // The end state does not depend on the rows before.
    const end = C.endState(m, i);
    assert.deepEqual({ background: end.background, left: end.left, center: end.center, right: end.right, bgm: end.bgm }, want[i]);
    transitions.push([plan.tracks.background.transition, plan.tracks.left.transition, plan.tracks.right.transition, plan.music.op]);
    before = after;
  });
  assert.deepEqual(transitions, [
    ['fade-in', 'cut-in', 'none', 'fade-in'],
    ['none', 'fade-in', 'cut-in', 'none'],
    ['cut-in', 'fade-out', 'none', 'fade-out'],
    ['cut-out', 'none', 'cut-out', 'none'],
  ]);
  assert.equal(C.planStep(m, 1, before).se, 'bell.mp3');
  assert.equal(C.planStep(m, 0, before).se, null);
});

test('durations and window values of a step', () => {
  const rows = [element({ as: '50', aw: '40', ts: '20', wa: '60', wc: '0x112233', p: 'bgp1', pa: '3' }, ['a'])];
  const four = C.planStep(model(rows, { bgp: ['a.jpg'] }), 0, {});
  assert.deepEqual([four.pictureFade, four.musicFade, four.charDelay, four.actionWait, four.windowOpacity, four.windowColour],
    [1000, 2000, 20, 0, 0.6, '#112233']);
  const ten = C.planStep(model(rows, { bgp: ['a.jpg'] }, { txtType: '1' }), 0, {});
  assert.equal(ten.actionWait, 400);
  const unchanged = C.planStep(model(rows, { bgp: ['a.jpg'] }, { txtType: '1' }), 0, { background: 'a.jpg' });
  assert.equal(unchanged.actionWait, 0);
  const uncoloured = C.planStep(model(rows, {}, { windowCheck: '1' }), 0, {});
  assert.equal(uncoloured.windowOpacity, 0);
});

test('section reveal by section points', () => {
  // [sp, section, line count, from, to]
  const cases = [
    ['360', 1, 7, 0, 3], ['360', 2, 7, 3, 6], ['360', 3, 7, 6, 7],
    ['20', 1, 3, 0, 2], ['20', 2, 3, 2, 3],
    ['0', 1, 4, 0, 4],
    ['90', 1, 3, 0, 3], ['90', 2, 3, 3, 3],   // beyond the text: clamped, empty range
    ['3', 2, 5, 3, 5],                         // missing character: to the end
    ['520', 2, 6, 5, 5],                       // descending point: empty range
    ['', 1, 2, 0, 2],
  ];
  for (const [sp, s, n, from, to] of cases) {
    const lines = Array.from({ length: n }, (_, i) => 'L' + (i + 1));
    const rows = [];
    for (let k = 1; k <= s; k++) rows.push(element({ cs: String(k), sp, ms: String(s) }, k === 1 ? lines : null));
    const got = C.sectionLines(model(rows).rows, s - 1);
    assert.deepEqual([got.from, got.to], [from, to], JSON.stringify([sp, s, n]));
  }
});

test('a section row without its page shows no text', () => {
  const rows = [element({ cp: '1' }, ['a']), element({ cp: '2', cs: '2', sp: '10' })];
  const m = model(rows);
  assert.deepEqual(C.sectionLines(m.rows, 1).lines, []);
  assert.equal(C.planStep(m, 1, {}).newPage, true);
  assert.equal(C.planStep(m, 1, {}).windowVisible, false);
});

test('markers: a continued page gets the section marker', () => {
  const rows = [element({ cp: '1', sp: '10', ms: '2' }, ['a', 'b']), element({ cp: '1', cs: '2', sp: '10', ms: '2' }), element({ cp: '2' }, ['c'])];
  const m = model(rows);
  assert.deepEqual(m.rows.map((_, i) => C.planStep(m, i, {}).marker), ['▽', '▼', '▼']);
});

test('the setup row of a start-page publish', () => {
  const setup = element({ cp: '3', e: '6', eb: '1', p: 'bgp1', pa: '3' }).replace(' />', ' tl="0" />');
  const cases = [
    { rows: [setup, element({ cp: '3' }, ['a'])], want: true },
    { rows: [setup, element({ cp: '4' }, ['a'])], want: false },
    { rows: [element({ cp: '3', e: '6', eb: '1' }, ['text']), element({ cp: '3' }, ['a'])], want: false },
    { rows: [element({ cp: '3', e: '5' }), element({ cp: '3' }, ['a'])], want: false },
    { rows: [setup], want: false },
  ];
  for (const { rows, want } of cases) assert.equal(C.isSetupRow(model(rows).rows, 0), want, rows[0]);
  assert.equal(C.isSetupRow(model(cases[0].rows).rows, 1), false);

  const dir = path.join(FIXTURES, 'start-page', 'expected');
  const texts = {};
  for (const f of ['data.xml', 'bgp.xml', 'bgm.xml', 'cha.xml', 'se.xml']) texts[f] = C.decodeShiftJis(fs.readFileSync(path.join(dir, f)));
  const m = C.buildModel(texts);
  assert.equal(C.planStep(m, 0, {}).setup, true);
  assert.equal(C.planStep(m, 1, {}).setup, false);
});

test('effects: kinds, defaults and colours', () => {
  // [e, ep, et, eb, ec] -> expected
  const cases = [
    [['1', '2', '', '5', '0xFF0000'], { kind: 'fade', pattern: 'out', duration: 500, colour: '#FF0000', covering: true }],
    [['1', '', '', '0', '0xFFFFFF'], { kind: 'fade', pattern: 'in', duration: 0, colour: '#FFFFFF' }],
    [['2', '1', '4', '10', '0xFF0000'], { kind: 'scroll', direction: 'left', colour: '#000000' }],
    [['2', '1', '', '10', '0x000000'], { kind: 'scroll', direction: 'right' }],
    [['3', '2', '1', '10', '0x000000'], { kind: 'fog', axis: 'vertical', pattern: 'out' }],
    [['3', '1', '', '10', '0x000000'], { kind: 'fog', axis: 'both' }],
    [['4', '2', '2', '10', '0x00FF00'], { kind: 'curtain', direction: 'down', colour: '#00FF00' }],
    [['5', '', '1', '10', '0x000000'], { kind: 'shake', axis: 'vertical', pattern: null, covering: false }],
    [['5', '', '', '10', '0x000000'], { kind: 'shake', axis: 'horizontal' }],
    [['6', '', '', '1', '0x000000'], { kind: 'wait', duration: 100, pattern: null }],
    [['7', '1', '1', '10', '0x0000FF'], { kind: 'slice', direction: 'up', colour: '#0000FF', pattern: 'in' }],
  ];
  for (const [[e, ep, et, eb, ec], want] of cases) {
    const row = C.parseData(dataText([element({ e, ep, et, eb, ec })])).rows[0];
    const got = C.effectOf(row);
    for (const [k, v] of Object.entries(want)) assert.equal(got[k], v, JSON.stringify([e, ep, et, k]));
  }
  for (const e of ['', '0', '8', 'x']) assert.equal(C.effectOf(C.parseData(dataText([element({ e })])).rows[0]), null, e);
  const out = C.endState(model([element({ e: '4', ep: '2' }, ['a'])]), 0);
  assert.equal(out.covered, true);
  assert.equal(C.endState(model([element({ e: '4', ep: '1' }, ['a'])]), 0).covered, false);
  // What the cover of an "out" is, for the save thumbnails.
  const covers = [
    [{ e: '4', ep: '2', ec: '0x00FF00' }, { kind: 'curtain', colour: '#00FF00' }],
    [{ e: '1', ep: '2', ec: '0xFF0000' }, { kind: 'fade', colour: '#FF0000' }],
    [{ e: '2', ep: '2', ec: '0xFF0000' }, { kind: 'scroll', colour: null }],
    [{ e: '3', ep: '1' }, null],
    [{ e: '5' }, null],
  ];
  for (const [attrs, want] of covers) assert.deepEqual(C.endState(model([element(attrs, ['a'])]), 0).cover, want, JSON.stringify(attrs));
});

test('every effect kind in the table has a code of its own and a drawing', () => {
  const codes = Object.values(C.EFFECTS.KINDS).map((k) => k.code);
  assert.equal(new Set(codes).size, codes.length);
  for (const kind of Object.values(C.EFFECTS.KINDS)) {
    assert.equal(typeof kind.draw, 'function', kind.name);
    assert.equal(C.EFFECTS.BY_CODE[kind.code], kind);
    // A kind with a colour covers the stage with panels of it.
    if (kind.colour) assert.ok(kind.pieces > 0, kind.name);
  }
});

test('only the materials the rows use are loaded, each once', () => {
  const lists = { bgp: ['a.jpg', 'b.jpg', 'unused.jpg'], bgm: ['m.mp3'], cha: ['c.png', 'c.png'], se: ['s.mp3', 'never.mp3'] };
  const rows = [
    element({ p: 'bgp1', cl: 'cha1', cr: 'cha2', se: 'se1' }, ['a']),
    element({ p: 'bgp2', m: 'bgm1', cc: 'cha1', se: 'bell' }, ['b']),
    element({ p: 'bgp1', pa: '2', cl: 'cha7' }, ['c']),
  ];
  assert.deepEqual(C.referencedMaterials(model(rows, lists)).map((r) => r.kind + '/' + r.file),
    ['bgp/a.jpg', 'cha/c.png', 'se/s.mp3', 'bgp/b.jpg', 'bgm/m.mp3']);
});

test('loading order: the first page first, then the rest in story order; a step waits for the pictures it brings in', () => {
  const lists = { bgp: ['a.jpg', 'b.jpg'], bgm: ['m.mp3'], cha: ['c.png', 'd.png'], se: [] };
  const rows = [
    element({ cp: '1', p: 'bgp2', e: '6' }),                                   // a start-page setup row
    element({ cp: '1', p: 'bgp2', cl: 'cha2', m: 'bgm1' }, ['a']),
    element({ cp: '1', cs: '2', ms: '2', p: 'bgp2', cl: 'cha2' }),
    element({ cp: '2', p: 'bgp1', cr: 'cha1' }, ['b']),
    element({ cp: '3', p: 'bgp2', cr: 'cha1', cl: 'cha2', cla: '2' }, ['c']),
  ];
  const m = model(rows, lists);
  const keys = (refs) => refs.map((r) => r.key);
  assert.equal(C.firstPageEnd(m.rows), 3);
  assert.deepEqual(keys(C.referencedMaterials(m, 0, C.firstPageEnd(m.rows))), ['bgp/b.jpg', 'cha/d.png', 'bgm/m.mp3']);
  assert.deepEqual(keys(C.referencedMaterials(m)), ['bgp/b.jpg', 'cha/d.png', 'bgm/m.mp3', 'bgp/a.jpg', 'cha/c.png']);
  assert.deepEqual(C.firstPageEnd([]), 0);
  // What each step waits for, from the stage before it: only pictures it
  // brings in (a kept or leaving picture, music and sounds never wait).
  const empty = { background: null, left: null, center: null, right: null, bgm: null };
  const plan1 = C.planStep(m, 1, empty);
  assert.deepEqual(C.picturesOfStep(plan1), ['bgp/b.jpg', 'cha/d.png']);
  const after1 = { background: 'b.jpg', left: 'd.png', center: null, right: null, bgm: 'm.mp3' };
  assert.deepEqual(C.picturesOfStep(C.planStep(m, 2, after1)), []);
  assert.deepEqual(C.picturesOfStep(C.planStep(m, 4, { background: 'a.jpg', left: null, center: null, right: 'c.png', bgm: null })), ['bgp/b.jpg']);
});

test('media URLs escape characters that mean something in URLs', () => {
  assert.equal(C.mediaUrl('bgp', 'a #1%?&.png'), 'bgp/a%20%231%25%3F%26.png');
});

test('save slots find their row after a re-publish', () => {
  const rows = model([
    element({ cp: '1' }, ['a']),
    element({ cp: '2', ms: '3', sp: '120' }, ['b', 'c']),
    element({ cp: '2', cs: '2', ms: '3', sp: '120' }),
    element({ cp: '2', cs: '3', ms: '3', sp: '120' }),
    element({ cp: '4' }, ['d']),
  ]).rows;
  const cases = [
    [{ row: 2, cp: 2, cs: 2 }, 2],   // unchanged
    [{ row: 0, cp: 2, cs: 3 }, 3],   // rows moved: found by page and section
    [{ row: 9, cp: 2, cs: 5 }, 1],   // section gone: start of the page
    [{ row: 1, cp: 3, cs: 1 }, 1],   // page gone: the nearest earlier page
    [{ row: 4, cp: 0, cs: 1 }, 0],
    [{ row: -1, cp: 4, cs: 1 }, 4],
    [{ row: 'x', cp: 4, cs: 1 }, 4],
  ];
  for (const [slot, want] of cases) assert.equal(C.resolveSave(rows, slot), want, JSON.stringify(slot));
  assert.equal(C.resolveSave([], { row: 0, cp: 1, cs: 1 }), -1);
});

test('storage keys are kept apart per folder', () => {
  assert.notEqual(C.storageKey(C.folderOf('/games/a/kpw.html'), 'saves'), C.storageKey(C.folderOf('/games/b/kpw.html'), 'saves'));
  assert.equal(C.folderOf('/games/a/kpw.html'), '/games/a/');
});

test('read marks of two tabs are merged, to the story\'s length', () => {
  for (const [mine, theirs, rows, want] of [
    ['1100', '0011', 4, '1111'],
    ['10', null, 4, '1000'],       // nothing stored yet
    ['', '1x1', 3, '101'],         // a damaged stored value marks only its '1's
    ['111111', '1', 3, '111'],     // re-published shorter
  ]) assert.equal(C.mergeRead(mine, theirs, rows), want, JSON.stringify([mine, theirs]));
});

test('text colour follows the window panel', () => {
  const cases = [['#FFFFFF', 0.8, false, true], ['#FFFFFF', 0.3, false, false], ['#000080', 0.8, false, false],
    ['#FFFF00', 1, false, true], ['#FFFFFF', 1, true, false]];
  for (const [colour, opacity, none, dark] of cases) assert.equal(C.textIsDark(colour, opacity, none), dark, colour + opacity);
});

test('base64 bytes decode as Shift-JIS', () => {
  const bytes = Buffer.from([0x88, 0xea, 0x8d, 0x73, 0x96, 0xda, 0x0d, 0x0a]); // 一行目 CR LF
  assert.equal(C.decodeShiftJis(C.base64ToBytes(bytes.toString('base64'))), '一行目\r\n');
});

test('names that match no material are reported once each', () => {
  const m = model([element({ p: 'bell', cl: 'cha3' }, ['a']), element({ p: 'bell', m: 'bgm1', se: 'se1' }, ['b'])],
    { cha: ['a.png'], se: ['s.mp3'] });
  assert.deepEqual(C.unresolvedIds(m), ['row 1: p="bell" names no material', 'row 1: cl="cha3" names no material',
    'row 2: m="bgm1" names no material']);
});

test('exported saves read back; foreign or broken entries are left out', () => {
  const mine = { auto: { row: 3, cp: 2, cs: 1, first: '一行目', date: '2026-01-01T00:00:00.000Z' } };
  const text = C.savesFile('/games/a/', mine);
  assert.deepEqual(C.mergeSaves({}, text), { saves: mine, taken: 1 });
  const other = JSON.stringify({ kpwSaves: 1, saves: {
    1: { row: 1, cp: 1, cs: 1, first: 'x', date: 'd' },
    2: { row: '1', cp: 1, cs: 1 },
    __proto__x: { row: 1, cp: 1, cs: 1 },
    quick: null,
  } });
  const merged = C.mergeSaves(mine, other);
  assert.deepEqual(Object.keys(merged.saves).sort(), ['1', 'auto']);
  assert.equal(merged.taken, 1);
  for (const bad of ['', '[]', '{"saves":{}}', 'null']) assert.throws(() => C.mergeSaves({}, bad), bad);
});
