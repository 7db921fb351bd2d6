// The page's controls by touch and by mouse, in headless Chromium:
//   node page_controls_test.js TOP BUILD
// touch  (touch emulation: hasTouch) a tap shows the faded controls, a drag
//        along the seek bar moves the show to the time under the finger
//        (within a frame), a double tap pauses and resumes; the chapters sit
//        at the scene windows' starts (read from demo/show_schedule.h) with
//        their titles; the bar is a slider saying the time and the chapter
// mouse  a move shows the controls, the play button pauses and resumes, a
//        drag on the bar seeks, mute and M silence and bring back the sound,
//        the volume sets it, the readout on and off, fullscreen; the link to the moment, the media
//        session's title and state, the poster and the manifest; a still has
//        no controls
// media  the media session's play, pause, seekto and seeks back and forward
//        (a handler the test keeps), and the screen wake lock (a stand-in
//        that counts requests): held while playing, let go while paused,
//        asked for again when the hidden page comes back
// Exit 77 (skipped, one line) where Chromium or Emscripten is not installed.
'use strict';

const fs = require('fs');
const path = require('path');
const driver = require('./page_driver.js');
const faultServer = require('./fault_server.js');

driver.skipWithoutTools();
const [top, build] = process.argv.slice(2);
const folder = path.join(build, 'web');
const fail = driver.failer('page controls');
const {sleep} = driver;

// The chapters as the schedule has them: every window's start and title,
// windows that start together one chapter.
function scheduleChapters() {
  const text = fs.readFileSync(path.join(top, 'demo', 'show_schedule.h'), 'utf8');
  const table = text.slice(text.indexOf('kSceneWindows[] = {'));
  const chapters = [];
  for (const [, start, title] of table.matchAll(/\{\s*(\d+),\s*\d+,\s*(?:true|false),\s*"([^"]+)"/g)) {
    const last = chapters[chapters.length - 1];
    if (last && last.startMs === Number(start)) last.title += ` and ${title}`;
    else chapters.push({startMs: Number(start), title});
  }
  if (chapters.length < 10) fail(`only ${chapters.length} scene windows read from show_schedule.h`);
  return chapters;
}

const frames = (page, n = 2) => page.evaluate((n) => new Promise((resolve) => {
  const next = (left) => (left ? requestAnimationFrame(() => next(left - 1)) : resolve());
  next(n);
}), n);
const shown = (page) => page.evaluate(() => document.body.classList.contains('controls-shown') &&
                                            getComputedStyle(document.getElementById('controls')).pointerEvents === 'auto');
const waitHidden = (page, what) => page.waitForFunction(() => !document.body.classList.contains('controls-shown'),
                                                        {timeout: 8000}).catch(() => fail(`${what}: the controls never fade`));
// The seek bar's box, and the show's time under x on it.
const bar = (page) => page.evaluate(() => {
  const box = document.getElementById('seek').getBoundingClientRect();
  return {left: box.left, width: box.width, y: Math.round(box.top + box.height / 2),
          lengthMs: Module.vorlanthShow.lengthMs};
});
const timeUnder = (b, x) => Math.round(Math.min(1, Math.max(0, (x - b.left) / b.width)) * b.lengthMs);

// After a drag that ended at `x`: the show is at the time under it, give or
// take the time played since the last move (one frame's worth of slack).
async function checkSeek(page, b, x, what) {
  const end = await page.evaluate(() => window.lastMoveAt);
  await frames(page);
  const {clock, show, wall, paused} = await driver.clocks(page);
  const target = timeUnder(b, x), played = paused ? 0 : wall - end;
  if (clock < target - 17 || clock > target + played + 17)
    fail(`${what}: the show is at ${clock} ms, ${target} ms is under the pointer (${played.toFixed(0)} ms since)`);
  if (paused && Math.abs(show - target) > 17) fail(`${what}: the picture is at ${show} ms, not ${target}`);
}

// The page's time of the last pointer move, in window.lastMoveAt.
const watchMoves = () => document.addEventListener('pointermove', () => (window.lastMoveAt = performance.now()), true);

const cases = {
  // The lock screen's buttons and the wake lock.
  async media(browser, server) {
    const {page, errors} = await driver.openPage(browser, server, '?t=20000', {setUp: fakeSystem});
    if (!(await driver.startShow(page))) fail('the show did not start');
    await frames(page);
    const locks = () => page.evaluate(() => ({requests: locks.requests, held: locks.held !== null}));
    if ((await locks()).requests !== 1 || !(await locks()).held) fail(`the wake lock: ${JSON.stringify(await locks())}`);
    const act = async (action, details = {}) => {
      await page.evaluate((action, details) => actions[action]({action, ...details}), action, details);
      await frames(page);
      return driver.clocks(page);
    };
    if (!(await act('pause')).paused) fail('the session\'s pause does not pause');
    if ((await locks()).held) fail('the wake lock is held while paused');
    if (!(await act('pause')).paused) fail('a second pause resumes');
    for (const [action, details, ms] of [['seekto', {seekTime: 100}, 100000], ['seekforward', {}, 105000],
                                         ['seekbackward', {seekOffset: 10}, 95000], ['seekto', {seekTime: 999}, 205000]]) {
      const {clock} = await act(action, details);
      if (clock !== ms) fail(`${action} ${JSON.stringify(details)} put the show at ${clock} ms, not ${ms}`);
    }
    await act('seekto', {seekTime: 30});
    if ((await act('play')).paused) fail('the session\'s play does not play');
    if ((await locks()).requests !== 2 || !(await locks()).held) fail(`the wake lock after play: ${JSON.stringify(await locks())}`);
    // Hidden, the lock goes; back, it is asked for again.
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(500);
    if ((await locks()).held) fail('the fake lock outlived the hidden page');
    await page.bringToFront();
    await frames(page, 4);
    if ((await locks()).requests !== 3 || !(await locks()).held) fail(`the wake lock after the page came back: ${JSON.stringify(await locks())}`);
    await other.close();
    if (errors.length) fail(`errors in the console: ${errors.join(' | ')}`);
    await page.close();
    console.log('ok: the session\'s play, pause and moves; the wake lock held while playing, asked again on return');
  },

  async touch(browser, server) {
    const {page, errors} = await driver.openPage(browser, server, '?t=30000',
                                                 {viewport: {hasTouch: true, isMobile: true}, setUp: watchMoves});
    if (!(await driver.startShow(page, () => page.tap('#start')))) fail('the show did not start on a tap');
    if (await shown(page)) fail('the controls are there before a tap');
    const {width, height} = page.viewport();
    await page.touchscreen.tap(width / 2, height / 3);
    await frames(page);
    if (!(await shown(page))) fail('a tap on the picture does not show the controls');

    // The chapters, in place and named.
    const b = await bar(page);
    const marks = await page.evaluate(() => [...document.querySelectorAll('.chapter-mark')].map((m) => {
      const box = m.getBoundingClientRect();
      return {x: box.left + box.width / 2, title: m.title};
    }));
    const expected = scheduleChapters();
    if (marks.length !== expected.length) fail(`${marks.length} chapters on the bar, ${expected.length} windows`);
    expected.forEach((chapter, i) => {
      const at = b.left + b.width * chapter.startMs / b.lengthMs;
      if (Math.abs(marks[i].x - at) > 1.5 || !marks[i].title.endsWith(` ${chapter.title}`))
        fail(`chapter ${i} is "${marks[i].title}" at x ${marks[i].x}, not "${chapter.title}" at ${at}`);
    });

    // The controls fade after a few seconds: a tap brings them back.
    const ensureShown = async () => {
      if (!(await shown(page))) await page.touchscreen.tap(width / 2, height / 3);
      await frames(page);
    };
    // A drag along the bar, playing: the show follows the finger.
    await ensureShown();
    // Whole pixels: touch points are.
    const x0 = Math.round(b.left + b.width * 0.2), x1 = Math.round(b.left + b.width * 0.55);
    await page.touchscreen.touchStart(x0, b.y);
    for (let i = 1; i <= 8; ++i) await page.touchscreen.touchMove(Math.round(x0 + (x1 - x0) * i / 8), b.y + (i % 2));
    await page.touchscreen.touchEnd();
    await checkSeek(page, b, x1, 'a drag playing');

    // A double tap pauses; a drag then moves the held picture; another
    // double tap resumes.
    // The four touch events sent at once: awaited one by one, each waits for
    // a frame, and on a slow rasterizer the taps would be too far apart.
    const cdp = await page.target().createCDPSession();
    const doubleTap = async () => {
      const at = [{x: Math.round(width / 2), y: Math.round(height / 3)}];
      await Promise.all([at, [], at, []].map((touchPoints) => cdp.send('Input.dispatchTouchEvent',
          {type: touchPoints.length ? 'touchStart' : 'touchEnd', touchPoints})));
      await frames(page);
    };
    await doubleTap();
    if (!(await driver.clocks(page)).paused) fail('a double tap does not pause');
    const x2 = Math.round(b.left + b.width * 0.33);
    await ensureShown();
    await page.touchscreen.touchStart(Math.round(b.left + b.width * 0.9), b.y);
    await page.touchscreen.touchMove(x2, b.y);
    await page.touchscreen.touchEnd();
    await checkSeek(page, b, x2, 'a drag paused');

    // The slider as a screen reader has it, at the held time.
    await page.evaluate(() => Module._vorlanthMoveTo(78400));
    await frames(page);
    const slider = await page.evaluate(() => {
      const s = document.getElementById('seek');
      return {role: s.getAttribute('role'), text: s.getAttribute('aria-valuetext'), now: s.getAttribute('aria-valuenow'),
              max: s.getAttribute('aria-valuemax')};
    });
    if (slider.role !== 'slider' || slider.text !== '1 minute 18 seconds, the lit ship' || slider.now !== '78' ||
        slider.max !== '205')
      fail(`the seek bar reads ${JSON.stringify(slider)}`);
    await doubleTap();
    const resumed = await driver.clocks(page);
    await sleep(500);
    if (resumed.paused || (await driver.clocks(page)).clock - resumed.clock < 300) fail('a double tap does not resume');
    if (errors.length) fail(`errors in the console: ${errors.join(' | ')}`);
    console.log('ok: a tap shows the controls, a drag seeks to the finger, a double tap pauses, the chapters in place');
  },

  async mouse(browser, server) {
    const {page, errors} = await driver.openPage(browser, server, '?t=1m0s', {setUp: watchMoves});
    if (!(await driver.startShow(page))) fail('the show did not start');
    await page.mouse.move(300, 200);
    await page.mouse.move(320, 220);
    if (!(await shown(page))) fail('a mouse move does not show the controls');
    await waitHidden(page, 'mouse');
    await page.mouse.move(330, 230);

    await page.click('#play');
    await frames(page);
    if (!(await driver.clocks(page)).paused) fail('the play button does not pause');
    // Space goes on to the show, not to the button again.
    await page.keyboard.press('Space');
    await frames(page);
    if ((await driver.clocks(page)).paused) fail('Space after the play button does not resume');

    const b = await bar(page);
    const x0 = Math.round(b.left + b.width * 0.7), x1 = Math.round(b.left + b.width * 0.4);
    await page.mouse.move(x0, b.y);
    await page.mouse.down();
    await page.mouse.move(x1, b.y, {steps: 6});
    await page.mouse.up();
    await checkSeek(page, b, x1, 'a mouse drag');

    const gain = () => page.evaluate(() => vorlanth.page.output.gain.value);
    await page.click('#mute');
    if ((await gain()) !== 0) fail('mute leaves the sound on');
    await page.keyboard.press('m');
    if ((await gain()) !== 1) fail('M does not bring the sound back');
    await page.keyboard.press('m');
    if ((await gain()) !== 0) fail('M does not mute');
    await page.$eval('#volume', (v) => {
      v.value = '0.5';
      v.dispatchEvent(new Event('input'));
    });
    if ((await gain()) !== 0.5) fail('the volume control does not set the sound');

    // The readout button: over the held picture and off again (its corner
    // only, away from the controls).
    await page.click('#play');
    const corner = async () => {
      await frames(page, 4);
      return Buffer.from(await page.screenshot({clip: {x: 0, y: 0, width: 1024, height: 300}}));
    };
    const plain = await corner();
    await page.click('#readout');
    const withReadout = await corner();
    await page.click('#readout');
    const plainAgain = await corner();
    if (plain.equals(withReadout) || !plain.equals(plainAgain))
      fail('the readout button does not show and hide the readout');
    await page.click('#play');

    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement === document.getElementById('stage'), {timeout: 5000})
        .catch(() => fail('the fullscreen button does not make the stage fullscreen'));
    await page.click('#fullscreen');
    await page.waitForFunction(() => !document.fullscreenElement, {timeout: 5000})
        .catch(() => fail('the fullscreen button does not leave fullscreen'));

    // The link to the moment: the clipboard's copy, or the link said.
    await page.evaluate(() => Module._vorlanthMoveTo(125500));
    await frames(page);
    await page.click('#link');
    await page.waitForFunction(() => [...document.querySelectorAll('#lines li')].some((l) => /link to this/.test(l.textContent)),
                               {timeout: 5000}).catch(() => fail('the link button says nothing'));
    const linkLine = (await driver.pageLines(page)).find((l) => /link to this/.test(l));
    if (!/\?t=2m5s$/.test(linkLine)) fail(`the link is "${linkLine}"`);

    const media = await page.evaluate(async () => {
      const session = navigator.mediaSession;
      const state = session.playbackState;
      document.getElementById('play').click();
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const paused = session.playbackState;
      document.getElementById('play').click();
      const poster = await fetch(session.metadata.artwork[0].src).then((r) => r.arrayBuffer());
      const manifest = await fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json());
      const og = document.querySelector('meta[property="og:image"]').content;
      const bytes = new DataView(poster);
      // Each icon the manifest names is a PNG of its size.
      const icons = await Promise.all((manifest.icons || []).map(async (icon) => {
        const png = new DataView(await fetch(icon.src).then((r) => r.arrayBuffer()));
        return `${png.getUint32(0) === 0x89504e47 ? 'png' : 'not png'} ${png.getUint32(16)}x${png.getUint32(20)} ` +
               icon.sizes;
      }));
      return {title: session.metadata.title, state, paused, og, display: manifest.display, icons,
              poster: [bytes.getUint32(0), bytes.getUint32(16), bytes.getUint32(20)]};
    });
    if (media.title !== 'Vorlanth' || media.state !== 'playing' || media.paused !== 'paused')
      fail(`the media session: ${JSON.stringify(media)}`);
    if (media.og !== 'poster.png' || media.poster.join() !== [0x89504e47, 800, 600].join())
      fail(`the poster: ${JSON.stringify(media)}`);
    if (media.display !== 'standalone') fail(`the manifest's display is ${media.display}`);
    if (media.icons.join() !== 'png 192x192 192x192,png 512x512 512x512') fail(`the manifest's icons: ${media.icons}`);
    if (errors.length) fail(`errors in the console: ${errors.join(' | ')}`);
    await page.close();

    const {page: still} = await driver.openPage(browser, server, '?still=78500');
    await still.waitForFunction(() => ['still', 'failed'].includes(document.body.dataset.state), {timeout: 120000});
    await still.mouse.move(400, 300);
    await still.mouse.move(420, 320);
    if (await still.evaluate(() => getComputedStyle(document.getElementById('controls')).display !== 'none'))
      fail('a still has controls over the picture');
    console.log('ok: the controls by mouse, the media session, the link, the poster and the manifest; no controls in a still');
  },
};

// The media session's action handlers kept for the test (window.actions),
// and a wake lock that counts its requests and, as a browser does, lets go
// of the screen when the page is hidden.
function fakeSystem() {
  window.actions = {};
  const real = navigator.mediaSession.setActionHandler.bind(navigator.mediaSession);
  navigator.mediaSession.setActionHandler = (action, handler) => {
    window.actions[action] = handler;
    real(action, handler);
  };
  window.locks = {requests: 0, held: null};
  const request = async (kind) => {
    if (kind !== 'screen') throw new TypeError(kind);
    window.locks.requests += 1;
    const sentinel = new EventTarget();
    sentinel.release = async () => {
      if (window.locks.held === sentinel) window.locks.held = null;
      sentinel.dispatchEvent(new Event('release'));
    };
    window.locks.held = sentinel;
    return sentinel;
  };
  Object.defineProperty(navigator, 'wakeLock', {value: {request}});
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && window.locks.held) window.locks.held.release();
  });
}

driver.withBrowser(build, async (browser) => {
  const server = await faultServer.serve(folder);
  try {
    for (const name of Object.keys(cases)) await cases[name](browser, server);
  } finally {
    server.close();
  }
}).catch((e) => fail(e.stack || e.message));
