// SPDX-License-Identifier: MIT
// The form's wiring: the boxes' edits and the buttons turned into calls of the engine, which is
// app/ compiled to WebAssembly, and its answers shown. Every rule (what the passphrase box takes,
// when the buttons are enabled, what a command does, every message) is the engine's.
import { byId, controls, isBusy, isShortcut } from './controls.mjs';
import { commandHistory } from './history.mjs';
import { boxText, selectAllLong, selectText, showText, textControl, wireView } from './long_text_view.mjs';
import { codeUnitsOf, wirePassphraseBox } from './passphrase_box.mjs';

const {
  passphrase, passphraseNote, text, textNote, view, encodeButton, decodeButton, clearButton,
  repeatDialog, repeatBox, repeatNote, failureDialog,
} = controls;

function showFailure(message) {
  byId('failure-text').textContent = message;
  failureDialog.showModal();
  byId('failure-ok').focus();
}

// The captions and titles that the engine holds.
function applyTexts(engine) {
  const messages = engine.messages();
  byId('repeat-title').textContent = messages.repeatTitle;
  byId('repeat-label').textContent = messages.repeatLabel;
  byId('repeat-ok').textContent = messages.confirm;
  byId('repeat-cancel').textContent = messages.cancel;
  document.title = messages.programTitle;
}

// run(text, passphraseUnits, encode) is the commands' worker.
export function wireForm(engine, run) {
  const setCommandButtons = (states) => {
    encodeButton.disabled = !states.encode;
    decodeButton.disabled = !states.decode;
  };

  function setText(value) {
    showText(value);
    textNote.textContent = '';
    setCommandButtons(engine.textButtons(value.length));
  }

  const history = commandHistory(boxText, (value) => {
    setText(value);
    textControl().focus();
  });

  // An edit done here rather than by the browser (one in the view, a paste that makes the text
  // long), which undo takes back as it takes back a command.
  function editText(from, to, piece) {
    const before = boxText();
    const after = before.slice(0, from) + piece + before.slice(to);
    history.remember(before, after);
    setText(after);
    textControl().focus();
  }

  // While a command runs, nothing that it reads or writes can change.
  function setBusy(busy) {
    for (const control of [passphrase, clearButton]) control.disabled = busy;
    text.readOnly = busy;
    if (busy) {
      setCommandButtons({ encode: false, decode: false });
      document.documentElement.dataset.busy = 'true';
    } else {
      delete document.documentElement.dataset.busy;
    }
  }

  async function runCommand(encode) {
    const before = boxText();
    const focused = document.activeElement;
    setBusy(true);
    const result = await run(before, codeUnitsOf(passphrase.value), encode);
    setBusy(false);
    setCommandButtons(engine.textButtons(before.length));
    focused?.focus();
    if (result.refusal !== undefined) {
      // The character is selected first, so that it is in view beside the message.
      selectText(result.offset, result.offset + result.length);
      showFailure(result.refusal);
      return;
    }
    if (result.error !== undefined) {
      showFailure(result.error);
      return;
    }
    // Cipher lines are one long word: they break at the box's edge; plain text between words.
    // The classes change before the text does, so that it is laid out once.
    text.classList.add('wrapped');
    text.classList.toggle('cipher', encode);
    if (result.text !== undefined) {
      history.remember(before, result.text);
      setText(result.text);
      if (focused === text || focused === view) textControl().focus();
    }
    if (result.note) textNote.textContent = result.note;
  }

  let resetRepeatBox = () => {};

  function encodeCommand() {
    const next = engine.encodeStep(passphrase.value.length);
    if (next.step === 'refuse') {
      showFailure(next.message);
    } else if (next.step === 'encode') {
      runCommand(true);
    } else {
      repeatBox.value = '';
      repeatNote.textContent = '';
      resetRepeatBox();
      repeatDialog.returnValue = '';
      repeatDialog.showModal();
      repeatBox.focus();
    }
  }

  repeatDialog.addEventListener('close', () => {
    const answer = repeatDialog.returnValue;
    const repeated = repeatBox.value;
    repeatBox.value = '';
    if (answer !== 'ok') return;
    if (!engine.confirmPassphrase(passphrase.value, repeated)) {
      showFailure(engine.messages().passphraseMismatch);
      return;
    }
    runCommand(true);
  });

  function clearCommand() {
    const before = boxText();
    if (before !== '') {
      history.remember(before, '');
      setText('');
    }
    text.focus();
  }

  let passphraseBefore = '';
  wirePassphraseBox(engine, passphrase, (note) => {
    passphraseNote.textContent = note;
    if (passphrase.value === passphraseBefore) return;
    passphraseBefore = passphrase.value;
    engine.passphraseChanged();
    setCommandButtons(engine.passphraseButtons(passphrase.value.length));
  });
  resetRepeatBox = wirePassphraseBox(engine, repeatBox, (note) => { repeatNote.textContent = note; });
  text.addEventListener('input', () => {
    history.typed();
    textNote.textContent = '';
    setCommandButtons(engine.textButtons(text.value.length));
  });
  encodeButton.addEventListener('click', encodeCommand);
  decodeButton.addEventListener('click', () => runCommand(false));
  clearButton.addEventListener('click', clearCommand);
  wireView(editText);
  // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) reach the commands' undo from anywhere but the passphrase
  // box and the dialogs, which have their own.
  document.addEventListener('keydown', (event) => {
    if (!isShortcut(event)) return;
    const key = event.key.toLowerCase();
    if (key === 'a' && selectAllLong()) {
      event.preventDefault();
      return;
    }
    if (document.activeElement === passphrase || repeatDialog.open || failureDialog.open || isBusy()) {
      return;
    }
    const done = key === 'z' && !event.shiftKey ? history.undo()
               : key === 'y' || (key === 'z' && event.shiftKey) ? history.redo() : false;
    if (done) event.preventDefault();
  }, true);

  applyTexts(engine);
  for (const control of [passphrase, text, clearButton]) control.disabled = false;
  setCommandButtons({ encode: false, decode: false });
  passphrase.focus();
}
