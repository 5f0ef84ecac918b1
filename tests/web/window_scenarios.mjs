// SPDX-License-Identifier: MIT
// The window scenarios of tests/data/window-scenarios.txt (its head describes the format), and
// their replay through the page's real controls by a driver: Playwright's page, or one with the
// same keyboard, click and evaluate.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { sourceRoot } from './support.mjs';

const escapes = { n: '\n', r: '\r', t: '\t', '\\': '\\', '"': '"' };

function words(line) {
  const found = [];
  for (let i = 0; i < line.length;) {
    if (line[i] === ' ' || line[i] === '\t') {
      ++i;
    } else if (line[i] === '"') {
      let value = '';
      for (++i; line[i] !== '"'; ++i) {
        if (i >= line.length) throw new Error(`unterminated string: ${line}`);
        if (line[i] !== '\\') {
          value += line[i];
        } else if (line[++i] === 'u') {
          value += String.fromCharCode(parseInt(line.slice(i + 1, i + 5), 16));
          i += 4;
        } else {
          value += escapes[line[i]];
        }
      }
      ++i;
      found.push({ string: value });
    } else {
      const end = line.slice(i).search(/[ \t]/);
      const word = end < 0 ? line.slice(i) : line.slice(i, i + end);
      found.push(word);
      i += word.length;
    }
  }
  return found;
}

// [{ name, skip: { view: reason }, steps: [[op, ...arguments]] }]: a string argument is the string
// itself, a plain word too.
export function windowScenarios() {
  const table = readFileSync(path.join(sourceRoot, 'tests/data/window-scenarios.txt'), 'utf8');
  const rows = [];
  for (const line of table.split('\n')) {
    if (line.trim() === '' || line.trimStart().startsWith('#')) continue;
    const [op, ...rest] = words(line);
    const values = rest.map((word) => (typeof word === 'string' ? word : word.string));
    if (op === 'row') rows.push({ name: values.join(' '), skip: {}, steps: [] });
    else if (op === 'skip') rows.at(-1).skip[values[0]] = values.slice(1).join(' ');
    else rows.at(-1).steps.push([op, ...values]);
  }
  return rows;
}

const selectors = { passphrase: '#passphrase', text: '#text', CODIFICA: '#encode',
  DECODIFICA: '#decode', Svuota: '#clear', note: '#text-note' };
const controlNames = { passphrase: 'passphrase', text: 'text', 'text-view': 'text',
  encode: 'CODIFICA', decode: 'DECODIFICA', clear: 'Svuota' };
const keyNames = { tab: 'Tab', enter: 'Enter', space: 'Space', end: 'End', delete: 'Delete',
  insert: 'Insert' };

// A key of the table ([ctrl+][alt+][shift+]NAME) as the driver's modifiers and key.
function keyOf(chord) {
  const parts = chord.split('+');
  const name = parts.pop();
  const modifiers = parts.map((part) => ({ ctrl: 'Control', alt: 'Alt', shift: 'Shift' })[part]);
  return { modifiers, key: keyNames[name] ?? `Key${name.toUpperCase()}` };
}

// What the page shows, read at once.
function shown() {
  const byId = (id) => document.getElementById(id);
  const text = byId('text');
  const focused = document.activeElement;
  const dialog = ['repeat', 'failure'].find((id) => byId(id).open) ?? null;
  const noteBox = byId('text-note').getBoundingClientRect();
  const covered = byId('text-note').textContent === '' ? [] : ['encode', 'decode', 'clear']
    .filter((id) => {
      const button = byId(id).getBoundingClientRect();
      return button.left < noteBox.right && noteBox.left < button.right &&
        button.top < noteBox.bottom && noteBox.top < button.bottom;
    });
  return {
    busy: document.documentElement.dataset.busy !== undefined,
    dialog,
    text: (text.hidden ? byId('text-view').textContent : text.value).replace(/\r\n?|[\u2028\u2029]/g, '\n'),
    passphrase: byId('passphrase').value,
    buttons: [byId('encode').disabled, byId('decode').disabled],
    button: { CODIFICA: !byId('encode').disabled, DECODIFICA: !byId('decode').disabled,
      Svuota: !byId('clear').disabled },
    focus: focused?.id ?? null,
    selection: 'selectionStart' in focused ? [focused.selectionStart, focused.selectionEnd - focused.selectionStart] : null,
    note: byId('text-note').textContent,
    passphraseNote: byId('passphrase-note').textContent,
    wrap: !text.classList.contains('wrapped') ? 'off' : text.classList.contains('cipher') ? 'anywhere' : 'words',
    covered,
  };
}

// Run in the page before its scripts: seams for two steps. `holdReplies` keeps the commands'
// worker's answers until `releaseReplies()`, so that keys are certain to come while a command
// runs; `failNext` makes the next command's transform fail, as an exhausted worker would.
export function commandSeams() {
  const held = [];
  window.holdReplies = false;
  window.failNext = false;
  window.releaseReplies = () => {
    window.holdReplies = false;
    for (const answer of held.splice(0)) answer();
  };
  const set = Object.getOwnPropertyDescriptor(Worker.prototype, 'onmessage').set;
  Object.defineProperty(Worker.prototype, 'onmessage', {
    set(handler) {
      set.call(this, (event) => (window.holdReplies ? held.push(() => handler(event)) : handler(event)));
    },
  });
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function postMessage(message, transfer) {
    if (window.failNext && message?.direction) {
      window.failNext = false;
      return post.call(this, { ...message, passphrase: null }, []);
    }
    return post.call(this, message, transfer);
  };
}

// Replays one row through a driver: { evaluate(fn, arg), click(selector), keyboard: { type,
// down, up } }, as Playwright's page has them. Fails at the first expectation the page does not
// meet, naming the step.
export async function replay(driver, row) {
  const settled = async () => {
    const deadline = Date.now() + 30000;
    for (;;) {
      const now = await driver.evaluate(shown);
      if (!now.busy) return now;
      if (Date.now() > deadline) throw new Error('waited 30 s for a command to end');
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  };
  const press = async (chord, repeats = 0) => {
    const { modifiers, key } = keyOf(chord);
    for (const modifier of modifiers) await driver.keyboard.down(modifier);
    for (let i = 0; i <= repeats; ++i) await driver.keyboard.down(key);  // again: a repeat
    await driver.keyboard.up(key);
    for (const modifier of modifiers.reverse()) await driver.keyboard.up(modifier);
  };
  const typeText = async (value) => {
    for (const piece of value.split(/(\n)/)) {
      if (piece === '\n') await press('enter');
      else if (piece !== '') await driver.keyboard.type(piece);
    }
  };
  // The clipboard, through a box of the test's own and the browser's own Ctrl+C or Ctrl+V, the
  // focus and its selection put back after: `value` copied, or what the clipboard holds read.
  const throughClipboard = async (chord, value = '') => {
    await driver.evaluate((put) => {
      const back = document.activeElement;
      const range = typeof back.selectionStart === 'number' ? [back.selectionStart, back.selectionEnd] : null;
      window.clipboardBack = () => {
        back.focus();
        if (range) back.setSelectionRange(...range);
      };
      const scratch = document.createElement('textarea');
      scratch.id = 'clipboard-scratch';
      scratch.value = put;
      document.body.append(scratch);
      scratch.focus();
      scratch.select();
    }, value);
    await press(chord);
    return driver.evaluate(() => {
      const scratch = document.getElementById('clipboard-scratch');
      scratch.remove();
      window.clipboardBack();
      return scratch.value;
    });
  };
  const waitForDialog = async (id) => {
    const deadline = Date.now() + 30000;
    while (!(await driver.evaluate((dialog) => document.getElementById(dialog).open, id))) {
      if (Date.now() > deadline) throw new Error(`waited 30 s for the ${id} dialog`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  };
  // The dialog's close event, on which the page acts, comes a task after the button's click.
  const closing = (id) => driver.evaluate((dialog) => {
    window.dialogClosed = new Promise((resolve) =>
      document.getElementById(dialog).addEventListener('close', resolve, { once: true }));
  }, id);
  const closed = () => driver.evaluate(() => window.dialogClosed);

  for (const [index, [op, ...args]] of row.steps.entries()) {
    const where = `step ${index + 1} (${op} ${args.join(' ')})`;
    const next = row.steps[index + 1]?.[0];
    if (next === 'while-busy') await driver.evaluate(() => { window.holdReplies = true; });
    if (!['answer', 'message', 'while-busy', 'expect'].includes(op)) {
      assert.equal((await settled()).dialog, null, `${where}: a dialog no step answers is open`);
    }
    switch (op) {
      case 'click':
        await driver.click(selectors[args[0]]);
        if (args[0] === 'passphrase') await press('end');
        if (args[0] === 'text') await press('ctrl+end');
        break;
      case 'type': await typeText(args[0]); break;
      case 'paste':
        await throughClipboard('ctrl+c', args[0]);
        await press('ctrl+v');
        break;
      case 'key': await press(args[0]); break;
      case 'hold': await press(args[0], Number(args[1])); break;
      case 'answer':
        await waitForDialog('repeat');
        await typeText(args[0]);
        await closing('repeat');
        await driver.click(args[1] === 'ok' ? '#repeat-ok' : '#repeat-cancel');
        await closed();
        break;
      case 'message':
        await waitForDialog('failure');
        assert.equal(await driver.evaluate(() => document.getElementById('failure-text').textContent),
          args[0], where);
        await closing('failure');
        await driver.click('#failure-ok');
        await closed();
        break;
      case 'while-busy':
        assert.equal(await driver.evaluate(() => document.documentElement.dataset.busy), 'true', where);
        await typeText(args[0]);
        await driver.evaluate(() => window.releaseReplies());
        break;
      case 'fail-next': await driver.evaluate(() => { window.failNext = true; }); break;
      case 'expect': {
        const now = await settled();
        const [what, ...value] = args;
        let expected = {
          text: () => [now.text, value[0]],
          passphrase: () => [now.passphrase, value[0]],
          buttons: () => [now.buttons, value[0] === 'on' ? [false, false] : [true, true]],
          focus: () => [controlNames[now.focus] ?? now.focus, value[0]],
          selection: () => [now.selection, value.map(Number)],
          note: () => [now.note, value[0] === 'none' ? '' : value[0]],
          'passphrase-note': () => [now.passphraseNote, value[0] === 'none' ? '' : value[0]],
          wrap: () => [now.wrap, value[0]],
          button: () => [now.button[value[0]] ? 'on' : 'off', value[1]],
          clipboard: async () => [await throughClipboard('ctrl+v'), value[0]],
        }[what]?.() ?? assert.fail(`${where}: no such expectation`);
        if (expected instanceof Promise) expected = await expected;
        assert.deepEqual(...expected, where);
        if (what === 'note') assert.deepEqual(now.covered, [], `${where}: the note covers a button`);
        break;
      }
      default: throw new Error(`${where}: no such step`);
    }
  }
  assert.equal((await settled()).dialog, null, 'a dialog no step answers is open at the end');
}
