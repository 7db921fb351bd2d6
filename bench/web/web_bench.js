// The page's frame rates per scene window in headless Chromium, at scale
// auto and 1, and the page's size and start-up time:
//   node web_bench.js TOP BUILD SECONDS [ANGLE [ENGINE]]
// Every scene window (read from demo/show_schedule.h) is played for SECONDS
// around its middle in an 800x600 page; auto plays the stretch once to
// settle, then again to be measured. Frames are the page's animation frames,
// which each step the show once. ANGLE is swiftshader (default) or gl-egl
// (Mesa's llvmpipe). Prints a table in the form of bench/README.md's.
// With ENGINE (chromium, firefox or webkit, the last two in the
// surroundings of tests/web/engine_run.sh) only auto is played, and the
// frame rates are printed as one line of JSON for bench/web/engines.sh.
'use strict';

const fs = require('fs');
const path = require('path');
const {serve, launchBrowser} = require(path.join(__dirname, '..', '..', 'tests', 'web', 'page_server.js'));

const [top, build, secondsText, angle = 'swiftshader', engine] = process.argv.slice(2);
const seconds = Number(secondsText || 2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The scene windows: start, end and scenes of each row of kSceneWindows,
// rows of the same window merged (as bench/live_scale shows them).
function sceneWindows() {
  const source = fs.readFileSync(path.join(top, 'demo', 'show_schedule.h'), 'utf8');
  const table = source.slice(source.indexOf('kSceneWindows'), source.indexOf('};', source.indexOf('kSceneWindows')));
  const starts = [...table.matchAll(/\{(\d+),\s*(\d+),\s*(?:true|false),/g)];
  const rows = [];
  starts.forEach((m, i) => {
    const text = table.slice(m.index, i + 1 < starts.length ? starts[i + 1].index : undefined);
    const scenes = [...text.matchAll(/\{"(\w+)"/g)].map((n) => n[1]);
    const last = rows[rows.length - 1];
    if (last && last.start === +m[1] && last.end === +m[2]) last.scenes.push(...scenes);
    else rows.push({start: +m[1], end: +m[2], scenes});
  });
  rows.forEach((row) => (row.scenes = [...new Set(row.scenes)]));
  return rows;
}

async function openShow(browser, server, scale) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 600});
  const clicked = await page.goto(`http://127.0.0.1:${server.address().port}/?scale=${scale}`).then(async () => {
    await page.waitForFunction(() => document.body.classList.contains('loaded'), {timeout: 120000});
    await page.click('#start');
    await page.waitForFunction(() => window.vorlanth.page.times.firstFrame, {timeout: 120000});
    return page.evaluate(() => window.vorlanth.page.times);
  });
  return {page, times: clicked};
}

// Frames per second over `ms` from `fromMs` of the show.
async function play(page, fromMs, ms) {
  return page.evaluate(async (from, length) => {
    Module._vorlanthMoveTo(from);
    await new Promise((r) => requestAnimationFrame(r));
    let frames = 0;
    const began = performance.now();
    await new Promise((resolve) => {
      const frame = () => {
        frames += 1;
        if (performance.now() - began < length) requestAnimationFrame(frame);
        else resolve();
      };
      requestAnimationFrame(frame);
    });
    return frames * 1000 / (performance.now() - began);
  }, fromMs, ms);
}

(async () => {
  const webFolder = path.join(build, 'web');
  const server = await serve(webFolder);
  const browser = await launchBrowser(angle, build, engine);
  const windows = sceneWindows();
  const results = {};
  const starts = [];
  for (const scale of engine ? ['auto'] : ['auto', '1']) {
    const show = await openShow(browser, server, scale);
    starts.push(show.times.firstFrame - Math.max(show.times.click, show.times.data));
    results[scale] = [];
    for (const w of windows) {
      const length = Math.min(seconds * 1000, w.end - w.start);
      const from = Math.max(w.start, (w.start + w.end - length) / 2);
      if (scale === 'auto') await play(show.page, from, length);
      results[scale].push(await play(show.page, from, length));
    }
    await show.page.close();
  }
  await browser.close();
  server.close();

  if (engine) {
    console.log(JSON.stringify({engine, windows, auto: results.auto}));
    return;
  }
  console.log(`WebGL on ${angle}, ${seconds} s a window`);
  console.log('| window | scenes | page, auto | page, 1 |');
  console.log('|---|---|---|---|');
  windows.forEach((w, i) => console.log(`| ${(w.start / 1000).toFixed(1)}-${(w.end / 1000).toFixed(1)} s | ${w.scenes.join(', ')} | ${
      results.auto[i].toFixed(1)} | ${results['1'][i].toFixed(1)} |`));
  const files = JSON.parse(fs.readFileSync(path.join(webFolder, 'files.json'), 'utf8'));
  const page = ['index.html', 'page.js', 'page.css', 'files.json', 'vorlanth.js', 'vorlanth.wasm']
                   .reduce((sum, name) => sum + fs.statSync(path.join(webFolder, name)).size, 0);
  const data = files.reduce((sum, entry) => sum + entry.bytes, 0);
  console.log(`transferred without server compression: ${((page + data) / 1e6).toFixed(2)} MB ` +
              `(data ${(data / 1e6).toFixed(2)} MB, page and program ${(page / 1e6).toFixed(2)} MB)`);
  console.log(`from the click (data already in) to the first frame: ${
      starts.map((ms) => `${(ms / 1000).toFixed(2)} s`).join(' and ')} (the two pages)`);
})().catch((e) => {
  console.error(e.stack || e.message);
  process.exit(1);
});
