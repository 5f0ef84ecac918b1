// SPDX-License-Identifier: MIT
// A long text stands in the page's own view rather than in the box: it must hold the exact text,
// take the commands, undo and the clear as the box does, and let the text be copied, typed over
// and edited.
import assert from 'node:assert/strict';
import { beforeEach, describe, test } from 'node:test';
import { cli, formPerTest } from './support.mjs';

const line = 'perché così naïve œuvre — abcdefghijklmnopqrstuvwxyz 0123456789\t€\n';
const linesOf = (size) => line.repeat(Math.ceil(size / line.length));

describe('a long text', () => {
  const suite = formPerTest((opened) => opened.typePassphrase('segreto'));
  let form;
  beforeEach(() => { form = suite.form; });

  const enabled = async () => [await form.encode.isEnabled(), await form.decode.isEnabled()];
  const viewShown = () => form.page.locator('#text-view').isVisible();

  test('10 MB go through CODIFICA, DECODIFICA, undo and the clear whole, the buttons following',
    async () => {
      const plain = linesOf(10 << 20);
      await form.setText(plain);
      assert.ok(await viewShown());
      await form.encodeWith('segreto');
      assert.ok((await form.textValue()) === cli('encode', 'segreto', plain), 'cipher text differs');
      assert.deepEqual(await enabled(), [true, true]);
      await form.decode.click();
      assert.ok((await form.textValue()) === plain, 'the decoding differs');
      await form.clear.click();
      assert.equal(await form.textValue(), '');
      assert.equal(await viewShown(), false);
      assert.deepEqual(await enabled(), [false, false]);
      await form.page.keyboard.press('Control+z');
      assert.ok((await form.textValue()) === plain, 'the clear\'s undo differs');
      assert.deepEqual(await enabled(), [true, true]);
    });

  test('its pieces keep surrogate pairs whole, and a line longer than a piece goes on', async () => {
    // A pair across each place where a piece of 8192 code units could end.
    const long = 'x'.repeat(8191) + '😀' + 'y'.repeat(8190) + '😀' + 'z'.repeat(300 << 10);
    const text = `prima\n${long}\nultima`;
    await form.setText(text);
    const pieces = await form.page.locator('#text-view > div').evaluateAll(
      (all) => all.map((piece) => piece.textContent));
    assert.ok(pieces.every((piece) => piece.isWellFormed()), 'a piece parts a surrogate pair');
    assert.ok(pieces.join('') === text, 'the view\'s text differs');
  });

  test('Ctrl+A then Ctrl+C, a key or a paste take all of it, and Ctrl+Z undoes each',
    async () => {
      const text = linesOf(600 << 10);
      await form.setText(text);
      await form.page.evaluate(() => {
        window.addEventListener('copy', (event) => {
          window.copied = event.clipboardData.getData('text/plain');
        });
      });
      await form.page.locator('#text-view').click();
      await form.page.keyboard.press('Control+a');
      await form.page.keyboard.press('Control+c');
      assert.ok((await form.page.evaluate(() => window.copied)) === text, 'the copy differs');
      await form.page.keyboard.press('Q');
      assert.equal(await form.textValue(), 'Q');
      assert.equal(await viewShown(), false);
      await form.page.keyboard.press('Control+z');
      assert.ok((await form.textValue()) === text, 'the undo differs');

      await form.page.keyboard.press('Control+a');
      await form.setText('corta');  // a paste over all of the view
      assert.equal(await form.textValue(), 'corta');
      assert.equal(await viewShown(), false);
      await form.page.keyboard.press('Control+z');
      assert.ok((await form.textValue()) === text, 'the paste\'s undo differs');
    });

  // Each way the page may reach the clipboard: the Clipboard API taking the text, absent or
  // refusing; the copy command working or refusing. `copied` is what reached the clipboard: where
  // the API does not take it, a copy event's text, seen where it is set by whichever listener.
  const clipboards = [
    ['the Clipboard API', { api: 'takes', command: true }],
    ['the copy command, with no Clipboard API', { api: 'absent', command: true }],
    ['the copy command, the Clipboard API refusing', { api: 'refuses', command: true }],
    ['nothing, both refusing', { api: 'refuses', command: false }],
  ];
  const setUpClipboard = ({ api, command }) => {
    if (api === 'absent') Object.defineProperty(navigator, 'clipboard', { value: undefined });
    if (api === 'takes') navigator.clipboard.writeText = async (value) => { window.copied = value; };
    if (api === 'refuses') {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException('no', 'NotAllowedError'));
    }
    if (!command) document.execCommand = () => false;
    if (api === 'takes') return;
    const setData = DataTransfer.prototype.setData;
    DataTransfer.prototype.setData = function record(type, value) {
      window.copied = value;
      return setData.call(this, type, value);
    };
  };
  for (const [way, clipboard] of clipboards) {
    test(`Ctrl+X of all of it through ${way}`, async () => {
      // The clipboard holds something else first: what an earlier test put there proves nothing.
      await form.setText('marcatore');
      await form.page.keyboard.press('Control+a');
      await form.page.keyboard.press('Control+c');
      const text = linesOf(300 << 10);
      await form.setText(text);
      await form.page.evaluate(setUpClipboard, clipboard);
      await form.page.locator('#text-view').click();
      await form.page.keyboard.press('Control+a');
      await form.page.keyboard.press('Control+x');
      if (!clipboard.command && clipboard.api !== 'takes') {
        assert.ok((await form.textValue()) === text, 'a cut that copied nothing took the text');
        return;
      }
      await form.page.waitForFunction(() => window.copied !== undefined, null, { timeout: 30000 });
      assert.ok((await form.page.evaluate(() => window.copied)) === text, 'the cut differs');
      assert.equal(await form.textValue(), '');

      await form.page.keyboard.press('Control+z');
      assert.ok((await form.textValue()) === text, 'the cut\'s undo differs');
      if (clipboard.api === 'takes') return;
      // What the copy command put on the clipboard, pasted by the browser itself into the emptied
      // box (the view, which no one types into, takes no paste).
      await form.clear.click();
      assert.equal(await form.textValue(), '');
      await form.page.keyboard.press('Control+v');
      assert.ok((await form.textValue()) === text, 'the clipboard does not hold the cut');
    });
  }

  test('it takes the focus that the form gives the text box', async () => {
    await form.setText(linesOf(300 << 10));
    const focused = () => form.page.evaluate(() => document.activeElement.id);
    await form.passphrase.click();
    await form.page.keyboard.press('Tab');
    assert.equal(await focused(), 'text-view');
    await form.page.keyboard.press('Tab');
    assert.equal(await focused(), 'encode');
    await form.page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'text-view');
  });

  test('a key typed into it moves the text into the box, where the key lands', async () => {
    const text = linesOf(600 << 10);
    await form.setText(text);
    await form.page.locator('#text-view').evaluate((view) => {
      const range = document.createRange();
      range.setStart(view.children[1].firstChild, 5);
      range.collapse(true);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
    });
    await form.page.keyboard.press('Q');
    const at = 64 * line.length + 5;
    assert.equal(await form.page.evaluate(() => document.activeElement.id), 'text');
    assert.ok((await form.textValue()) === `${text.slice(0, at)}Q${text.slice(at)}`);
  });

  test('a refused character is selected in the view beside the message', async () => {
    const text = `${linesOf(600 << 10)}una riga con 中\n`;
    await form.setText(text);
    await form.encodeWith('segreto');
    assert.match(await form.failureText(), /U\+4E2D/);
    const selected = await form.page.evaluate(() => getSelection().getRangeAt(0).toString());
    assert.equal(selected, '中');
    await form.page.keyboard.press('Enter');
    assert.ok((await form.textValue()) === text);
  });
});
