// The page in a browser engine, served from BUILD/web by a small server
// (page_server.js) that can also break one file:
//   node web_test.js CASE TOP BUILD VORLANTH_EXE [ENGINE]
// ENGINE is chromium (headless, through puppeteer-core; the default),
// firefox (Firefox ESR through puppeteer-core's WebDriver BiDi) or webkit
// (WebKitGTK through WebKitWebDriver, webdriver.js); the last two run in
// the surroundings that engine_run.sh gives them. CASE is one of
//   stills    ?still=MS at times across the show (the lit ship and the
//             shader scenes among them) against the desktop's --still of the
//             same times: mean absolute difference at most 1 level a
//             channel, 99.9th percentile at most 16
//   keys      Space holds the picture (two screenshots the same) and
//             resumes; Right moves the clock 5 s; a hidden tab comes back
//             where it was
//   sound     after the click the audio context runs, and the track's place
//             at the speakers follows the show's clock within one frame,
//             also after a move
//   clocks    the audio clock misbehaving (output stamp at twice the rate,
//             frozen, absent; resume() that never settles): the show at
//             real speed, in step, or silent with its sentence until a click
//   failures  no WebGL 2, no WebAssembly SIMD, a file that does not
//             download, one that arrives short, a damaged pack, music that
//             does not decode, a broken shader: each its sentence on the
//             page, never a bare canvas
//   console   a minute of play: the show advances at least 55 s, without an
//             error in the browser's console
// Exit 77 (skipped, one line) where the engine or Emscripten is not installed.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const pageServer = require('./page_server.js');

const [caseName, , build, desktopExe, engine = 'chromium'] = process.argv.slice(2);

function onPath(name) {
  return (process.env.PATH || '').split(':').some((dir) => {
    try {
      fs.accessSync(path.join(dir, name), fs.constants.X_OK);
      return true;
    } catch (e) {
      return false;
    }
  });
}
const browserTool = {chromium: ['chromium', 'chromium'], firefox: ['firefox-esr', 'firefox-esr'],
                     webkit: ['WebKitWebDriver', 'webkit2gtk-driver']}[engine];
if (!browserTool) {
  console.log(`FAIL: no engine ${engine} (chromium, firefox or webkit)`);
  process.exit(1);
}
for (const [tool, pkg] of [browserTool, ['emcc', 'emscripten']]) {
  if (!onPath(tool)) {
    console.log(`skipped: ${tool} (Debian's ${pkg}) is not installed`);
    process.exit(77);
  }
}

const {PNG} = require(path.join(build, 'web-tests', 'node_modules', 'pngjs'));
const webFolder = path.join(build, 'web');

function fail(message) {
  console.log(`FAIL [${caseName}, ${engine}]: ${message}`);
  process.exit(1);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const serve = (faults) => pageServer.serve(webFolder, faults);
// Chromium's WebGL runs on ANGLE over SwiftShader (what a browser without a
// GPU has) unless VORLANTH_WEB_ANGLE names another (gl-egl: Mesa's llvmpipe).
const angle = process.env.VORLANTH_WEB_ANGLE || 'swiftshader';
async function withBrowser(body, rasterizer = angle) {
  const browser = await pageServer.launchBrowser(rasterizer, build, engine);
  try {
    return await body(browser);
  } finally {
    await browser.close();
  }
}

// WebDriver reads no console: in WebKit the page gathers what it says
// through console.error and its uncaught exceptions itself (the browser's
// own warnings, WebGL's among them, stay out of reach).
const gatherErrors = () => {
  const errors = window.vorlanthTestErrors = [], error = console.error;
  console.error = (...what) => {
    errors.push(what.join(' '));
    error.apply(console, what);
  };
  addEventListener('error', (e) => errors.push(e.message));
  addEventListener('unhandledrejection', (e) => errors.push(String(e.reason)));
};

// A page on the served folder; `setUp` (a function, or a script's text)
// runs before the page's own. Its console errors and uncaught exceptions
// are gathered in `errors` (in WebKit, read by consoleErrors).
async function openPage(browser, server, query, setUp) {
  const page = await browser.newPage();
  const errors = [];
  const script = typeof setUp === 'function' ? `(${setUp})()` : setUp;
  if (engine === 'webkit') {
    server.inject = `(${gatherErrors})();\n${script || ''}`;
  } else {
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
    });
    page.on('pageerror', (e) => errors.push(e.message));
    if (script) await page.evaluateOnNewDocument(script);
  }
  await page.setViewport({width: 1024, height: 768});
  await page.goto(`http://127.0.0.1:${server.address().port}/${query}`);
  return {page, errors};
}
const consoleErrors = async (page, errors) =>
  engine === 'webkit' ? page.evaluate(() => window.vorlanthTestErrors) : errors;

const pageLines = (page) => page.evaluate(() => [...document.querySelectorAll('#lines li')].map((l) => l.textContent));

// Clicks the start screen once the data is in and waits for the first frame.
async function startShow(page) {
  await page.waitForFunction(() => document.body.classList.contains('loaded') || document.body.dataset.state === 'failed',
                             {timeout: 120000, polling: 100});
  await page.click('#start');
  try {
    await page.waitForFunction(() => window.vorlanth.page.times.firstFrame || document.body.dataset.state === 'failed',
                               {timeout: 120000, polling: 100});
  } catch (e) {
    // Where the start stood: the page's state, its lines and what it had done.
    const where = await page.evaluate(() => JSON.stringify({
      state: document.body.dataset.state, hint: document.getElementById('hint').textContent,
      audio: window.vorlanth.page.audio && window.vorlanth.page.audio.state, times: window.vorlanth.page.times,
      started: window.vorlanth.page.started, runtimeReady: window.vorlanth.page.runtimeReady,
    }));
    fail(`no first frame within 120 s of the click: ${where} ${(await pageLines(page)).join(' ')}`);
  }
  const state = await page.evaluate(() => document.body.dataset.state);
  if (state !== 'playing') fail(`the show did not start: ${(await pageLines(page)).join(' ')}`);
}

// The music playing for a second without a break, within 10 s of the first
// frame: a context may start after the page stopped waiting for it
// (Firefox's takes seconds on a busy machine), and the music then joins by
// itself; WebKit's output stands still for a second after it starts (the
// page's clock carries the show on meanwhile, and the music is put back in
// step after).
async function soundStarts(page, what) {
  await page.waitForFunction(() => {
    const now = performance.now();
    if (vorlanth.heardMs() < 0) window.soundSince = null;
    else if (!window.soundSince) window.soundSince = now;
    return window.soundSince && now - window.soundSince > 1000;
  }, {timeout: 10000, polling: 100}).catch(() => fail(`${what}: no sound`));
}

// After the next two animation frames: a key has been handled.
const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const clocks = (page) => page.evaluate(() => ({clock: vorlanth.clockMs(), heard: vorlanth.heardMs(), wall: performance.now(),
                                                 paused: vorlanth.paused(), audio: vorlanth.page.audio.state}));

// The page's still at `ms` against the desktop's PNG: the mean absolute
// difference per channel and its 99.9th percentile, in levels.
async function compareStill(browser, server, ms, desktopFile) {
  const {page} = await openPage(browser, server, `?still=${ms}`);
  await page.waitForFunction(() => ['still', 'failed'].includes(document.body.dataset.state), {timeout: 120000, polling: 100});
  const still = await pageServer.readStill(page).catch((e) => fail(`no still at ${ms}: ${e.message}`));
  if (!still) fail(`no still at ${ms}: ${(await pageLines(page)).join(' ')}`);
  await page.close();
  const desktop = PNG.sync.read(fs.readFileSync(desktopFile));
  if (desktop.width !== still.width || desktop.height !== still.height)
    fail(`${ms}: the page's still is ${still.width}x${still.height}, the desktop's ${desktop.width}x${desktop.height}`);
  return pageServer.stillDifference(still, desktop);
}

const cases = {
  // On Mesa (gl-egl), the desktop's own rasterizer, every still meets the
  // goal. SwiftShader decides single pixels of the smallest things otherwise:
  // one-pixel lines step a row earlier or later and lines cut by the
  // screen's edge take another slope, sparks smaller than a pixel light
  // another pixel or none. Where those are many (the star lattice, the spark
  // stream, the ship's strands) its 99.9th percentile is 48 to 127 while the
  // mean stays under 1, so there the percentile is not held to the goal.
  async stills() {
    const times = [600, 11000, 26500, 45000, 70000, 78500, 100000, 128000, 140000, 182000, 190000, 198500, 203000];
    const lineScenes = new Set([11000, 70000, 78500]);
    // Firefox and WebKit draw WebGL on Mesa's llvmpipe here, as the desktop.
    const rasterizers = engine !== 'chromium' ? [engine] : process.env.VORLANTH_WEB_ANGLE ? [angle] : ['gl-egl', 'swiftshader'];
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlanth-web-'));
    const differing = [];
    try {
      const args = times.flatMap((ms) => ['--still', `${ms}`, path.join(work, `${ms}.png`)]);
      execFileSync(desktopExe, args, {stdio: ['ignore', 'ignore', 'inherit']});
      const server = await serve();
      for (const rasterizer of rasterizers) {
        await withBrowser(async (browser) => {
          for (const ms of times) {
            const {mean, percentile} = await compareStill(browser, server, ms, path.join(work, `${ms}.png`));
            console.log(`${rasterizer}, ${ms} ms: mean ${mean.toFixed(3)}, 99.9th percentile ${percentile}`);
            const percentileHeld = rasterizer !== 'swiftshader' || !lineScenes.has(ms);
            if (mean > 1 || (percentileHeld && percentile > 16)) differing.push(`${ms} (${rasterizer})`);
          }
        }, rasterizer);
      }
      server.close();
    } finally {
      fs.rmSync(work, {recursive: true, force: true});
    }
    if (differing.length) fail(`the stills at ${differing.join(', ')} ms differ from the desktop's`);
    console.log(`ok: ${times.length} stills match the desktop's on ${rasterizers.join(' and ')}`);
  },

  async keys() {
    const server = await serve();
    await withBrowser(async (browser) => {
      const {page} = await openPage(browser, server, '?t=30000');
      await startShow(page);
      await page.keyboard.press(' ');
      await frames(page);
      if (!(await clocks(page)).paused) fail('Space did not pause');
      const canvas = await page.$('#canvas');
      const first = await canvas.screenshot();
      await sleep(700);
      const second = await canvas.screenshot();
      if (!Buffer.from(first).equals(Buffer.from(second))) fail('the held picture changed');
      await page.keyboard.press(' ');
      await frames(page);
      const resumed = await clocks(page);
      await sleep(700);
      const later = await clocks(page);
      if (resumed.paused || later.clock - resumed.clock < 400) fail(`Space did not resume (${resumed.clock} then ${later.clock})`);

      const before = await clocks(page);
      await page.keyboard.press('ArrowRight');
      await frames(page);
      const after = await clocks(page);
      const moved = after.clock - before.clock - (after.wall - before.wall);
      if (Math.abs(moved - 5000) > 60) fail(`Right moved the clock by ${moved.toFixed(0)} ms, not 5000`);

      // The clock as the page is hidden and as it is shown again, read in
      // the page at the moments themselves.
      await page.evaluate(() => document.addEventListener('visibilitychange', () => {
        window[document.hidden ? 'hiddenAt' : 'shownAt'] = vorlanth.clockMs();
      }));
      // WebKit's MiniBrowser keeps a page shown behind another tab: its
      // window is minimized instead.
      const other = engine === 'webkit' ? await page.minimize() : await browser.newPage();
      if (other) await other.bringToFront();
      await sleep(2000);
      if (await page.evaluate(() => document.visibilityState) !== 'hidden') fail('the tab behind is not hidden');
      if (other) await page.bringToFront();
      else await page.restore();
      await frames(page);
      const {hiddenAt, shownAt} = await page.evaluate(() => ({hiddenAt: window.hiddenAt, shownAt: window.shownAt}));
      if (Math.abs(shownAt - hiddenAt) > 100) fail(`hidden at ${hiddenAt} ms, the show came back at ${shownAt} ms`);
      const back = await clocks(page);
      await sleep(500);
      if ((await clocks(page)).clock - back.clock < 300) fail('the show did not go on after the hidden tab');
      console.log('ok: Space holds and resumes, Right moves 5 s, a hidden tab comes back where it was');
    });
    server.close();
  },

  async sound() {
    const server = await serve();
    await withBrowser(async (browser) => {
      const {page} = await openPage(browser, server, '?t=100000');
      await startShow(page);
      await soundStarts(page, 'after the click');
      let widest = 0;
      const check = async (when) => {
        for (let i = 0; i < 8; ++i) {
          const c = await clocks(page);
          if (c.audio !== 'running') fail(`the audio context is ${c.audio} ${when}`);
          widest = Math.max(widest, Math.abs(c.heard - c.clock));
          if (Math.abs(c.heard - c.clock) > 17) fail(`${when}: the music is at ${c.heard.toFixed(1)} ms, the show at ${c.clock} ms`);
          await sleep(250);
        }
      };
      const start = await clocks(page);
      await check('after the click');
      const end = await clocks(page);
      const rate = (end.heard - start.heard) / (end.wall - start.wall);
      if (Math.abs(rate - 1) > 0.02) fail(`the music runs at ${rate.toFixed(3)} of real time`);
      await page.keyboard.press('ArrowRight');
      await frames(page);
      await check('after Right');
      await page.keyboard.press(' ');
      await page.keyboard.press(' ');
      await frames(page);
      await check('after a pause');
      console.log(`ok: the audio context runs and its track follows the show within one frame (${widest.toFixed(1)} ms at most)`);
    });
    server.close();
  },

  // Each audio clock a browser may give, made to misbehave before the page
  // loads: the output stamp at twice the rate (as WebKitGTK's runs), frozen,
  // or absent; resume() that never settles (Firefox without a sound
  // output); a context suspended from outside the page. The show plays at real speed in each; where there is sound,
  // the track's place by the context's own time follows the show within one
  // frame; where there is none, the page says so, and a later click brings
  // the music in step.
  async clocks() {
    const misbehave = (mode) => {
      const Real = window.AudioContext, realStamp = Real.prototype.getOutputTimestamp;
      // The truth: the context's time less the latencies it reports, which
      // no override touches.
      window.trueHeardMs = () => {
        const audio = vorlanth.page.audio, playback = Module.vorlanthPlayback;
        if (!playback || !playback.source) return -1;
        const heard = audio.currentTime - (audio.baseLatency || 0) - (audio.outputLatency || 0);
        return ((heard - playback.startedAt) % playback.source.buffer.duration) * 1000;
      };
      let first = null;
      if (mode === 'double') {
        Real.prototype.getOutputTimestamp = function() {
          const stamp = realStamp.call(this);
          if (!(stamp.performanceTime > 0)) return stamp;
          first = first || stamp.performanceTime;
          return {contextTime: stamp.contextTime, performanceTime: first + 2 * (stamp.performanceTime - first)};
        };
      } else if (mode === 'frozen') {
        Real.prototype.getOutputTimestamp = function() {
          const stamp = realStamp.call(this);
          if (stamp.performanceTime > 0) first = first || stamp;
          return first || stamp;
        };
      } else if (mode === 'absent') {
        delete Real.prototype.getOutputTimestamp;
      } else if (mode === 'never') {
        window.AudioContext = class extends Real {
          constructor(...args) {
            super(...args);
            super.suspend();
          }
          resume() {
            return window.soundAllowed ? super.resume() : new Promise(() => {});
          }
        };
      }
    };
    // `heard` is -1 where the page's own clock says the output stands still
    // (WebKit's stops for moments on a loaded machine): the show goes on
    // then, and nothing is heard to be in step with.
    const measure = (page, heard) => page.evaluate((heard) => ({
      clock: vorlanth.clockMs(), wall: performance.now(), heard: heard && vorlanth.heardMs() >= 0 ? trueHeardMs() : -1}),
                                                   heard);
    // Real speed over 3 s (within `slack` of it), and the music's place at
    // each of 12 looks, 9 of them at least with the output running.
    let widest = 0;
    const plays = async (page, what, sounding, slack = 0.03) => {
      const start = await measure(page, false);
      let heard = 0;
      for (let i = 0; i < 12; ++i) {
        await sleep(250);
        const c = await measure(page, sounding);
        if (c.heard < 0) continue;
        heard += 1;
        if (Math.abs(c.heard - c.clock) > 17) fail(`${what}: the music is at ${c.heard.toFixed(1)} ms, the show at ${c.clock} ms`);
        widest = Math.max(widest, Math.abs(c.heard - c.clock));
      }
      if (sounding && heard < 9) fail(`${what}: the output stood still at ${12 - heard} of 12 looks`);
      const end = await measure(page, false);
      const rate = (end.clock - start.clock) / (end.wall - start.wall);
      if (Math.abs(rate - 1) > slack) fail(`${what}: the show runs at ${rate.toFixed(3)} of real time`);
    };
    const silentLine = /^The browser gives the page no sound yet; the show plays silent/;
    const server = await serve();
    await withBrowser(async (browser) => {
      for (const mode of ['double', 'frozen', 'absent', 'never', 'interrupted']) {
        const {page, errors} = await openPage(browser, server, '?t=100000', `(${misbehave})(${JSON.stringify(mode)})`);
        await startShow(page);
        if (mode !== 'never') await soundStarts(page, mode);
        const silent = (await pageLines(page)).filter((l) => silentLine.test(l)).length;
        if (silent !== (mode === 'never' ? 1 : 0)) fail(`${mode}: the page says ${JSON.stringify(await pageLines(page))}`);
        await plays(page, mode, mode !== 'never');
        if (mode === 'never') {
          await page.evaluate(() => { window.soundAllowed = true; });
          await page.mouse.click(500, 400);
          await soundStarts(page, 'a click did not bring the sound');
          if ((await pageLines(page)).some((l) => silentLine.test(l))) fail('the silent sentence stays with the sound');
          await plays(page, 'the sound joined later', true);
        }
        // Suspended by no one of the page's (as iOS interrupts a context
        // for a call): the show goes on, and the context is asked to run
        // again and its music put back in step. Each time the output
        // stops, it stood still for up to 250 ms before the page's clock
        // took over (WebKit's stops as it is suspended and again for a
        // while after it runs again), so here the show keeps 80 % of real
        // time at least.
        if (mode === 'interrupted') {
          await page.evaluate(() => vorlanth.page.audio.suspend());
          await plays(page, 'while interrupted', false, 0.2);
          await soundStarts(page, 'the interrupted context did not come back');
          await plays(page, 'after the interruption', true);
        }
        const said = await consoleErrors(page, errors);
        if (said.length) fail(`${mode}: errors in the console: ${said.join(' | ')}`);
        const after = {never: ', silent, then in step after a click', interrupted: ', in step again after an interruption'};
        console.log(`${mode}: the show plays at real speed${after[mode] || ', in step'}`);
        await page.close();
      }
    });
    server.close();
    console.log('ok: the show keeps real time and its music with each misbehaving audio clock ' +
                `(${widest.toFixed(1)} ms apart at most)`);
  },

  async failures() {
    const noWebGl2 = () => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
        return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
      };
    };
    const noSimd = () => {
      const real = WebAssembly.validate;
      WebAssembly.validate = (bytes) => !new Uint8Array(bytes).includes(253) && real(bytes);
    };
    const table = [
      {what: 'no WebGL 2', setUp: noWebGl2, expect: /^This browser gives no WebGL 2.*hardware acceleration/},
      {what: 'no WebAssembly SIMD', setUp: noSimd, expect: /^This browser's WebAssembly has no SIMD.*update the browser/},
      {what: 'a missing pack', faults: {'textures.pack.gz': 'missing'},
       expect: /^The show's data could not be downloaded \(textures\.pack\.gz: 404/},
      {what: 'a short pack', faults: {'meshes.pack.gz': 'short'},
       expect: /^The show's data arrived damaged \(meshes\.pack\.gz does not unpack\)/},
      {what: 'a short music file', faults: {'music.mp3': 'short'},
       expect: /^The show's data arrived damaged \(music\.mp3 has \d+ bytes, not \d+\)/},
      {what: 'a damaged pack', faults: {'textures.pack.gz': 'garbage'}, click: true,
       expect: /^The show cannot start: texture pack .+\.$/},
      {what: 'music that does not decode', faults: {'music.mp3': 'garbage'}, click: true, plays: true,
       expect: /^The music could not be decoded .*; the show plays silent\.$/},
      {what: 'a broken shader', faults: {'shaders/bump.fsp': 'garbage'}, click: true, plays: true,
       expect: /^Warning: shaders\/bump\.fsp .*; the shader scenes draw without shaders\.$/},
    ];
    await withBrowser(async (browser) => {
      for (const row of table) {
        const faulty = await serve(row.faults);
        const {page} = await openPage(browser, faulty, '', row.setUp);
        if (row.click) {
          await page.waitForFunction(() => document.body.classList.contains('loaded'), {timeout: 120000});
          await page.click('#start');
        }
        await page.waitForFunction(
            (plays) => plays ? window.vorlanth.page.times.firstFrame : document.body.dataset.state === 'failed',
            {timeout: 120000}, !!row.plays);
        // Some lines come a frame after the start.
        await sleep(500);
        const lines = await pageLines(page);
        if (lines.filter((l) => row.expect.test(l)).length !== 1)
          fail(`${row.what}: the page says ${JSON.stringify(lines)}`);
        const startVisible = await page.evaluate(() => getComputedStyle(document.getElementById('start')).display !== 'none');
        if (!row.plays && !startVisible) fail(`${row.what}: the page shows a bare canvas`);
        console.log(`${row.what}: ${lines.join(' ')}`);
        await page.close();
        faulty.close();
      }
    });
    console.log(`ok: ${table.length} failures, each its sentence on the page`);
  },

  async console() {
    const server = await serve();
    await withBrowser(async (browser) => {
      const {page, errors} = await openPage(browser, server, '?t=60000');
      await startShow(page);
      const start = await clocks(page);
      await sleep(60000);
      const end = await clocks(page);
      const state = await page.evaluate(() => document.body.dataset.state);
      if (state !== 'playing') fail(`the show is ${state} after a minute`);
      const advanced = end.clock - start.clock;
      if (advanced < 55000) fail(`the show advanced ${advanced} ms in 60 s`);
      const said = await consoleErrors(page, errors);
      if (said.length) fail(`errors in the console: ${said.join(' | ')}`);
      console.log(`ok: a minute of play, ${(advanced / 1000).toFixed(1)} s of the show, without an error in the console`);
    });
    server.close();
  },
};

if (!cases[caseName]) fail(`no case ${caseName}`);
if (!fs.existsSync(path.join(webFolder, 'index.html'))) fail(`no page in ${webFolder}; scripts/build-web.sh makes it`);
// Firefox's driver now and then stops answering for minutes (a WebDriver
// BiDi call times out: three times beside the loaded suite and once with
// Firefox alone, never again when run once more) while nothing the page
// does has failed; such a run is started once more in a browser of its own,
// with a line that says so. A page that fails fails both.
const driverStalled = (e) => engine === 'firefox' && e && e.name === 'ProtocolError' && /timed out/.test(e.message);
cases[caseName]()
    .catch((e) => {
      if (!driverStalled(e)) throw e;
      console.log(`firefox's driver stopped answering (${e.message.split('. ')[0]}); the case runs once more`);
      return cases[caseName]();
    })
    // A server of the stalled run may still be listening.
    .then(() => process.exit(0), (e) => fail(e.stack || e.message));
