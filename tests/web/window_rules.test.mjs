// SPDX-License-Identifier: MIT
// The page follows the window's rules through its real controls: the passphrase box, the button
// rules, the refusals and their messages, the second entry, undo and clear.
import assert from 'node:assert/strict';
import { beforeEach, describe, test } from 'node:test';
import { cli, formPerTest } from './support.mjs';

describe('the page\'s window rules', () => {
  const suite = formPerTest();
  let form;
  beforeEach(() => { form = suite.form; });

  const enabled = async () => [await form.encode.isEnabled(), await form.decode.isEnabled()];

  test('opens with the focus in Password and both commands disabled; the last rule decides',
    async () => {
      assert.equal(await form.page.evaluate(() => document.activeElement.id), 'passphrase');
      assert.deepEqual(await enabled(), [false, false]);
      await form.typePassphrase('ab');
      assert.deepEqual(await enabled(), [false, false]);
      await form.passphrase.press('c');
      assert.deepEqual(await enabled(), [true, true]);
      await form.passphrase.press('Backspace');
      assert.deepEqual(await enabled(), [false, false]);
      await form.text.pressSequentially('x');
      assert.deepEqual(await enabled(), [true, true]);
    });

  test('Password is masked, lower-cased as typed, and a paste keeps its first line', async () => {
    assert.equal(await form.passphrase.getAttribute('type'), 'password');
    assert.equal(await form.passphrase.getAttribute('autocomplete'), 'off');
    assert.equal(await form.passphrase.getAttribute('spellcheck'), 'false');
    await form.typePassphrase('SeGrÈTo');
    assert.equal(await form.passphrase.inputValue(), 'segrèto');
    for (const [pasted, kept] of [['Uno\r\nDue', 'uno'], ['Uno\u2028due', 'uno'], ['Tre\rx', 'tre']]) {
      await form.passphrase.fill('');
      await form.passphrase.evaluate((box, value) => {
        const data = new DataTransfer();
        data.setData('text/plain', value);
        box.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      }, pasted);
      assert.equal(await form.passphrase.inputValue(), kept, JSON.stringify(pasted));
    }
  });

  test('a passphrase character outside Windows-1252 is refused with a note that does not show it',
    async () => {
      await form.typePassphrase('abc');
      await form.passphrase.pressSequentially('д');
      assert.equal(await form.passphrase.inputValue(), 'abc');
      const note = await form.page.locator('#passphrase-note').textContent();
      assert.ok(note.length > 0 && !note.includes('д'), note);
      // Nothing of it is left for Ctrl+Z to spend a press on: the typing goes back.
      await form.passphrase.press('Control+z');
      assert.notEqual(await form.passphrase.inputValue(), 'abc');
    });

  test('CODIFICA refuses an empty passphrase and a different second entry, changing nothing',
    async () => {
      await form.setText('riga');
      await form.encode.click();
      assert.match(await form.failureText(), /password/i);
      await form.page.keyboard.press('Enter');
      assert.equal(await form.textValue(), 'riga');

      await form.typePassphrase('segreto');
      await form.encodeWith('segretx');
      assert.match(await form.failureText(), /password/i);
      await form.page.keyboard.press('Enter');
      assert.equal(await form.textValue(), 'riga');

      await form.encode.click();
      await form.repeat.waitFor();
      await form.page.keyboard.press('Escape');
      assert.equal(await form.textValue(), 'riga');

      // Once repeated, the same passphrase is not asked for again; a changed one is.
      await form.encodeWith('SEGRETO');
      assert.equal(await form.textValue(), cli('encode', 'segreto', 'riga'));
      await form.encode.click();
      assert.equal(await form.repeat.isVisible(), false);
      await form.passphrase.press('x');
      await form.encode.click();
      assert.equal(await form.repeat.isVisible(), true);
    });

  test('a line with a character outside Windows-1252 is refused, naming line and character',
    async () => {
      await form.typePassphrase('segreto');
      const text = 'prima\nseconda 中 riga\nterza';
      await form.setText(text);
      await form.encodeWith('segreto');
      const message = await form.failureText();
      assert.match(message, /2/);
      assert.match(message, /中/);
      assert.match(message, /U\+4E2D/);
      await form.page.keyboard.press('Enter');
      assert.equal(await form.textValue(), text);
      const selected = await form.text.evaluate((box) => [box.selectionStart, box.selectionEnd]);
      assert.deepEqual(selected, [text.indexOf('中'), text.indexOf('中') + 1]);
    });

  test('DECODIFICA names the lines that are not cipher text, and Ctrl+Z brings the text back',
    async () => {
      await form.typePassphrase('segreto');
      const text = 'j+RGCxgUeXYJUw==\nnon cifrato\nxGKAm4DwzxU=';
      await form.setText(text);
      await form.decode.click();
      await form.textValue();  // once the command has ended
      assert.match(await form.page.locator('#text-note').textContent(), /2/);
      await form.page.keyboard.press('Control+z');
      assert.equal(await form.textValue(), text);
    });

  test('Ctrl+Z undoes the last command or the clear, and goes no further; Ctrl+Y redoes', async () => {
    await form.typePassphrase('segreto');
    await form.setText('ciao mondo');
    await form.encodeWith('segreto');
    assert.equal(await form.textValue(), 'j+RGCxgUeXYJUw==');
    await form.clear.click();
    assert.equal(await form.textValue(), '');
    assert.equal(await form.page.evaluate(() => document.activeElement.id), 'text');
    assert.deepEqual(await enabled(), [false, false]);
    await form.page.keyboard.press('Control+z');
    assert.equal(await form.textValue(), 'j+RGCxgUeXYJUw==');
    await form.page.keyboard.press('Control+z');
    assert.equal(await form.textValue(), 'j+RGCxgUeXYJUw==');
    await form.page.keyboard.press('Control+y');
    assert.equal(await form.textValue(), '');
    // A refused command leaves nothing to undo.
    await form.setText('中');
    await form.encode.click();
    await form.failureText();
    await form.page.keyboard.press('Enter');
    await form.page.keyboard.press('Control+z');
    assert.equal(await form.textValue(), '中');
  });

  test('U+2028 and U+2029 typed into the text box are taken in as line feeds', async () => {
    await form.text.click();
    await form.page.keyboard.type('uno');
    await form.page.keyboard.insertText('\u2028');
    await form.page.keyboard.type('due');
    await form.page.keyboard.insertText('\u2029tre');
    assert.equal(await form.textValue(), 'uno\ndue\ntre');
  });

  test('U+2028, U+2029 and CR put into the text box by a script or an input method are line feeds',
    async () => {
      await form.text.click();
      await form.page.evaluate(() => document.execCommand('insertText', false, 'uno\u2028due\r\ntre'));
      assert.equal(await form.textValue(), 'uno\ndue\ntre');
      await form.page.keyboard.type('x');
      assert.equal(await form.textValue(), 'uno\ndue\ntrex');
      const cdp = await form.page.context().newCDPSession(form.page);
      await cdp.send('Input.imeSetComposition', { text: 'a\u2029b', selectionStart: 3, selectionEnd: 3 });
      await cdp.send('Input.insertText', { text: 'a\u2029b' });
      await cdp.detach();
      await form.page.waitForFunction(() => !document.getElementById('text').value.includes('\u2029'));
      assert.equal(await form.textValue(), 'uno\ndue\ntrexa\nb');
    });

  test('the access keys press their buttons', async () => {
    await form.typePassphrase('segreto');
    await form.setText('j+RGCxgUeXYJUw==');
    await form.pressAccessKey('d');
    assert.equal(await form.textValue(), 'ciao mondo');
  });
});
