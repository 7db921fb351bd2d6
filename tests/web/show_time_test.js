// The page's times without a browser: the address's three forms of ?t= and
// what they refuse, the clock, the link and the spoken forms, and the
// chapter at a time (windows' edges belong to the chapter that starts there).
'use strict';

const assert = require('assert');
const path = require('path');
global.window = {};
require(path.join(__dirname, '..', '..', 'web', 'show_time.js'));
const {parse, clock, link, spoken, chapterAt} = window.vorlanthTime;

for (const [text, ms] of [['83000', 83000], ['0', 0], ['83s', 83000], ['1.5s', 1500], ['1m23s', 83000], ['3m', 180000],
                          ['0m0s', 0], ['2m05.25s', 125250]])
  assert.strictEqual(parse(text), ms, `?t=${text}`);
for (const text of ['', 'abc', '-5', '1e5', '83 s', 'm', 's', '1m23', '1h', '83.5', '1m-3s', '0x10', '1m23s5'])
  assert.strictEqual(parse(text), null, `?t=${text} is no time`);

for (const [ms, clockForm, linkForm, spokenForm] of [
         [0, '0:00', '0s', '0 seconds'], [999, '0:00', '0s', '0 seconds'], [1000, '0:01', '1s', '1 second'],
         [60000, '1:00', '1m0s', '1 minute'], [83999, '1:23', '1m23s', '1 minute 23 seconds'],
         [121000, '2:01', '2m1s', '2 minutes 1 second'], [-40, '0:00', '0s', '0 seconds']]) {
  assert.strictEqual(clock(ms), clockForm, `clock ${ms}`);
  assert.strictEqual(link(ms), linkForm, `link ${ms}`);
  assert.strictEqual(spoken(ms), spokenForm, `spoken ${ms}`);
  // What the link says is read back to the same second.
  assert.strictEqual(parse(link(ms)), Math.max(0, Math.floor(ms / 1000) * 1000), `link ${ms} read back`);
}

const chapters = [{startMs: 0, title: 'a'}, {startMs: 2000, title: 'b'}, {startMs: 9000, title: 'c'}];
for (const [ms, title] of [[0, 'a'], [1999, 'a'], [2000, 'b'], [8999, 'b'], [9000, 'c'], [205000, 'c']])
  assert.strictEqual(chapterAt(chapters, ms).title, title, `chapter at ${ms}`);
console.log('ok: the page\'s times read and said');
