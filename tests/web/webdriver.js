// WebKitGTK's MiniBrowser behind the few calls of puppeteer's that the page's
// tests and benchmark make, through WebKitWebDriver and plain W3C WebDriver
// HTTP requests (it has no WebDriver BiDi). Where WebDriver has no such call
// the page server stands in: a script that must run before the page's own
// (puppeteer's evaluateOnNewDocument, and the gathering of console errors,
// which WebDriver cannot read) is put into index.html as it is served
// (server.inject). Runs on the display and sound server that
// tests/web/engine_run.sh gives it.
'use strict';

const http = require('http');
const net = require('net');
const {spawn, execFileSync} = require('child_process');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';
// WebDriver's codes of the keys the tests press.
const keys = {'ArrowRight': '\uE014', 'ArrowLeft': '\uE012', 'Tab': '\uE004', ' ': ' '};

function call(port, method, path, body) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? null : Buffer.from(JSON.stringify(body));
    const request = http.request({host: '127.0.0.1', port, method, path,
                                  headers: data ? {'Content-Type': 'application/json', 'Content-Length': data.length} : {}},
                                 (response) => {
                                   const chunks = [];
                                   response.on('data', (c) => chunks.push(c));
                                   response.on('end', () => {
                                     let reply;
                                     try {
                                       reply = JSON.parse(Buffer.concat(chunks).toString() || '{}');
                                     } catch (e) {
                                       reject(new Error(`WebKitWebDriver ${method} ${path}: no JSON in its answer`));
                                       return;
                                     }
                                     const value = reply.value;
                                     if (value && value.error) reject(new Error(`WebKitWebDriver ${path}: ${value.error}: ${value.message}`));
                                     else resolve(value);
                                   });
                                 });
    request.on('error', reject);
    request.end(data);
  });
}

function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

class Page {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.keyboard = {press: (key) => this.input([{type: 'key', id: 'keys', actions: [
      {type: 'keyDown', value: keys[key] || key}, {type: 'keyUp', value: keys[key] || key}]}])};
    this.mouse = {click: (x, y) => this.input([{type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'}, actions: [
      {type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport'},
      {type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}]}])};
  }

  async command(method, path, body) {
    await this.bringToFront();
    return this.browser.command(method, path, body);
  }

  async bringToFront() {
    if (this.browser.current === this.handle) return;
    await this.browser.command('POST', '/window', {handle: this.handle});
    this.browser.current = this.handle;
  }

  // A minimized window's page is hidden; restored, it is shown again.
  async minimize() { await this.command('POST', '/window/minimize', {}); }
  async restore() { await this.command('POST', '/window/maximize', {}); }

  input(actions) { return this.command('POST', '/actions', {actions}); }

  goto(url) { return this.command('POST', '/url', {url}); }

  setViewport({width, height}) { return this.command('POST', '/window/rect', {width, height}); }

  // `fn` runs in the page with `args`; a promise it returns is waited for.
  async evaluate(fn, ...args) {
    const script = 'const args = Array.prototype.slice.call(arguments, 0, -1), done = arguments[arguments.length - 1];' +
                   `Promise.resolve().then(() => (${fn}).apply(null, args)).then((value) => done({value}),` +
                   ' (e) => done({error: String((e && e.stack) || e)}));';
    const result = await this.command('POST', '/execute/async', {script, args});
    if (result.error) throw new Error(result.error);
    return result.value;
  }

  async waitForFunction(fn, {timeout = 30000} = {}, ...args) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) return value;
      if (Date.now() > end) throw new Error(`waiting failed: ${timeout} ms exceeded`);
      await sleep(100);
    }
  }

  async click(selector) {
    const element = await this.command('POST', '/element', {using: 'css selector', value: selector});
    await this.command('POST', `/element/${element[elementKey]}/click`, {});
  }

  // The whole page: WebKitGTK's screenshot of an element is offset from it.
  async screenshot() { return Buffer.from(await this.command('GET', '/screenshot'), 'base64'); }
  async $() { return {screenshot: () => this.screenshot()}; }

  // The last window stays, on a blank page: closing it would end the session.
  async close() {
    const others = [...this.browser.pages].filter((p) => p !== this);
    if (!others.length) {
      await this.goto('about:blank');
      this.browser.spare = this;
      return;
    }
    await this.command('DELETE', '/window');
    this.browser.pages.delete(this);
    this.browser.current = null;
    await others[0].bringToFront();
  }
}

class Browser {
  async launch() {
    this.port = await freePort();
    const driver = execFileSync('sh', ['-c', 'command -v WebKitWebDriver']).toString().trim();
    this.driver = spawn(driver, [`--port=${this.port}`], {stdio: 'ignore'});
    // A test that fails ends with process.exit, and a stopped one with a
    // signal: the driver (and the browser it started) goes with it.
    const stopDriver = () => this.driver.kill();
    process.on('exit', stopDriver);
    for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP'])
      process.once(signal, () => {
        stopDriver();
        process.exit(128 + require('os').constants.signals[signal]);
      });
    const end = Date.now() + 20000;
    for (;;) {
      try {
        const status = await call(this.port, 'GET', '/status');
        if (status && status.ready) break;
      } catch (e) {
        if (Date.now() > end) throw new Error('WebKitWebDriver did not answer within 20 s');
      }
      await sleep(100);
    }
    const session = await call(this.port, 'POST', '/session', {capabilities: {alwaysMatch: {
      'webkitgtk:browserOptions': {args: ['--automation']}}}});
    this.session = session.sessionId;
    await this.command('POST', '/timeouts', {script: 300000, pageLoad: 300000});
    this.current = await this.command('GET', '/window');
    this.pages = new Set();
    this.spare = new Page(this, this.current);
    this.pages.add(this.spare);
    return this;
  }

  command(method, path, body) { return call(this.port, method, `/session/${this.session}${path}`, body); }

  async newPage() {
    if (this.spare) {
      const page = this.spare;
      this.spare = null;
      return page;
    }
    const {handle} = await this.command('POST', '/window/new', {type: 'tab'});
    const page = new Page(this, handle);
    this.pages.add(page);
    await page.bringToFront();
    return page;
  }

  async close() {
    try {
      await call(this.port, 'DELETE', `/session/${this.session}`);
    } finally {
      this.driver.kill();
    }
  }
}

const launch = () => new Browser().launch();

module.exports = {launch};
