// SPDX-License-Identifier: MIT
// The window scenarios that every view replays, through the page in Chromium, Firefox and WebKit:
// each row in a fresh page, with no error on it.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engines } from './engines.mjs';
import { Form, openBrowser, pageUrl } from './support.mjs';
import {
  commandSeams, replay, watchBeepsAndAnnouncements, watchBrowserShortcuts, windowScenarios,
} from './window_scenarios.mjs';

describe('the window scenarios in the page', () => {
  let browser;
  before(async () => {
    browser = await openBrowser();
    await browser.context.addInitScript(commandSeams);
    await browser.context.addInitScript(watchBeepsAndAnnouncements);
    await browser.context.addInitScript(watchBrowserShortcuts);
  });
  after(async () => { await browser.close(); });

  for (const row of windowScenarios()) {
    test(row.name, { skip: row.skip.web ?? row.skip['web.chromium'] }, async () => {
      const form = await Form.open(browser.context, pageUrl);
      const driver = { evaluate: (fn, arg) => form.page.evaluate(fn, arg), keyboard: form.page.keyboard,
        click: (selector) => form.page.click(selector, { force: true, timeout: 30000 }),
        clickAt: (x, y, count) => form.page.mouse.click(x, y, { clickCount: count }) };
      await replay(driver, row);
      assert.deepEqual(await form.problems(), []);
      await form.page.close();
    });
  }
});

for (const [name, Engine] of Object.entries(engines)) {
  describe(`the window scenarios in the page in ${name}`, () => {
    let driver;
    before(async () => { driver = await Engine.launch(); });
    after(async () => { await driver?.close(); });

    for (const row of windowScenarios()) {
      test(row.name, { skip: row.skip.web ?? row.skip[`web.${name}`] }, async () => {
        await driver.open(pageUrl, [commandSeams, watchBeepsAndAnnouncements, watchBrowserShortcuts]);
        await driver.waitFor('the page to be ready', () => document.documentElement.dataset.ready === 'true');
        await replay(driver, row);
        assert.deepEqual(await driver.problems(), []);
      });
    }
  });
}
