// SPDX-License-Identifier: MIT
// The page in the other engines its users have: Firefox (Debian's firefox-esr over WebDriver BiDi,
// through puppeteer-core, which downloads no browser) and WebKit (Debian's WebKitWebDriver, W3C
// WebDriver, its browser under Xvfb). Each gives the same small driver: open a page, run a function
// in it, type into a control, click, press a key, wait for a condition, and the problems the page
// met (errors, rejected promises, requests its own policy refused, console errors).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { recordProblems } from './support.mjs';

// A copy of the page that runs `scripts` (recordProblems first) from its first line, before its
// policy applies: for a driver that can run nothing before the page's own scripts.
export function pageRunningFirst(pagePath, scripts) {
  const folder = mkdtempSync(path.join(tmpdir(), 'velorna-page-'));
  const first = [recordProblems, ...scripts].map((script) => `<script>(${script})();</script>`).join('\n');
  const page = readFileSync(pagePath, 'utf8').replace('<head>', `<head>\n${first}`);
  writeFileSync(path.join(folder, 'velorna.html'), page);
  return { url: pathToFileURL(path.join(folder, 'velorna.html')).href,
    remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// What the drivers share, over three primitives: evaluate, typeInto and press.
class Driver {
  // Waits until condition(...args), run in the page, is true; fails naming `what` after 30 s.
  async waitFor(what, condition, ...args) {
    const deadline = Date.now() + 30000;
    while (!(await this.evaluate(condition, ...args))) {
      if (Date.now() > deadline) throw new Error(`waited 30 s for ${what}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  async problems() {
    return this.evaluate(() => window.pageProblems ?? ['the problem recorder did not run']);
  }

  // The middle of an element in sight, where a person clicks it: whatever lies there takes the
  // click, a disabled button's form included.
  centreOf(selector) {
    return this.evaluate((found) => {
      const element = document.querySelector(found);
      element.scrollIntoView({ block: 'nearest' });
      const box = element.getBoundingClientRect();
      return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
    }, selector);
  }
}

class FirefoxDriver extends Driver {
  static async launch() {
    const profile = mkdtempSync(path.join(tmpdir(), 'velorna-firefox-'));
    const browser = await puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi',
      executablePath: process.env.VELORNA_FIREFOX ?? '/usr/bin/firefox-esr',
      headless: true, userDataDir: profile,
      // No background traffic to hosts that the closed network refuses.
      extraPrefsFirefox: { 'network.captive-portal-service.enabled': false,
        'app.update.enabled': false, 'browser.safebrowsing.malware.enabled': false },
    });
    const driver = new FirefoxDriver();
    driver.browser = browser;
    driver.profile = profile;
    return driver;
  }

  // scripts: functions run in the page before its own, after recordProblems. One tab serves every
  // page opened (a new tab costs seconds); what a page met is counted from its opening.
  async open(url, scripts = []) {
    if (this.page === undefined) {
      this.page = await this.browser.newPage();
      this.page.on('console', (message) => {
        if (message.type() === 'error') this.consoleErrors.push(`console: ${message.text()}`);
      });
      this.page.on('pageerror', (error) => this.consoleErrors.push(`page error: ${error.message}`));
      this.keyboard = this.page.keyboard;
      this.firstScripts = new Set();
    }
    for (const script of [recordProblems, ...scripts]) {
      if (this.firstScripts.has(script)) continue;
      this.firstScripts.add(script);
      await this.page.evaluateOnNewDocument(script);
    }
    this.consoleErrors = [];
    await this.page.goto(url);
  }

  evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }

  async typeInto(selector, text) {
    await this.page.focus(selector);
    await this.page.keyboard.type(text);
  }

  async click(selector) {
    const { x, y } = await this.centreOf(selector);
    await this.page.mouse.click(x, y);
  }

  async press(key) { await this.page.keyboard.press(key); }

  // count: 2 for a double click.
  async clickAt(x, y, count = 1) { await this.page.mouse.click(x, y, { count }); }

  async problems() { return [...await super.problems(), ...this.consoleErrors]; }

  async close() {
    await this.browser.close();
    rmSync(this.profile, { recursive: true, force: true });
  }
}

const freePort = () => new Promise((resolve) => {
  const server = createServer().listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
});

// WebDriver's codes for the keys the tests press, by Playwright's and Puppeteer's names.
const webDriverKeys = { Enter: '\uE007', Tab: '\uE004', Escape: '\uE00C', Shift: '\uE008',
  Control: '\uE009', Alt: '\uE00A', Space: '\uE00D', End: '\uE010', Insert: '\uE016',
  Delete: '\uE017', Backspace: '\uE003', Home: '\uE011', ArrowLeft: '\uE012', ArrowUp: '\uE013',
  ArrowRight: '\uE014', ArrowDown: '\uE015' };
const webDriverKey = (name) => webDriverKeys[name] ??
  /^(?:Key|Digit)([A-Z0-9])$/.exec(name)?.[1].toLowerCase() ?? name;

class WebKitDriver extends Driver {
  static async launch() {
    const driver = new WebKitDriver();
    const port = await freePort();
    // The driver starts its browser on the display that xvfb-run gives it; a group of its own, so
    // that closing ends the display and the browser with it.
    driver.process = spawn('xvfb-run', ['-a', '-s', '-screen 0 1280x800x24',
      process.env.VELORNA_WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver', `--port=${port}`],
    { detached: true, stdio: 'ignore' });
    driver.base = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + 30000;
    for (;;) {
      try {
        const status = await driver.call('GET', '/status');
        if (status.ready) break;
      } catch {
        // Not listening yet.
      }
      if (Date.now() > deadline) throw new Error('waited 30 s for WebKitWebDriver to listen');
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const session = await driver.call('POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { args: ['--automation'] } } } });
    driver.session = `/session/${session.sessionId}`;
    return driver;
  }

  async call(method, route, body) {
    const response = await fetch(this.base + route, {
      method, headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (value?.error) throw new Error(`WebDriver ${route}: ${value.error}: ${value.message}`);
    return value;
  }

  // Only a page from disk can be given scripts to run first (in a copy of it).
  async open(url, scripts = []) {
    this.copy?.remove();
    if (url.startsWith('file:')) {
      this.copy = pageRunningFirst(new URL(url).pathname, scripts);
      url = this.copy.url;
    }
    await this.call('POST', `${this.session}/url`, { url });
  }

  // WebDriver awaits a promise that the script returns.
  evaluate(fn, ...args) {
    return this.call('POST', `${this.session}/execute/sync`,
      { script: `return (${fn}).apply(null, arguments);`, args });
  }

  async element(selector) {
    const found = await this.call('POST', `${this.session}/element`, { using: 'css selector', value: selector });
    return Object.values(found)[0];
  }

  async typeInto(selector, text) {
    if (text === '') return;  // WebDriver takes no empty text
    await this.call('POST', `${this.session}/element/${await this.element(selector)}/value`, { text });
  }

  async click(selector) {
    const { x, y } = await this.centreOf(selector);
    await this.clickAt(x, y);
  }

  // count: 2 for a double click.
  async clickAt(x, y, count = 1) {
    const presses = Array.from({ length: count }, () =>
      [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]).flat();
    await this.call('POST', `${this.session}/actions`, { actions: [{ type: 'pointer', id: 'mouse',
      parameters: { pointerType: 'mouse' }, actions: [
        { type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y) }, ...presses] }] });
  }

  async press(key) {
    await this.keys([{ type: 'keyDown', value: webDriverKey(key) }, { type: 'keyUp', value: webDriverKey(key) }]);
  }

  // One source of key actions, kept from call to call: a key held stays down.
  keys(actions) {
    return this.call('POST', `${this.session}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  // As Playwright's and Puppeteer's keyboards.
  get keyboard() {
    return {
      down: (key) => this.keys([{ type: 'keyDown', value: webDriverKey(key) }]),
      up: (key) => this.keys([{ type: 'keyUp', value: webDriverKey(key) }]),
      type: (text) => this.keys([...text].flatMap((value) =>
        [{ type: 'keyDown', value }, { type: 'keyUp', value }])),
    };
  }

  async close() {
    try {
      await this.call('DELETE', this.session);
    } finally {
      process.kill(-this.process.pid);
      this.copy?.remove();
    }
  }
}

export const engines = { firefox: FirefoxDriver, webkit: WebKitDriver };
