// What the tests of the page's controls and faults share: the skip where
// Chromium or Emscripten is missing, a browser for a body, a page on a served
// folder with its console errors gathered, the page's lines, the start of the
// show and the show's clocks.
'use strict';

const fs = require('fs');
const path = require('path');
const pageServer = require('./page_server.js');

function skipWithoutTools() {
  const onPath = (name) => (process.env.PATH || '').split(':').some((dir) => {
    try {
      fs.accessSync(path.join(dir, name), fs.constants.X_OK);
      return true;
    } catch (e) {
      return false;
    }
  });
  for (const [tool, pkg] of [['chromium', 'chromium'], ['emcc', 'emscripten']]) {
    if (!onPath(tool)) {
      console.log(`skipped: ${tool} (Debian's ${pkg}) is not installed`);
      process.exit(77);
    }
  }
}

function failer(caseName) {
  return (message) => {
    console.log(`FAIL [${caseName}]: ${message}`);
    process.exit(1);
  };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The body with a browser of its own; then the test is over. Closing the
// browser is waited for 30 s at most, and the process ends when the body
// has (once, in a fresh machine's suite, the page-faults test printed its
// last line and then hung until CTest's timeout: a browser that did not
// close, or a stalled row's connection still open).
async function withBrowser(build, body) {
  const browser = await pageServer.launchBrowser(process.env.VORLANTH_WEB_ANGLE || 'swiftshader', build);
  try {
    await body(browser);
  } finally {
    await Promise.race([browser.close(), sleep(30000)]);
  }
  process.exit(0);
}

// `viewport` may ask for touch (hasTouch, isMobile).
async function openPage(browser, server, query = '', {setUp, viewport} = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.setViewport({width: 1024, height: 768, ...viewport});
  if (setUp) await page.evaluateOnNewDocument(setUp);
  await page.goto(`http://127.0.0.1:${server.address().port}/${query}`);
  return {page, errors};
}

const pageLines = (page) => page.evaluate(() => [...document.querySelectorAll('#lines li')]
                                                     .filter((l) => getComputedStyle(l).visibility !== 'hidden')
                                                     .map((l) => l.textContent));

const waitLoaded = (page) => page.waitForFunction(
    () => document.body.classList.contains('loaded') || document.body.dataset.state === 'failed', {timeout: 120000});

// Starts the show with `begin` (a click on the start screen by default) once
// the data is in, and waits for its first frame; false where the page failed.
async function startShow(page, begin = () => page.click('#start')) {
  await waitLoaded(page);
  await begin();
  await page.waitForFunction(() => window.vorlanth.page.times.firstFrame || document.body.dataset.state === 'failed',
                             {timeout: 120000});
  return (await page.evaluate(() => document.body.dataset.state)) === 'playing';
}

const clocks = (page) => page.evaluate(() => ({clock: vorlanth.clockMs(), show: vorlanth.showMs(),
                                                 wall: performance.now(), paused: vorlanth.paused()}));

module.exports = {skipWithoutTools, failer, sleep, withBrowser, openPage, pageLines, waitLoaded, startShow, clocks};
