// The page's gentle show in headless Chromium, served from BUILD/web by
// page_server.js:
//   node gentle_test.js TOP BUILD VORLANTH_EXE
// ?still=MS&gentle at a white flash, a dip and the corridor against the
// desktop's --gentle --still of the same times (mean absolute difference at
// most 1 level a channel, 99.9th percentile at most 16, on Mesa as the
// desktop draws); a browser that asks for reduced motion (emulateMediaFeatures)
// draws the gentle still without ?gentle and starts the live show gentle; the
// start screen's button turns it on and off without starting the show.
// Exit 77 (skipped, one line) where Chromium or Emscripten is not installed.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const pageServer = require('./page_server.js');

const [, build, desktopExe] = process.argv.slice(2);

for (const tool of ['chromium', 'emcc']) {
  try {
    execFileSync('sh', ['-c', `command -v ${tool}`], {stdio: 'ignore'});
  } catch (e) {
    console.log(`skipped: ${tool} is not installed`);
    process.exit(77);
  }
}

const {PNG} = require(path.join(build, 'web-tests', 'node_modules', 'pngjs'));

function fail(message) {
  console.log(`FAIL [gentle]: ${message}`);
  process.exit(1);
}

const reduceMotion = [{name: 'prefers-reduced-motion', value: 'reduce'}];

async function openPage(browser, server, query, reduced) {
  const page = await browser.newPage();
  await page.setViewport({width: 1024, height: 768});
  if (reduced) await page.emulateMediaFeatures(reduceMotion);
  await page.goto(`http://127.0.0.1:${server.address().port}/${query}`);
  return page;
}

// The page's still (RGBA, bottom row first) against the desktop's PNG.
async function stillDifference(browser, server, query, reduced, desktopFile) {
  const page = await openPage(browser, server, query, reduced);
  await page.waitForFunction(() => ['still', 'failed'].includes(document.body.dataset.state), {timeout: 120000});
  const still = await pageServer.readStill(page);
  await page.close();
  if (!still) fail(`${query}: no still`);
  const desktop = PNG.sync.read(fs.readFileSync(desktopFile));
  if (desktop.width !== still.width || desktop.height !== still.height) fail(`${query}: not the desktop's size`);
  return pageServer.stillDifference(still, desktop);
}

// The live show from the start screen, after `choose` on it; whether the
// program plays it gentle.
async function startsGentle(browser, server, reduced, choose) {
  const page = await openPage(browser, server, '', reduced);
  await page.waitForFunction(() => document.body.classList.contains('loaded') || document.body.dataset.state === 'failed',
                             {timeout: 120000});
  await choose(page);
  await page.click('#start');
  await page.waitForFunction(() => window.vorlanth.page.times.firstFrame || document.body.dataset.state === 'failed',
                             {timeout: 120000});
  if ((await page.evaluate(() => document.body.dataset.state)) !== 'playing') fail('the show did not start');
  const gentle = await page.evaluate(() => window.vorlanth.gentle());
  await page.close();
  return gentle;
}

// Clicks the start screen's button; the show must not start from it.
async function pressGentle(page) {
  await page.click('#gentle');
  await new Promise((resolve) => setTimeout(resolve, 500));
  const after = await page.evaluate(() => ({
    started: window.vorlanth.page.started,
    pressed: document.getElementById('gentle').getAttribute('aria-pressed'),
  }));
  if (after.started) fail('the gentle button started the show');
  return after.pressed;
}

(async () => {
  // A white flash, a dip, the corridor; at 21100 ms the two shows are far apart.
  const times = [21100, 18600, 190000];
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlanth-gentle-'));
  const server = await pageServer.serve(path.join(build, 'web'));
  const browser = await pageServer.launchBrowser(process.env.VORLANTH_WEB_ANGLE || 'gl-egl', build);
  try {
    execFileSync(desktopExe, ['--gentle', ...times.flatMap((ms) => ['--still', `${ms}`, path.join(work, `${ms}.png`)])],
                 {stdio: ['ignore', 'ignore', 'inherit']});
    execFileSync(desktopExe, ['--still', '21100', path.join(work, 'plain.png')], {stdio: ['ignore', 'ignore', 'inherit']});
    const checks = [...times.map((ms) => [`?still=${ms}&gentle`, false, `${ms}.png`]),
                    ['?still=21100', true, '21100.png']];
    for (const [query, reduced, file] of checks) {
      const {mean, percentile} = await stillDifference(browser, server, query, reduced, path.join(work, file));
      const how = `${query}${reduced ? ' (reduced motion)' : ''}`;
      console.log(`${how}: mean ${mean.toFixed(3)}, 99.9th percentile ${percentile} against the desktop's --gentle`);
      if (mean > 1 || percentile > 16) fail(`${how} is not the desktop's gentle still`);
    }
    // Without either, the page draws the show as it is: far from the gentle still.
    const plain = await stillDifference(browser, server, '?still=21100', false, path.join(work, '21100.png'));
    if (plain.mean < 10) fail(`the plain still at 21100 ms is as the gentle one (mean ${plain.mean.toFixed(3)})`);
    const plainOwn = await stillDifference(browser, server, '?still=21100', false, path.join(work, 'plain.png'));
    if (plainOwn.mean > 1) fail('the plain still is not the desktop\'s');

    const nothing = async () => {};
    const cases = [
      ['no choice', false, nothing, false],
      ['the button', false, async (page) => (await pressGentle(page)) === 'true' || fail('the button is not pressed'), true],
      ['reduced motion', true, nothing, true],
      ['reduced motion, the button pressed off', true,
       async (page) => (await pressGentle(page)) === 'false' || fail('the button is still pressed'), false],
    ];
    for (const [name, reduced, choose, expected] of cases) {
      const gentle = await startsGentle(browser, server, reduced, choose);
      if (gentle !== expected) fail(`${name}: the show started ${gentle ? 'gentle' : 'not gentle'}`);
      console.log(`ok: ${name}: the show starts ${gentle ? 'gentle' : 'as it is'}`);
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, {recursive: true, force: true});
  }
  console.log('ok: the page\'s gentle stills are the desktop\'s, and the start screen and reduced motion choose it');
})().catch((e) => fail(e.stack || e.message));
