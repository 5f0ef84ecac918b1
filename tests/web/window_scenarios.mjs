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

// The text box is the long text's view while that stands in for it.
const textSelector = '#text:not([hidden]), #text-view:not([hidden])';
const selectors = { passphrase: '#passphrase', text: textSelector, CODIFICA: '#encode',
  DECODIFICA: '#decode', Svuota: '#clear', note: '#text-note', 'passphrase-note': '#passphrase-note' };
const dialogSelectors = { ok: '#repeat-ok', cancel: '#repeat-cancel', note: '#repeat-note' };
const controlNames = { passphrase: 'passphrase', text: 'text', 'text-view': 'text',
  encode: 'CODIFICA', decode: 'DECODIFICA', clear: 'Svuota' };
const keyNames = { tab: 'Tab', enter: 'Enter', space: 'Space', end: 'End', delete: 'Delete',
  insert: 'Insert', backspace: 'Backspace', escape: 'Escape', left: 'ArrowLeft',
  right: 'ArrowRight', up: 'ArrowUp', down: 'ArrowDown', home: 'Home' };

// A key of the table ([ctrl+][alt+][shift+]NAME) as the driver's modifiers and key.
function keyOf(chord) {
  const parts = chord.split('+');
  const name = parts.pop();
  const modifiers = parts.map((part) => ({ ctrl: 'Control', alt: 'Alt', shift: 'Shift' })[part]);
  const key = keyNames[name] ?? (/^\d$/.test(name) ? `Digit${name}` : `Key${name.toUpperCase()}`);
  return { modifiers, key };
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
    dialogNote: byId('repeat-note').textContent,
    dialogText: byId('repeat-box').value,
    longText: !byId('text-view').hidden,
    wrap: !text.classList.contains('wrapped') ? 'off' : text.classList.contains('cipher') ? 'anywhere' : 'words',
    covered,
  };
}

// Run in the page before its scripts: what the page gives out at the browser's edge, kept for the
// expectations. A beep is a tone started through Web Audio; what a screen reader is told is what
// is written into a live region (each text put there, even the one it held). `heard(kind)` gives
// the beeps or the announcements since it was last asked for them.
export function watchBeepsAndAnnouncements() {
  const heard = { beeps: [], told: [] };
  window.heard = (kind) => heard[kind].splice(0);
  if (window.OscillatorNode) {
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function startTone(...when) {
      heard.beeps.push(true);
      return start.apply(this, when);
    };
  }
  new MutationObserver((changes) => {
    for (const change of changes) {
      const element = change.target.nodeType === Node.ELEMENT_NODE ? change.target : change.target.parentElement;
      const region = element?.closest('[aria-live]');
      if (!region || (change.type === 'childList' && change.addedNodes.length === 0)) continue;
      if (region.textContent !== '') heard.told.push(region.textContent);
    }
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

// Run in the page before its scripts: the Ctrl chords that the page left to the browser at one of
// its boxes and that a desktop browser takes for itself (Ctrl+E the search bar, Ctrl+R a reload,
// Ctrl+1 a tab, ...; all but the boxes' own A, C, V, X, Y and Z). A headless browser has none of
// those, so the replay stands in for them: such a chord, left to the browser, fails the step that
// pressed it, as the focus or the page itself would be gone. Listened to on the window, after every
// listener of the page.
export function watchBrowserShortcuts() {
  const left = [];
  window.leftToBrowser = () => left.splice(0);
  addEventListener('keydown', (event) => {
    const box = event.target instanceof HTMLInputElement || event.target instanceof HTMLTextAreaElement ||
      event.target.id === 'text-view';
    const letter = /^Key([A-Z])$/.exec(event.code)?.[1];
    const browsers = letter ? !'ACVXYZ'.includes(letter) : /^Digit\d$/.test(event.code);
    if (box && event.ctrlKey && !event.altKey && browsers && !event.defaultPrevented) {
      left.push(`${event.shiftKey ? 'Shift+' : ''}Ctrl+${letter ?? event.key}`);
    }
  });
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

// Where a click puts the caret before unit `at` of a box's text, in the viewport: the place
// measured in a copy of the box's text laid out as the box lays it out (a passphrase box shows one
// mask character for each unit), a little into the unit after it, on its row's middle.
export function placeIn([selector, at]) {
  const box = document.querySelector(selector);
  const style = getComputedStyle(box);
  const mirror = document.createElement('div');
  for (const property of ['fontFamily', 'fontSize', 'fontWeight', 'fontStyle', 'fontStretch',
    'letterSpacing', 'lineHeight', 'paddingTop', 'paddingLeft', 'paddingRight', 'whiteSpace',
    'overflowWrap', 'wordBreak', 'tabSize']) mirror.style[property] = style[property];
  const oneLine = box instanceof HTMLInputElement;
  const value = oneLine && box.type === 'password' ? '\u2022'.repeat(box.value.length) : box.value;
  Object.assign(mirror.style, { position: 'absolute', visibility: 'hidden', top: '0', left: '0',
    border: '0', boxSizing: 'content-box', paddingBottom: '0',
    width: `${box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight)}px`,
    whiteSpace: oneLine ? 'pre' : style.whiteSpace });
  const marker = document.createElement('span');
  marker.textContent = value[at] === undefined || value[at] === '\n' ? '\u200b' : value[at];
  mirror.append(value.slice(0, at), marker);
  document.body.append(mirror);
  const left = marker.offsetLeft;
  const top = marker.offsetTop;
  const { width, height } = marker.getBoundingClientRect();
  mirror.remove();
  // By the borders' widths: what a text control gives as its clientLeft varies by browser.
  const outer = box.getBoundingClientRect();
  const [borderLeft, borderTop] = [parseFloat(style.borderLeftWidth), parseFloat(style.borderTopWidth)];
  const rowMiddle = oneLine ? outer.height / 2 - borderTop : top + height / 2;
  return { x: outer.left + borderLeft + left - box.scrollLeft + Math.min(2, width / 4),
    y: outer.top + borderTop + rowMiddle - box.scrollTop };
}

// Replays one row through a driver: { evaluate(fn, arg), click(selector), clickAt(x, y, count),
// keyboard: { type, down, up } }, as Playwright's page has them. Fails at the first expectation
// the page does not meet, naming the step.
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
      (document.querySelector('dialog[open]') ?? document.body).append(scratch);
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
  const paste = async (value) => {
    await throughClipboard('ctrl+c', value);
    await press('ctrl+v');
  };
  let where = '';
  const waitForDialog = async (id) => {
    const deadline = Date.now() + 30000;
    while (!(await driver.evaluate((dialog) => document.getElementById(dialog).open, id))) {
      if (Date.now() > deadline) throw new Error(`${where}: waited 30 s for the ${id} dialog`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  };
  // The dialog's close event, on which the page acts, comes a task after the key or click that
  // closes it.
  const closing = (id) => driver.evaluate((dialog) => {
    window.dialogClosed = new Promise((resolve) =>
      document.getElementById(dialog).addEventListener('close', resolve, { once: true }));
  }, id);
  const closed = () => driver.evaluate(() => window.dialogClosed);
  // Closes a dialog by a click on `button`, or by a key pressed in it.
  const closeDialog = async (id, how, button) => {
    await closing(id);
    if (how === 'enter' || how === 'escape') await press(how);
    else await driver.click(button);
    await closed();
  };
  const clickAt = async (selector, at, count) => {
    const { x, y } = await driver.evaluate(placeIn, [selector, Number(at)]);
    await driver.clickAt(x, y, count);
  };
  // The browser's own context menu cannot be opened and chosen from by script (nor should a real
  // one pop up on the display the tests share). Its items are acted out as the browser carries
  // them out: the focus to the box as a right click gives it, keeping the selection, then the
  // item's event and what the browser does when the page lets it: Annulla and Ripeti send the
  // event before an undo or redo, which the page must turn into the form model's; Incolla the paste
  // event with the clipboard's text, which is put in where the page leaves it to the browser;
  // Taglia and Copia their event, then the selection (or what the page gave the event) goes to the
  // clipboard, and a cut deletes it. A password box's menu offers neither Taglia nor Copia.
  const menuItem = async (selector, item) => {
    const held = item === 'Incolla' ? await throughClipboard('ctrl+v') : '';
    const copied = await driver.evaluate(([found, chosen, clipboard]) => {
      const box = document.querySelector(found);
      box.focus();
      const history = { Annulla: 'historyUndo', Ripeti: 'historyRedo' }[chosen];
      // The data as the browser's own event carries it (Firefox leaves a script's event without).
      const clipboardEvent = (type, data) => {
        const event = new ClipboardEvent(type, { clipboardData: data, bubbles: true, cancelable: true });
        Object.defineProperty(event, 'clipboardData', { value: data });
        return box.dispatchEvent(event);
      };
      if (history !== undefined) {
        box.dispatchEvent(new InputEvent('beforeinput', { inputType: history, bubbles: true, cancelable: true }));
      } else if (chosen === 'Incolla') {
        const data = new DataTransfer();
        data.setData('text/plain', clipboard);
        if (clipboardEvent('paste', data)) document.execCommand('insertText', false, clipboard);
      } else if (chosen === 'Taglia' || chosen === 'Copia') {
        const piece = box.value.slice(box.selectionStart, box.selectionEnd);
        if (box.type === 'password' || piece === '') return null;
        const data = new DataTransfer();
        if (!clipboardEvent(chosen === 'Taglia' ? 'cut' : 'copy', data)) return data.getData('text/plain');
        if (chosen === 'Taglia') document.execCommand('delete');
        return piece;
      } else {
        const command = { Elimina: 'delete', 'Seleziona tutto': 'selectAll' }[chosen];
        if (command === undefined) throw new Error(`no menu item ${chosen}`);
        document.execCommand(command);
      }
      return null;
    }, [selector, item, held]);
    if (copied !== null) await throughClipboard('ctrl+c', copied);
  };

  // The last step that acted: a modal may stay open after a dialog step only, for keys in it.
  let acted = null;
  for (const [index, [op, ...args]] of row.steps.entries()) {
    where = `step ${index + 1} (${op} ${args.join(' ')})`;
    const next = row.steps[index + 1];
    if (next?.[0] === 'while-busy') await driver.evaluate(() => { window.holdReplies = true; });
    if (!['answer', 'dialog', 'message', 'while-busy', 'expect'].includes(op) && acted !== 'dialog') {
      assert.equal((await settled()).dialog, null, `${where}: a dialog no step answers is open`);
    }
    if (op !== 'expect') acted = op;
    switch (op) {
      case 'click':
        if (args[1] === 'at') {
          await clickAt(selectors[args[0]], args[2], 1);
          break;
        }
        await driver.click(selectors[args[0]]);
        if (args[0] === 'passphrase') await press('end');
        if (args[0] === 'text') await press('ctrl+end');
        break;
      case 'double-click': await clickAt(selectors[args[0]], args[2], 2); break;
      case 'type': await typeText(args[0]); break;
      case 'paste': await paste(args[1] === 'times' ? args[0].repeat(Number(args[2])) : args[0]); break;
      case 'key': await press(args[0]); break;
      case 'hold': await press(args[0], Number(args[1])); break;
      case 'menu':
        // Items by their captions, one of which is two words.
        for (const item of args.slice(1).join(' ').match(/Seleziona tutto|\S+/g)) {
          await menuItem(selectors[args[0]], item);
        }
        break;
      case 'answer':
        await waitForDialog('repeat');
        await typeText(args[0]);
        await closeDialog('repeat', args[1], args[1] === 'ok' ? '#repeat-ok' : '#repeat-cancel');
        break;
      case 'dialog': {
        await waitForDialog('repeat');
        const [what, value] = args;
        if (what === 'type') await typeText(value);
        else if (what === 'paste') await paste(value);
        else if (what === 'key') {
          // Where the key closes the dialog, the page acts on its close event.
          await closing('repeat');
          await press(value);
          if (!(await driver.evaluate(() => document.getElementById('repeat').open))) await closed();
        } else if (what === 'click') {
          if (value === 'note') await driver.click(dialogSelectors.note);
          else await closeDialog('repeat', 'click', dialogSelectors[value]);
        } else assert.fail(`${where}: no such dialog step`);
        break;
      }
      case 'message':
        await waitForDialog('failure');
        assert.equal(await driver.evaluate(() => document.getElementById('failure-text').textContent),
          args[0], where);
        await closeDialog('failure', args[1] ?? 'ok', '#failure-ok');
        break;
      case 'while-busy':
        assert.equal(await driver.evaluate(() => document.documentElement.dataset.busy), 'true', where);
        if (args[0] === 'key') await press(args[1]);
        else await typeText(args[0]);
        // The command ends after the last of the keys pressed while it runs.
        if (next?.[0] !== 'while-busy') await driver.evaluate(() => window.releaseReplies());
        break;
      case 'fail-next': await driver.evaluate(() => { window.failNext = true; }); break;
      case 'expect': {
        const now = await settled();
        const [what, ...value] = args;
        const kind = { beep: 'beeps', announced: 'told' }[what];
        const heard = kind && await driver.evaluate((asked) => window.heard(asked), kind);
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
          beep: () => [heard.length > 0 ? 'yes' : 'no', value[0]],
          announced: () => [heard.at(-1) ?? 'none', value[0]],
          dialog: () => [now.dialog === 'repeat' ? 'open' : 'closed', value[0]],
          'dialog-note': () => [now.dialog === 'repeat' && now.dialogNote !== '' ? now.dialogNote : 'none', value[0]],
          'dialog-text': () => [now.dialogText, value[0]],
          'long-text': () => [now.longText ? 'on' : 'off', value[0]],
        }[what]?.() ?? assert.fail(`${where}: no such expectation`);
        if (expected instanceof Promise) expected = await expected;
        assert.deepEqual(...expected, where);
        if (what === 'note') assert.deepEqual(now.covered, [], `${where}: the note covers a button`);
        break;
      }
      default: throw new Error(`${where}: no such step`);
    }
    if (['key', 'hold', 'dialog', 'while-busy'].includes(op)) {
      if (next?.[0] !== 'while-busy') await settled();  // whose command must still run
      assert.deepEqual(await driver.evaluate(() => window.leftToBrowser()), [],
        `${where}: the page left these keys to the browser's own shortcuts`);
    }
  }
  assert.equal((await settled()).dialog, null, 'a dialog no step answers is open at the end');
}
