// SPDX-License-Identifier: MIT
// The page in Firefox and WebKit, opened from disk: the published sessions, and a passphrase beyond
// U+00FF, give velorna-cli's text both ways, and the page meets no error and makes no request its
// policy refuses.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { engines } from './engines.mjs';
import { pageUrl, pasteText, pageSessions } from './support.mjs';

const textIs = (expected) => document.documentElement.dataset.busy === undefined &&
  document.getElementById('text').value === expected;

for (const [name, Engine] of Object.entries(engines)) {
  describe(`the page in ${name}`, () => {
    let driver;
    before(async () => {
      driver = await Engine.launch();
      await driver.open(pageUrl);
      await driver.waitFor('the page to be ready', () => document.documentElement.dataset.ready === 'true');
    });
    after(async () => { await driver?.close(); });

    test('published sessions and a passphrase beyond U+00FF decode, and encode where not empty', async () => {
      for (const session of pageSessions()) {
        const plain = session.lines.join('\n');
        const cipher = session.cipherLines.join('\n');
        await driver.evaluate(() => {
          const box = document.getElementById('passphrase');
          box.value = '';
          box.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'deleteContent' }));
        });
        await driver.typeInto('#passphrase', session.passphrase);
        await driver.evaluate(pasteText, cipher);
        await driver.click('#decode');
        await driver.waitFor(`DECODIFICA to give ${JSON.stringify(plain)}`, textIs, plain);
        if (session.passphrase === '') continue;  // CODIFICA refuses it
        await driver.click('#encode');
        if (await driver.evaluate(() => document.getElementById('repeat').open)) {
          await driver.typeInto('#repeat-box', session.passphrase);
          await driver.press('Enter');
        }
        await driver.waitFor(`CODIFICA to give ${JSON.stringify(cipher)}`, textIs, cipher);
      }
      assert.deepEqual(await driver.problems(), []);
    });
  });
}
