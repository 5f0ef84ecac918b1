// SPDX-License-Identifier: MIT
// The page gives velorna-cli's cipher text byte for byte, both ways, opened from disk and served:
// the published sessions and a passphrase beyond U+00FF (with no error on the page), and a 1 MB
// text of many lines.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { Form, cli, openBrowser, pageUrl, pageSessions, serve, siteDir } from './support.mjs';

// Lines of every length up to 200, with letters that Windows-1252 has beyond ASCII, empty lines,
// and a last line without a break.
function largeText(size) {
  const words = ['perché', 'così', '€uro', 'Übung', 'naïve', 'œuvre', 'ab', '—', '\t', ''];
  const lines = [];
  let length = 0;
  for (let i = 0; length < size; ++i) {
    const line = Array.from({ length: i % 41 }, (_, j) => words[(i * 7 + j) % words.length]).join(' ');
    lines.push(line);
    length += line.length + 1;
  }
  return lines.join('\n');
}

for (const where of ['file', 'site']) {
  describe(`the page from ${where === 'file' ? 'disk' : 'a server'}`, () => {
    let browser;
    let server;
    let url = pageUrl;
    before(async () => {
      browser = await openBrowser();
      if (where === 'site') {
        server = await serve(siteDir);
        url = `${server.origin}/`;
      }
    });
    after(async () => {
      await browser.close();
      await server?.stop();
    });

    test('published sessions and a passphrase beyond U+00FF decode, and encode where not empty', async () => {
      const form = await Form.open(browser.context, url);
      for (const session of pageSessions()) {
        await form.typePassphrase(session.passphrase);
        await form.setText(session.cipherLines.join('\n'));
        await form.decode.click();
        assert.equal(await form.textValue(), session.lines.join('\n'));
        if (session.passphrase === '') continue;  // CODIFICA refuses it; see the rules' tests
        await form.encodeWith(session.passphrase);
        assert.equal(await form.textValue(), session.cipherLines.join('\n'));
      }
      assert.deepEqual(await form.problems(), []);
    });

    test('a 1 MB text of many lines is velorna-cli\'s cipher text both ways', async () => {
      const plain = largeText(1 << 20);
      const cipher = cli('encode', 'segreto', plain);
      const form = await Form.open(browser.context, url);
      await form.typePassphrase('Segreto');  // lower-cased as typed: the same key
      await form.setText(plain);
      await form.encodeWith('segreto');
      assert.ok((await form.textValue()) === cipher, 'the page\'s cipher text differs');
      await form.decode.click();
      assert.ok((await form.textValue()) === plain, 'the page\'s decoding differs');
      assert.ok(cli('decode', 'segreto', cipher) === plain);
    });
  });
}
