// SPDX-License-Identifier: MIT
// Nothing leaves the page, the served copy works offline once visited, every control has its name
// and axe-core finds no serious fault, and the page looks right at 1280 and 360 pixels, in the
// system's dark scheme and in forced colours.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { Form, buildDir, openBrowser, pageUrl, serve, siteDir } from './support.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const shots = process.env.VELORNA_WEB_SHOTS ?? path.join(buildDir, 'shots');

describe('the page offline and for everyone', () => {
  let browser;
  before(async () => { browser = await openBrowser(); });
  after(async () => { await browser.close(); });

  test('served from 127.0.0.1, it asks that server alone, and reloads once it has stopped',
    async () => {
      const server = await serve(siteDir);
      const requests = [];
      browser.context.on('request', (request) => requests.push(request.url()));
      const form = await Form.open(browser.context, `${server.origin}/`);
      await form.page.evaluate(() => navigator.serviceWorker.ready);
      await form.page.reload();  // now under the service worker
      await form.page.waitForSelector('html[data-ready="true"]');
      assert.equal(await form.page.evaluate(() => navigator.serviceWorker.controller !== null), true);
      await server.stop();

      await form.page.reload();
      await form.page.waitForSelector('html[data-ready="true"]');
      await form.typePassphrase('segreto');
      await form.setText('ciao mondo');
      await form.encodeWith('segreto');
      assert.equal(await form.textValue(), 'j+RGCxgUeXYJUw==');
      // The page's own files, and the blob its commands' worker starts from.
      const own = [`${server.origin}/`, `blob:${server.origin}/`];
      const elsewhere = requests.filter((url) => !own.some((start) => url.startsWith(start)));
      assert.deepEqual(elsewhere, []);
      await form.page.close();
    });

  test('opened from disk, it loads nothing, and its policy lets no script connect', async () => {
    const page = await browser.context.newPage();
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    await page.goto(pageUrl);
    await page.waitForSelector('html[data-ready="true"]');
    const form = new Form(page);
    await form.typePassphrase('segreto');
    await form.setText('ciao mondo');
    await form.encodeWith('segreto');
    const own = (url) => url === pageUrl || url.startsWith('data:') || url.startsWith('blob:null/');
    assert.deepEqual(requests.filter((url) => !own(url)), []);
    const policy = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute('content');
    assert.match(policy, /connect-src 'none'/);
    const refused = await page.evaluate(() => fetch('http://127.0.0.1:9/').then(() => 'sent', () => 'refused'));
    assert.equal(refused, 'refused');
    const stored = await page.evaluate(() => [document.cookie, localStorage.length, sessionStorage.length]);
    assert.deepEqual(stored, ['', 0, 0]);
    await page.close();
  });

  // axe-core runs as a script the page's policy would refuse: injected past it by the debugging
  // protocol, in a world of its own.
  async function seriousFaults(page) {
    const cdp = await browser.context.newCDPSession(page);
    await cdp.send('Runtime.evaluate', { expression: axeSource });
    const { result } = await cdp.send('Runtime.evaluate', {
      expression: 'axe.run(document).then((r) => JSON.stringify(r.violations))',
      awaitPromise: true, returnByValue: true,
    });
    const serious = JSON.parse(result.value).filter((v) => ['serious', 'critical'].includes(v.impact));
    return serious.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`);
  }

  for (const width of [1280, 360]) {
    test(`at ${width} pixels: named controls, no serious axe-core fault, a screenshot`, async () => {
      const page = await browser.context.newPage();
      await page.setViewportSize({ width, height: width > 400 ? 500 : 740 });
      await page.goto(pageUrl);
      await page.waitForSelector('html[data-ready="true"]');
      const form = new Form(page);
      for (const control of [form.passphrase, form.text, form.encode, form.decode, form.clear]) {
        assert.equal(await control.count(), 1);
      }
      await form.typePassphrase('segreto');
      await form.setText('ciao mondo\n\nriga due\nciao mondo');
      await form.encodeWith('segreto');
      assert.deepEqual(await seriousFaults(page), []);
      mkdirSync(shots, { recursive: true });
      await page.screenshot({ path: path.join(shots, `web-${width}.png`), fullPage: true });

      if (width === 360) {
        // A thumb's reach: every control at least 44 pixels high, none wider than the screen.
        for (const control of [form.passphrase, form.encode, form.decode, form.clear]) {
          const box = await control.boundingBox();
          assert.ok(box.height >= 44 && box.x >= 0 && box.x + box.width <= width, JSON.stringify(box));
        }
      }
      await form.encode.click();
      await page.close();
    });
  }

  // The colours the page's controls are drawn in, and those the system gives its keywords.
  const colours = () => {
    const of = (element, property) => getComputedStyle(element)[property];
    const keyword = (name) => {
      const probe = document.body.appendChild(document.createElement('i'));
      probe.style.color = name;
      const value = of(probe, 'color');
      probe.remove();
      return value;
    };
    const [text, encode] = ['text', 'encode'].map((id) => document.getElementById(id));
    return {
      field: of(text, 'backgroundColor'), fieldText: of(text, 'color'), disabled: of(encode, 'color'),
      system: { field: keyword('Field'), fieldText: keyword('FieldText'), grayText: keyword('GrayText') },
    };
  };
  const lightness = (colour) => {
    const [r, g, b] = colour.match(/\d+/g).map(Number);
    return (r + g + b) / (3 * 255);
  };

  const schemes = [
    ['the dark scheme', { colorScheme: 'dark' }, (seen) => {
      assert.ok(lightness(seen.field) < 0.25 && lightness(seen.fieldText) > 0.75, JSON.stringify(seen));
    }],
    ['forced colours', { forcedColors: 'active' }, (seen) => {
      assert.deepEqual([seen.field, seen.fieldText, seen.disabled],
        [seen.system.field, seen.system.fieldText, seen.system.grayText]);
    }],
  ];
  for (const [scheme, media, check] of schemes) {
    test(`in ${scheme}: the system's colours, no serious axe-core fault, a screenshot`, async () => {
      const page = await browser.context.newPage();
      await page.setViewportSize({ width: 1280, height: 500 });
      await page.emulateMedia(media);
      await page.goto(pageUrl);
      await page.waitForSelector('html[data-ready="true"]');
      const form = new Form(page);
      await form.setText('ciao mondo\n\nriga due');
      await form.typePassphrase('se');  // the commands disabled
      check(await page.evaluate(colours));
      assert.deepEqual(await seriousFaults(page), []);
      mkdirSync(shots, { recursive: true });
      await page.screenshot({ path: path.join(shots, `web-${media.colorScheme ?? 'forced'}.png`) });
      await page.close();
    });
  }
});
