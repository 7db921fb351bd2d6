// The page against a bad network, a bad server and bad addresses: each fault
// one sentence on the page in the viewer's words, never a hang, a leaked
// internal message or an uncaught exception:
//   node page_faults_test.js TOP BUILD
// Rows: downloads that stall (within the body, before the headers) with a
// button to try again, a connection reset, a cut vorlanth.js, a missing
// page.js, a damaged vorlanth.wasm, packs sent with Content-Encoding: gzip
// (and no more than a few fetches in flight), files.json that is no list of
// files or far too long, nested folders, a shader over 1 MB, and times in
// the address (?t=abc refused in the address's words, ?t=1m23s played).
// Exit 77 (skipped, one line) where Chromium or Emscripten is not installed.
'use strict';

const fs = require('fs');
const path = require('path');
const driver = require('./page_driver.js');
const faultServer = require('./fault_server.js');

driver.skipWithoutTools();
const [, build] = process.argv.slice(2);
const folder = path.join(build, 'web');
const fail = driver.failer('page faults');

const list = JSON.parse(fs.readFileSync(path.join(folder, 'files.json')));
const json = (value) => ({body: JSON.stringify(value)});
const bigShader = Buffer.alloc((1 << 20) + 10, 0x20);

// Each row: the faults, the address, whether it is clicked to start and
// plays, and the one line it must say (`expect`), or none but `plays`.
const table = [
  {what: 'a pack that stalls within its body', faults: {'textures.pack.gz': 'stall'}, retry: true,
   expect: /^The show's data stopped arriving \(textures\.pack\.gz: nothing came for 20 s\)/},
  {what: 'a pack that stalls before its headers', faults: {'meshes.pack.gz': 'stall-headers'}, retry: true,
   expect: /^The show's data stopped arriving \(meshes\.pack\.gz: nothing came for 20 s\)/},
  {what: 'a connection reset', faults: {'textures.pack.gz': 'reset'}, retry: true,
   expect: /^The show's data could not be downloaded \(textures\.pack\.gz: the connection broke off\)/},
  {what: 'a cut vorlanth.js', faults: {'vorlanth.js': 'short'}, quiet: true,
   expect: /^The show's program arrived damaged \(vorlanth\.js\)/},
  {what: 'a missing page.js', faults: {'page.js': 'missing'}, settle: 5000,
   expect: /^The page's script \(page\.js\) did not arrive or does not run/},
  {what: 'a missing controls.js', faults: {'controls.js': 'missing'},
   expect: /^The page's script \(controls\.js\) did not arrive or does not run/},
  {what: 'a damaged vorlanth.wasm', faults: {'vorlanth.wasm': 'garbage'}, quiet: true,
   expect: /^The show's program arrived damaged \(vorlanth\.wasm\)/},
  {what: 'packs sent with Content-Encoding: gzip', faults: {'meshes.pack.gz': 'gzip-encoding',
   'textures.pack.gz': 'gzip-encoding'}, click: true, plays: true, quiet: true},
  {what: 'a files.json that stalls', faults: {'files.json': 'stall'}, retry: true,
   expect: /^The show's data stopped arriving \(files\.json: nothing came for 20 s\)/},
  {what: 'files.json that is not JSON', faults: {'files.json': {body: '[{"name": '}},
   expect: /^The show's list of files \(files\.json\) is not JSON;/},
  {what: 'files.json of {}', faults: {'files.json': json({})},
   expect: /^The show's list of files \(files\.json\) is not a list; the page cannot start the show\.$/},
  {what: 'files.json of null', faults: {'files.json': json(null)},
   expect: /^The show's list of files \(files\.json\) is not a list;/},
  {what: 'files.json of [null]', faults: {'files.json': json([null])},
   expect: /^The show's list of files \(files\.json\) has an entry that is not a file of the show \(null\);/},
  {what: 'files.json naming a file outside the folder',
   faults: {'files.json': json([...list, {name: '../x', file: '../x', bytes: 1, size: 1}])},
   expect: /^The show's list of files \(files\.json\) has an entry that is not a file of the show \(.*\.\.\/x/},
  {what: 'files.json with a name of a megabyte',
   faults: {'files.json': json([{name: 'x'.repeat(1 << 20), file: 'x'.repeat(1 << 20), bytes: 1, size: 1}])},
   expect: /^The show's list of files \(files\.json\) has an entry that is not a file of the show \(\{"name":"x{71}…\);/},
  {what: 'files.json of 100,000 entries',
   faults: {'files.json': json(Array.from({length: 100000}, (_, i) => ({name: `f${i}`, file: `f${i}`, bytes: 1,
                                                                          size: 1})))},
   expect: /^The show's list of files \(files\.json\) names 100000 files, more than the 256 a show can have;/},
  {what: 'a file of the name of a folder',
   faults: {'files.json': json([...list, {name: 'shaders', file: 'shaders', bytes: 1, size: 1}]),
            'shaders': {body: 'x'}},
   click: true,
   expect: /^The show's list of files \(files\.json\) names shaders, which cannot be a file beside the others;/},
  // The page's data and program downloads at most 6 + 1 at once.
  {what: 'files in nested folders, a few fetched at a time',
   faults: {'files.json': json([...list, {name: 'notes/winter/a.txt', file: 'notes/winter/a.txt', bytes: 2, size: 2}]),
            'notes/winter/a.txt': {body: 'ok'}},
   click: true, plays: true, fetchesAtOnce: 7},
  {what: 'a shader over 1 MB',
   faults: {'files.json': json(list.map((e) => e.name === 'shaders/bump.fsp' ? {...e, bytes: bigShader.length,
                                                                                size: bigShader.length} : e)),
            'shaders/bump.fsp': {body: bigShader}},
   click: true, plays: true,
   expect: /^Warning: shaders\/bump\.fsp has 1048586 bytes, more than the 1 MB a shader may have; the shader scenes draw without shaders\.$/},
  {what: 'no shaders in files.json',
   faults: {'files.json': json(list.filter((e) => !e.name.startsWith('shaders/')))}, click: true, plays: true,
   expect: /^Warning: shaders\/ not found in the page's data \(files\.json\); the shader scenes draw without shaders\.$/},
  {what: '?t=abc', query: '?t=abc', click: true,
   expect: /^The address's options are wrong: \?t=abc is not a time of the show: give milliseconds \(\?t=83000\), seconds \(\?t=83s\) or minutes and seconds \(\?t=1m23s\), up to 3m25s\.$/},
  {what: '?scale=2', query: '?scale=2', click: true,
   expect: /^The address's options are wrong: \?scale=2 is not a scale: give \?scale=auto, 1, 0\.75 or 0\.5\.$/},
  {what: '?t=1m23s', query: '?t=1m23s', click: true, plays: true, startsAt: 83000},
];

// The most fetches the page has had in flight at once, in window.mostFetches.
function countFetches() {
  const real = window.fetch;
  let now = 0;
  window.mostFetches = 0;
  window.fetch = async (...args) => {
    window.mostFetches = Math.max(window.mostFetches, ++now);
    try {
      const response = await real(...args);
      // A body is in flight until it is read to its end.
      const reader = response.body && response.body.getReader();
      if (!reader) return response;
      const stream = new ReadableStream({
        async pull(controller) {
          const {done, value} = await reader.read().catch((e) => {
            now -= 1;
            throw e;
          });
          if (done) {
            now -= 1;
            controller.close();
          } else {
            controller.enqueue(value);
          }
        },
      });
      return new Response(stream, {status: response.status, statusText: response.statusText,
                                   headers: response.headers});
    } catch (e) {
      now -= 1;
      throw e;
    }
  };
}

async function row(browser, r) {
  const server = await faultServer.serve(folder, r.faults);
  try {
    const {page, errors} = await driver.openPage(browser, server, r.query || '', {setUp: countFetches});
    if (r.click) {
      await driver.waitLoaded(page);
      await page.click('#start');
    }
    if (r.settle) {
      await driver.sleep(r.settle);
    } else {
      await page.waitForFunction((plays) => plays ? window.vorlanth.page.times.firstFrame
                                                  : document.body.dataset.state === 'failed',
                                 {timeout: 120000}, !!r.plays);
      // Some lines come a frame after the start.
      await driver.sleep(500);
    }
    const lines = await driver.pageLines(page);
    const said = JSON.stringify(lines);
    if (r.expect && lines.filter((l) => r.expect.test(l)).length !== 1) fail(`${r.what}: the page says ${said}`);
    if (!r.expect && lines.length) fail(`${r.what}: the page says ${said}`);
    if (lines.some((l) => /--\w|\/usr\/|emscripten|is not a function|Cannot read|ErrnoError/.test(l)))
      fail(`${r.what}: a line speaks of the program's insides: ${said}`);
    if (r.quiet && errors.length) fail(`${r.what}: errors in the console: ${errors.join(' | ')}`);
    if (r.plays && (await page.evaluate(() => document.body.dataset.state)) !== 'playing')
      fail(`${r.what}: the show does not play: ${said}`);
    if (r.startsAt !== undefined) {
      const {clock, wall} = await driver.clocks(page);
      const sinceStart = wall - (await page.evaluate(() => vorlanth.page.times.firstFrame));
      if (clock < r.startsAt || clock > r.startsAt + sinceStart + 1000)
        fail(`${r.what}: the show is at ${clock} ms, not just past ${r.startsAt}`);
    }
    const fetches = await page.evaluate(() => window.mostFetches);
    if (r.fetchesAtOnce && !(fetches > 1 && fetches <= r.fetchesAtOnce))
      fail(`${r.what}: ${fetches} fetches at once, not 2 to ${r.fetchesAtOnce}`);
    if (r.retry) {
      // The button loads the page again, and so downloads again.
      const again = await page.$('#lines li.error button');
      if (!again) fail(`${r.what}: no button to try again`);
      await Promise.all([page.waitForNavigation(), again.click()]);
    }
    console.log(`${r.what}: ${said}`);
    await page.close();
  } finally {
    server.close();
  }
}

driver.withBrowser(build, async (browser) => {
  // The rows that wait out a stall go side by side.
  const slow = table.filter((r) => r.retry);
  await Promise.all([Promise.all(slow.map((r) => row(browser, r))),
                     (async () => {
                       for (const r of table.filter((r) => !r.retry)) await row(browser, r);
                     })()]);
  console.log(`ok: ${table.length} faults, each said on the page in the viewer's words`);
}).catch((e) => fail(e.stack || e.message));
