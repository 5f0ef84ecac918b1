// SPDX-License-Identifier: MIT
// The form as a view of the engine's form model (app/'s, compiled to WebAssembly), which decides
// all that the window decides: each event of the page's controls becomes one action of the model,
// and each outcome it gives back is applied here, in its order. Nothing here decides the focus, a
// note, an undo step or a button's state.
import { byId, controls, isBusy, isShortcut } from './controls.mjs';
import { replacementHistory } from './history.mjs';
import { boxText, selectAllLong, selectText, showText, textControl, wireView } from './long_text_view.mjs';
import { codeUnitsOf, wirePassphraseBox } from './passphrase_box.mjs';
import { typeLater } from './typing_queue.mjs';

const {
  passphrase, passphraseNote, text, textNote, view, encodeButton, decodeButton, clearButton,
  repeatDialog, repeatBox, repeatNote, failureDialog,
} = controls;

const buttons = { encode: encodeButton, decode: decodeButton, clear: clearButton };
const controlNamed = (name) => (name === 'text' ? textControl() : name === 'passphrase' ? passphrase : buttons[name]);
function nameOf(element) {
  if (element === passphrase) return 'passphrase';
  if (element === text || element === view) return 'text';
  return Object.keys(buttons).find((name) => buttons[name] === element);
}

// A key as the model takes it: its letter as the keyboard's layout names it, as the windows read
// it (Ctrl+Z is the key marked Z on a German or French keyboard too); where the layout gives no
// Latin letter (Cyrillic, or Option on a Mac), the letter at its place on a US keyboard.
function keyPress(event, at) {
  const letter = (/^[a-z]$/i.test(event.key) ? event.key : /^Key([A-Z])$/.exec(event.code)?.[1])
    ?.toLowerCase();
  const key = letter ? 'letter' : event.key === 'Enter' ? 'enter' : event.key === ' ' ? 'space' : 'other';
  return { key, letter: letter ?? '', alt: event.altKey, ctrl: event.ctrlKey || event.metaKey,
    shift: event.shiftKey, repeat: event.repeat, at };
}

function showMessage(message) {
  byId('failure-text').textContent = message;
  failureDialog.showModal();
  byId('failure-ok').focus();
}

// A note shown anew each time, as a new text node, so that a screen reader announces it even when
// its text is the one it had.
function applyNote(note, change) {
  if (change.kind === 'show') note.replaceChildren(document.createTextNode(change.text));
  else if (change.kind === 'hide') note.replaceChildren();
}

function applyWrap(wrap) {
  // Before the text changes, so that it is laid out once.
  text.classList.toggle('wrapped', wrap !== 'off');
  text.classList.toggle('cipher', wrap === 'anywhere');
}

function applyTexts(engine) {
  const messages = engine.messages();
  byId('repeat-title').textContent = messages.repeatTitle;
  byId('repeat-label').textContent = messages.repeatLabel;
  byId('repeat-ok').textContent = messages.confirm;
  byId('repeat-cancel').textContent = messages.cancel;
  document.title = messages.programTitle;
}

// run(text, passphraseUnits, direction) is the commands' worker.
export function wireForm(engine, run) {
  const model = new engine.FormModel();
  const history = replacementHistory(boxText, (value) => {
    showText(value);
    apply(model.textEdited(value.length));
  });
  // While a transform runs the model takes no action: what the user types meanwhile waits.
  const queue = typeLater(isBusy, replayKey);

  function boxUndo(box, step) {
    if (box === 'text' && (step === 'undo' ? history.undo() : history.redo())) return;
    controlNamed(box).focus();
    document.execCommand(step);
  }

  function apply(outcome) {
    if (outcome.wrap !== undefined) applyWrap(outcome.wrap);
    if (outcome.text !== undefined) {
      history.replaced(boxText(), outcome.text);
      showText(outcome.text);
    }
    encodeButton.disabled = !outcome.buttons.encode;
    decodeButton.disabled = !outcome.buttons.decode;
    applyNote(passphraseNote, outcome.passphraseNote);
    applyNote(textNote, outcome.textNote);
    if (outcome.history !== undefined) boxUndo(outcome.historyBox, outcome.history);
    const placeFocus = () => {
      if (outcome.selection !== undefined) {
        const { box, start, length } = outcome.selection;
        if (box === 'text') selectText(start, start + length);
        else passphrase.setSelectionRange(start, start + length);
      }
      if (outcome.focus !== undefined) controlNamed(outcome.focus).focus();
    };
    placeFocus();
    // The page has no beep: the note that comes with it says what happened.
    if (outcome.message !== undefined) {
      // The browser gives the focus back when the message closes, but not the selection.
      showMessage(outcome.message);
      failureDialog.addEventListener('close', placeFocus, { once: true });
    } else if (outcome.askSecondEntry) {
      repeatBox.value = '';
      repeatNote.textContent = '';
      resetRepeatBox();
      repeatDialog.returnValue = '';
      repeatDialog.showModal();
      repeatBox.focus();
    }
    if (outcome.transform !== undefined) transform(outcome.transform);
    return outcome;
  }

  async function transform(direction) {
    document.documentElement.dataset.busy = 'true';
    const result = await run(boxText(), codeUnitsOf(passphrase.value), direction);
    delete document.documentElement.dataset.busy;
    try {
      apply(model.transformFinished(result));
    } catch {
      apply(model.failed());
    }
    queue.replay();
  }

  // A key that came while a command ran, sent once it has ended: to the model first, and where the
  // model leaves it, done as the control would have done it.
  function replayKey(event) {
    const at = nameOf(document.activeElement);
    if (at === undefined) return;
    if (apply(model.keyPressed(keyPress(event, at))).keyTaken) return;
    if (event.key === 'Tab') {
      const order = [passphrase, textControl(), encodeButton, decodeButton, clearButton]
        .filter((control) => !control.disabled);
      const here = order.indexOf(document.activeElement);
      order.at((here + (event.shiftKey ? -1 : 1)) % order.length).focus();
      return;
    }
    if (at !== 'text' && at !== 'passphrase') return;
    const typed = event.key === 'Enter' ? (at === 'text' ? '\n' : null)
                : event.key.length === 1 && !event.ctrlKey && !event.metaKey ? event.key : null;
    if (typed !== null) document.execCommand('insertText', false, typed);
    else if (event.key === 'Backspace') document.execCommand('delete');
    else if (event.key === 'Delete') document.execCommand('forwardDelete');
  }

  // An edit done here rather than by the browser (in the long text's view), replacing the text as
  // a command does.
  function editText(from, to, piece) {
    const before = boxText();
    const after = before.slice(0, from) + piece + before.slice(to);
    history.replaced(before, after);
    showText(after);
    textControl().focus();
    apply(model.textEdited(after.length));
  }

  let resetRepeatBox = () => {};
  wirePassphraseBox(engine, passphrase, (refusal) => {
    apply(refusal ? model.passphraseRefused() : model.passphraseEdited(passphrase.value.length));
  });
  resetRepeatBox = wirePassphraseBox(engine, repeatBox, (refusal) => { repeatNote.textContent = refusal; });
  repeatDialog.addEventListener('close', () => {
    const repeated = repeatBox.value;
    repeatBox.value = '';
    apply(repeatDialog.returnValue === 'ok' ? model.secondEntryAnswered(passphrase.value, repeated)
                                            : model.secondEntryCancelled());
  });
  text.addEventListener('input', () => apply(model.textEdited(text.value.length)));
  for (const [name, button] of Object.entries(buttons)) {
    button.addEventListener('click', () => apply(model.pressed(name)));
  }
  for (const [box, note] of [['text', textNote], ['passphrase', passphraseNote]]) {
    // A note takes no focus from its box: it is a label, not a control.
    note.addEventListener('mousedown', (event) => event.preventDefault());
    note.addEventListener('click', () => apply(model.noteClicked(box)));
  }
  wireView(editText);

  // Every key at one of the form's controls goes to the model before the control sees it.
  document.addEventListener('keydown', (event) => {
    const at = nameOf(document.activeElement);
    if (at === undefined || repeatDialog.open || failureDialog.open) return;
    if (queue.hold(event)) return;
    // Selecting all with the browser's own selection would lay out the whole long text.
    if (isShortcut(event) && event.key.toLowerCase() === 'a' && selectAllLong()) {
      event.preventDefault();
      return;
    }
    if (apply(model.keyPressed(keyPress(event, at))).keyTaken) event.preventDefault();
  }, true);
  // A button presses on Space's release: the model has had the press, and the repeats.
  document.addEventListener('keyup', (event) => {
    if (event.key === ' ' && nameOf(document.activeElement) in buttons) event.preventDefault();
  }, true);
  // Nothing changes the text while a command reads it; keys wait, and so does nothing else.
  document.addEventListener('beforeinput', (event) => {
    if (isBusy()) event.preventDefault();
  }, true);

  applyTexts(engine);
  for (const control of [passphrase, text, clearButton]) control.disabled = false;
  apply(model.opened());
}
