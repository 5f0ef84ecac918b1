// SPDX-License-Identifier: MIT
// What the page's tests share: Debian's chromium under Playwright (no browser is downloaded), the
// page opened from disk or from a static server on 127.0.0.1, the controls driven as a person
// drives them, and this tree's velorna-cli for the expected cipher text.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { after, before, beforeEach } from 'node:test';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceRoot = path.resolve(here, '../..');
export const buildDir = process.env.VELORNA_WEB_BUILD ?? path.join(sourceRoot, 'build-web');
export const cliPath =
  process.env.VELORNA_CLI ?? path.join(sourceRoot, 'build-web-host/cli/velorna-cli');
export const pageUrl = pathToFileURL(path.join(buildDir, 'velorna.html')).href;
export const siteDir = path.join(buildDir, 'site');

// The flags this machine needs: no sandbox as root, and no background traffic to hosts that the
// closed network refuses.
const chromiumArgs = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// A browser with a fresh profile of its own, removed when closed.
export async function openBrowser(options = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'velorna-web-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.VELORNA_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
    viewport: { width: 1280, height: 800 },
    ...options,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Serves a folder on 127.0.0.1 at a free port until stop().
export async function serve(folder) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
    '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(folder)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    async stop() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// Runs in the page before any script of its own, so that whatever goes wrong there is kept in
// `pageProblems`: errors, rejected promises, requests its own policy refused, console errors.
export function recordProblems() {
  const problems = [];
  window.pageProblems = problems;
  addEventListener('error', (event) => problems.push(`error: ${event.message}`));
  addEventListener('unhandledrejection', (event) => problems.push(`unhandled: ${event.reason}`));
  document.addEventListener('securitypolicyviolation', (event) =>
    problems.push(`refused by ${event.effectiveDirective}: ${event.blockedURI}`), true);
  const error = console.error;
  console.error = (...parts) => {
    problems.push(`console: ${parts.join(' ')}`);
    error.apply(console, parts);
  };
}

// Run in the page: a text is set as a paste of it over all of the box's text (or the long text's
// view) would set it: the page takes the paste, or leaves it to the browser (which does not carry
// out a paste made up by a script).
export function pasteText(value) {
  const box = document.querySelector('#text:not([hidden]), #text-view:not([hidden])');
  box.focus();
  if (box.tagName === 'TEXTAREA') box.select();
  else box.dispatchEvent(new KeyboardEvent('keydown', { key: 'a', ctrlKey: true, bubbles: true }));
  const data = new DataTransfer();
  data.setData('text/plain', value);
  const paste = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
  if (box.dispatchEvent(paste)) {
    box.value = value;
    box.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }));
  }
}

// The page's controls as a person uses them.
export class Form {
  constructor(page) {
    this.page = page;
    this.passphrase = page.getByLabel('Password', { exact: true });
    this.text = page.getByRole('textbox', { name: 'Testo' });
    this.encode = page.getByRole('button', { name: 'CODIFICA', exact: true });
    this.decode = page.getByRole('button', { name: 'DECODIFICA', exact: true });
    this.clear = page.getByRole('button', { name: 'Svuota' });
    this.repeat = page.getByRole('dialog', { name: 'Ripeti la password' });
    this.failure = page.getByRole('alertdialog');
    this.consoleErrors = [];
  }

  // What went wrong on the page since it opened (see recordProblems).
  async problems() {
    return [...await this.page.evaluate(() => window.pageProblems ?? ['no problem recorder']),
      ...this.consoleErrors];
  }

  static async open(context, url) {
    const page = await context.newPage();
    const form = new Form(page);
    page.on('console', (message) => {
      if (message.type() === 'error') form.consoleErrors.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => form.consoleErrors.push(`page error: ${error.message}`));
    await page.addInitScript(recordProblems);
    await page.goto(url);
    await page.waitForSelector('html[data-ready="true"]');
    return form;
  }

  async typePassphrase(value) {
    await this.passphrase.fill('');
    await this.passphrase.pressSequentially(value);
  }

  async setText(value) {
    await this.page.evaluate(pasteText, value);
  }

  // The text once the command that is running, if any, has written it: the box's value, or the
  // text of the long text's view.
  async textValue() {
    await this.page.waitForSelector('html:not([data-busy])');
    return this.text.evaluate((box) => (box.tagName === 'TEXTAREA' ? box.value : box.textContent));
  }

  // CODIFICA, answering the dialog that asks for the passphrase again when it comes.
  async encodeWith(repeated) {
    await this.encode.click();
    if (await this.repeat.isVisible()) {
      // The command starts on the dialog's close event, a task after the key that closes it:
      // until then the page is not busy yet and still holds the old text.
      const closed = this.repeat.evaluate(
        (dialog) => new Promise((resolve) => dialog.addEventListener('close', resolve, { once: true })));
      await this.repeat.getByLabel(/password/i).fill(repeated);
      await this.repeat.getByLabel(/password/i).press('Enter');
      await closed;
    }
  }

  // The browser takes an access key from the keyboard only: Playwright's own key presses lack
  // the unmodified text it matches.
  async pressAccessKey(letter) {
    const cdp = await this.page.context().newCDPSession(this.page);
    const key = { modifiers: 1, key: letter, code: `Key${letter.toUpperCase()}`, text: letter,
      unmodifiedText: letter, windowsVirtualKeyCode: letter.toUpperCase().charCodeAt(0) };
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...key });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    await cdp.detach();
  }

  async failureText() {
    await this.failure.waitFor();
    return this.page.locator('#failure-text').textContent();
  }
}

// For a suite: one browser, and a fresh page of the form for each test (`suite.form`), made ready
// by prepare(form) if given.
export function formPerTest(prepare = async () => {}) {
  const suite = {};
  before(async () => { suite.browser = await openBrowser(); });
  after(async () => { await suite.browser.close(); });
  beforeEach(async () => {
    await suite.form?.page.close();
    suite.form = await Form.open(suite.browser.context, pageUrl);
    await prepare(suite.form);
  });
  return suite;
}

export function cli(direction, passphrase, input) {
  const run = spawnSync(cliPath, [direction, '--passphrase-env', 'VELORNA_TEST_PASSPHRASE'], {
    input, env: { ...process.env, VELORNA_TEST_PASSPHRASE: passphrase }, maxBuffer: 1 << 30,
  });
  if (run.status !== 0) throw new Error(`velorna-cli ${direction}: ${run.stderr}`);
  return run.stdout.toString('utf8');
}

// The published sessions, read from the C++ tests' own table: passphrases and lines are
// Windows-1252 bytes there.
export function publishedSessions() {
  const header = readFileSync(path.join(sourceRoot, 'tests/support/end_to_end_sessions.h'), 'latin1');
  const body = header.slice(header.indexOf('kSessions[] = {') + 'kSessions[] = '.length);
  const decoder = new TextDecoder('windows-1252');
  const stack = [[]];
  for (let i = 0; i < body.length; ++i) {
    const c = body[i];
    if (c === '/' && body[i + 1] === '/') i = body.indexOf('\n', i);
    else if (c === '{') stack.push([]);
    else if (c === '}') {
      const done = stack.pop();
      stack[stack.length - 1].push(done);
      if (stack.length === 1) break;
    }
    else if (c === '"') {
      const bytes = [];
      for (++i; body[i] !== '"'; ++i) {
        if (body[i] !== '\\') { bytes.push(body.charCodeAt(i)); continue; }
        const escaped = body[++i];
        if (escaped === 'x') {
          const hex = /^[0-9a-fA-F]+/.exec(body.slice(i + 1))[0];
          bytes.push(parseInt(hex, 16));
          i += hex.length;
        } else {
          bytes.push(escaped.charCodeAt(0));
        }
      }
      stack[stack.length - 1].push(decoder.decode(new Uint8Array(bytes)));
    }
  }
  const [sessions] = stack[0];
  return sessions.map(([passphrase, lines, cipherLines]) => ({ passphrase, lines, cipherLines }));
}

// The published sessions, and one whose passphrase holds characters beyond U+00FF (which the page
// must hand to the engine as UTF-16 code units, not bytes), its cipher text velorna-cli's.
export function pageSessions() {
  const passphrase = '\u20acuro \u201csi\u201d';
  const lines = ['abc', 'perch\u00e9 \u201ccos\u00ec\u201d'];
  return [...publishedSessions(),
    { passphrase, lines, cipherLines: cli('encode', passphrase, lines.join('\n')).split('\n') }];
}
