// What the page's tests and its benchmark share: the page's folder served on
// 127.0.0.1 (with one file broken on request), and headless Chromium with
// WebGL 2 through ANGLE. Needs the npm packages of package-lock.json in
// BUILD/web-tests (the web_build test installs them).
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const {execFileSync} = require('child_process');

const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
               '.json': 'application/json'};

// `folder` on 127.0.0.1 at a free port, with `faults` (file name to
// 'missing', 'short': half its bytes, or 'garbage': as many random bytes).
// The server's `inject`, when set, is a script that index.html runs before
// its own (for a browser that cannot be given one before a page loads).
function serve(folder, faults = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname.slice(1)) || 'index.html';
    const file = path.resolve(folder, name);
    if (!file.startsWith(folder + path.sep) || faults[name] === 'missing' || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    let bytes = fs.readFileSync(file);
    if (name === 'index.html' && server.inject)
      bytes = Buffer.from(bytes.toString().replace('<head>', () => `<head>\n<script>${server.inject}</script>`));
    if (faults[name] === 'short') bytes = bytes.subarray(0, bytes.length >> 1);
    // A gzipped pack's garbage is gzipped too: it unpacks, to nonsense.
    if (faults[name] === 'garbage')
      bytes = name.endsWith('.gz') ? zlib.gzipSync(crypto.randomBytes(zlib.gunzipSync(bytes).length))
                                   : crypto.randomBytes(bytes.length);
    response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream'});
    response.end(bytes);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const which = (name) => execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();

// Headless Chromium with WebGL through ANGLE on SwiftShader (what a browser
// without a GPU has) or on Mesa's OpenGL ES (`gl-egl`: llvmpipe here); or
// Firefox ESR, headed (its headless mode gives no WebGL) on the display and
// sound server that tests/web/engine_run.sh gives it, driven through WebDriver
// BiDi; or WebKitGTK through WebKitWebDriver (webdriver.js), the same way.
function launchBrowser(angle, build, engine = 'chromium') {
  if (engine === 'webkit') return require('./webdriver.js').launch();
  const puppeteer = require(path.join(build, 'web-tests', 'node_modules', 'puppeteer-core'));
  if (engine === 'firefox')
    return puppeteer.launch({browser: 'firefox', executablePath: which('firefox-esr'), headless: false,
                             extraPrefsFirefox: {'media.autoplay.default': 0, 'webgl.force-enabled': true}});
  const angleArguments = angle === 'swiftshader' ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader']
                                                 : [`--use-angle=${angle}`, '--ignore-gpu-blocklist'];
  return puppeteer.launch({
    executablePath: which('chromium'),
    headless: true,
    args: [...angleArguments, '--no-sandbox', '--mute-audio'],
  });
}

// The page's still (Module.vorlanthStill), read out of a page that drew one:
// {width, height, pixels} with the pixels RGBA, bottom row first; null
// without one.
async function readStill(page) {
  const still = await page.evaluate(() => {
    const s = Module.vorlanthStill;
    if (!s) return null;
    let text = '';
    for (let i = 0; i < s.pixels.length; i += 32768) text += String.fromCharCode(...s.pixels.subarray(i, i + 32768));
    return {width: s.width, height: s.height, pixels: btoa(text)};
  });
  return still && {...still, pixels: Buffer.from(still.pixels, 'base64')};
}

// A still against the desktop's picture of the same size (pngjs's decoded
// PNG, top row first): the mean absolute difference per colour channel and
// its 99.9th percentile, in levels.
function stillDifference(still, desktop) {
  const differences = new Uint32Array(256);
  let sum = 0;
  for (let y = 0; y < still.height; ++y)
    for (let x = 0; x < still.width; ++x)
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(still.pixels[((still.height - 1 - y) * still.width + x) * 4 + c] -
                           desktop.data[(y * still.width + x) * 4 + c]);
        differences[d] += 1;
        sum += d;
      }
  const count = still.width * still.height * 3;
  let percentile = 0;
  for (let seen = 0; percentile < 256 && (seen += differences[percentile]) < count * 0.999; ++percentile) {}
  return {mean: sum / count, percentile};
}

module.exports = {serve, launchBrowser, readStill, stillDifference};
