// SPDX-License-Identifier: MIT
// The form as a view of the engine's form model (app/'s, compiled to WebAssembly), which decides
// all that the window decides: each event of the page's controls becomes one action of the model,
// and each outcome it gives back is applied here, in its order. Nothing here decides the focus, a
// note, an undo step or a button's state.
import { beep } from './beep.mjs';
import { byId, controls, isBusy, isShortcut } from './controls.mjs';
import { actAsBox } from './held_keys.mjs';
import { replacementHistory } from './history.mjs';
import {
  asLineFeedsInBox, boxText, isLong, longTextLength, selectAllLong, selectText, showText, textControl,
  typeIntoView, wireView,
} from './long_text_view.mjs';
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

const namedKeys = { Enter: 'enter', ' ': 'space', Tab: 'tab', Delete: 'delete', Insert: 'insert',
  Backspace: 'backspace', Escape: 'escape' };

// A key as the model takes it: its letter as the keyboard's layout names it, as the windows read
// it (Ctrl+Z is the key marked Z on a German or French keyboard too); where the layout gives no
// Latin letter (Cyrillic, or Option on a Mac), the letter at its place on a US keyboard. Any other
// key that types one character (a digit, a sign) is a character key; the rest are the control's.
// WebKitGTK names Shift+Tab (GTK's ISO_Left_Tab) Unidentified: its code still says which key it is.
function keyPress(event, at) {
  const letter = (/^[a-z]$/i.test(event.key) ? event.key : /^Key([A-Z])$/.exec(event.code)?.[1])
    ?.toLowerCase();
  const name = event.key === 'Unidentified' ? event.code : event.key;
  const key = letter ? 'letter' : namedKeys[name] ??
    (/^.$/u.test(name) || /^(Digit|Numpad)\d$/.test(event.code) ? 'character' : 'other');
  return { key, letter: letter ?? '', alt: event.altKey, ctrl: event.ctrlKey || event.metaKey,
    shift: event.shiftKey, repeat: event.repeat, at };
}

// A modal opened over the form: Chromium gives the focus back to the box that had it when the
// modal closes, but puts its caret at the start. The box's selection is kept here, and
// `restoreSelection` puts it back as soon as the modal has closed, before the model's outcome.
let restoreSelection = () => {};
function showModal(dialog) {
  const box = document.activeElement;
  const { selectionStart: start, selectionEnd: end, selectionDirection: direction } = box ?? {};
  restoreSelection = () => {
    restoreSelection = () => {};
    if (typeof start === 'number' && document.activeElement === box) box.setSelectionRange(start, end, direction);
  };
  dialog.showModal();
}

function showMessage(message) {
  byId('failure-text').textContent = message;
  showModal(failureDialog);
  byId('failure-ok').focus();
}

// A note as the model's state has it: its text, or hidden (null). Each note is a live region: one
// that is `told` is written anew, as a new text node, so that a screen reader announces it even
// when its text is the one it had; one that is only drawn is left alone when it shows its text.
function drawNote(note, text, told) {
  if (text === null) {
    if (note.firstChild !== null) note.replaceChildren();
  } else if (told || note.textContent !== text) {
    note.replaceChildren(document.createTextNode(text));
  }
}

function applyWrap(wrap) {
  // Before the text changes, so that it is laid out once.
  text.classList.toggle('wrapped', wrap !== 'off');
  text.classList.toggle('cipher', wrap === 'anywhere');
}

// A caption with '&' before its access key, the key underlined.
function setCaption(button, caption) {
  const [before, after] = caption.split('&');
  const key = document.createElement('u');
  key.textContent = after[0];
  button.replaceChildren(before, key, after.slice(1));
}

function applyTexts(engine) {
  const messages = engine.messages();
  byId('label1').textContent = messages.passphraseLabel;
  for (const box of [text, view]) box.setAttribute('aria-label', messages.textBoxName);
  setCaption(encodeButton, messages.encodeCaption);
  setCaption(decodeButton, messages.decodeCaption);
  clearButton.firstElementChild.textContent = messages.clearCaption;
  clearButton.setAttribute('aria-label', messages.clearName);
  byId('repeat-title').textContent = messages.repeatTitle;
  byId('repeat-label').textContent = messages.repeatLabel;
  byId('repeat-ok').textContent = messages.confirm;
  byId('repeat-cancel').textContent = messages.cancel;
  document.title = messages.programTitle;
}

// run(text, passphraseUnits, direction) is the commands' worker.
export function wireForm(engine, run) {
  const model = new engine.FormModel();
  // A long text's replacements are the page's own to undo (see history.mjs); the box's are the
  // browser's, below which nothing older may be undone: `floor` is the text the last replacement
  // replaced, reached again when that replacement is undone.
  const history = replacementHistory(boxText, (value) => {
    showText(value);
    apply(model.textEdited(value.length));
  });
  let floor = null;
  let atFloor = false;
  let replacing = false;
  let ownHistory = false;  // an undo or redo the model asked for, under way
  // While a transform runs the model takes no action: what the user types meanwhile waits.
  const queue = typeLater(isBusy, replayKey);

  function boxUndo(box, step) {
    if (box === 'text' && (step === 'undo' ? history.undo() : history.redo())) return;
    if (box === 'text' && step === 'undo' && atFloor) return;
    controlNamed(box).focus();
    // An undo or redo with nothing to take back leaves the other list as it was.
    ownHistory = true;
    try {
      if (document.queryCommandEnabled(step)) document.execCommand(step);
    } finally {
      ownHistory = false;
    }
  }

  // The box's earlier undo steps go, where the browser lets them: it is taken out of the document
  // and put back.
  function dropUndo() {
    const next = text.nextSibling;
    text.remove();
    next.before(text);
  }

  // A command's text, put into the box as one step of the browser's own undo, so that what is typed
  // after it stays redoable across its undo and redo. The box is taken out of the document and put
  // back first, which drops its earlier undo steps where the browser allows it; where not, `floor`
  // keeps them from being undone.
  function replaceText(value) {
    const before = boxText();
    if (isLong() || value.length > longTextLength) {
      floor = null;
      history.replaced(before, value);
      showText(value);
      return;
    }
    history.forget();
    const back = document.activeElement;
    const selected = back?.selectionStart ?? null;
    const [start, end] = selected === null ? [] : [back.selectionStart, back.selectionEnd];
    replacing = true;
    try {
      dropUndo();
      text.value = '';
      text.value = before;
      text.focus();
      text.select();
      if (value === '') document.execCommand('delete');
      else document.execCommand('insertText', false, value);
      if (text.value !== value) text.value = value;  // a browser that let no script type
      // Typing after the command is a step of its own.
      text.setSelectionRange(value.length, value.length);
    } finally {
      replacing = false;
    }
    floor = before;
    atFloor = false;
    if (back !== text && back instanceof HTMLElement) back.focus();
    if (selected !== null && back !== text) back.setSelectionRange(start, end);
  }

  // Whatever put U+2028, U+2029 or a CR into the box (an input method, a script), they are line
  // feeds there, as every other way in makes them.
  function takeLineSeparators() {
    replacing = true;
    try {
      asLineFeedsInBox();
    } finally {
      replacing = false;
    }
  }

  function typeLineBreak() {
    if (isLong()) typeIntoView('\n');
    else document.execCommand('insertText', false, '\n');
  }

  // The window as the model's state has it: the buttons, the notes, the dialog. An announcement
  // goes to the note that has just appeared (the dialog's first: outside an open dialog nothing
  // is read out).
  function draw(state, announce) {
    encodeButton.disabled = !state.buttons.encode;
    decodeButton.disabled = !state.buttons.decode;
    const notes = [[repeatNote, state.secondEntryOpen ? state.secondEntryNote : null],
      [textNote, state.textNote], [passphraseNote, state.passphraseNote]];
    const told = announce === undefined ? undefined : notes.find(([, text]) => text === announce)?.[0];
    for (const [note, text] of notes) drawNote(note, text, note === told);
    if (!state.secondEntryOpen && repeatDialog.open) closeDialog('');
  }

  function apply(outcome) {
    if (outcome.wrap !== undefined) applyWrap(outcome.wrap);
    if (outcome.text !== undefined) replaceText(outcome.text);
    draw(outcome.state, outcome.announce);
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
    if (outcome.typeLineBreak) typeLineBreak();
    if (outcome.beep) beep();
    if (outcome.closeSecondEntry !== undefined) {
      answerDialog(outcome.closeSecondEntry === 'confirm' ? 'ok' : 'cancel');
    } else if (outcome.message !== undefined) {
      // The browser gives the focus back when the message closes, but not the selection.
      showMessage(outcome.message);
      failureDialog.addEventListener('close', () => {
        restoreSelection();
        placeFocus();
      }, { once: true });
    } else if (outcome.askSecondEntry) {
      repeatBox.value = '';
      resetRepeatBox();
      repeatDialog.returnValue = '';
      dialogAnswered = false;
      showModal(repeatDialog);
      repeatBox.focus();
    }
    if (outcome.transform !== undefined) transform(outcome.transform);
    return outcome;
  }

  // The dialog closed as its OK or Annulla closes it (by a key in its box the model decided on),
  // the model told at once: keys that follow must find it closed.
  let dialogAnswered = false;
  function answerDialog(value) {
    if (!repeatDialog.open) return;
    const repeated = repeatBox.value;
    closeDialog(value);
    restoreSelection();
    apply(value === 'ok' ? model.secondEntryAnswered(passphrase.value, repeated)
                         : model.secondEntryCancelled());
  }
  // Closed without an answer for the model: it has one already, or closed the dialog itself.
  function closeDialog(value) {
    dialogAnswered = true;
    repeatBox.value = '';
    repeatDialog.close(value);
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
  async function replayKey(event) {
    const focused = document.activeElement;
    const at = nameOf(focused);
    if (focused === repeatBox) {
      // A key before it opened the dialog: the rest go to its box, as they would have.
      if (!apply(model.secondEntryKeyPressed(keyPress(event, 'passphrase'))).keyTaken) {
        await actAsBox(repeatBox, event, (piece) => pasteInto(repeatBox, piece));
      }
      return;
    }
    if (at === undefined) return;
    if (apply(model.keyPressed(keyPress(event, at))).keyTaken) return;
    if (focused === view) {
      if (/^.$/u.test(event.key) && !isShortcut(event)) typeIntoView(event.key);
    } else if (focused === text || focused === passphrase) {
      await actAsBox(focused, event, (piece) => pasteInto(focused, piece));
    }
  }

  // A paste kept while a command ran, put in as the box's own paste would be: through the page's
  // paste handlers (line breaks, the passphrase's rule, a long text), or else as the browser's
  // paste, which a script's paste event does not carry out.
  function pasteInto(box, piece) {
    const data = new DataTransfer();
    data.setData('text/plain', piece);
    const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
    Object.defineProperty(event, 'clipboardData', { value: data });  // Firefox drops a script's
    if (box.dispatchEvent(event)) document.execCommand('insertText', false, piece);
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
  resetRepeatBox = wirePassphraseBox(engine, repeatBox, (refusal) => {
    apply(refusal ? model.secondEntryRefused() : model.secondEntryEdited());
  });
  repeatNote.addEventListener('mousedown', (event) => event.preventDefault());
  repeatNote.addEventListener('click', () => apply(model.secondEntryNoteClicked()));
  // Every key in the dialog's box goes to the model before the box takes it: Enter and Esc too.
  repeatBox.addEventListener('keydown', (event) => {
    if (apply(model.secondEntryKeyPressed(keyPress(event, 'passphrase'))).keyTaken) {
      event.preventDefault();
    }
  });
  // OK and Annulla, or the browser's own Esc away from the box.
  repeatDialog.addEventListener('close', () => {
    if (dialogAnswered) return;
    dialogAnswered = true;
    const repeated = repeatBox.value;
    repeatBox.value = '';
    restoreSelection();
    apply(repeatDialog.returnValue === 'ok' ? model.secondEntryAnswered(passphrase.value, repeated)
                                            : model.secondEntryCancelled());
  });
  // The controls' focus, however it came (a click, the window activated), is the model's to know.
  for (const control of [passphrase, text, view, encodeButton, decodeButton, clearButton]) {
    control.addEventListener('focus', () => apply(model.focusMoved(nameOf(control))));
  }
  // The browser's own context menu undoes and redoes through the event it sends before: the
  // model's, as Ctrl+Z and Ctrl+Y are. Where the browser does not let that event be cancelled, its
  // own undo is the box's.
  for (const [box, name] of [[text, 'text'], [passphrase, 'passphrase']]) {
    box.addEventListener('beforeinput', (event) => {
      if (ownHistory || !event.cancelable || isBusy()) return;
      if (event.inputType !== 'historyUndo' && event.inputType !== 'historyRedo') return;
      event.preventDefault();
      apply(event.inputType === 'historyUndo' ? model.undoAsked(name) : model.redoAsked(name));
    });
  }
  text.addEventListener('input', (event) => {
    if (replacing) return;
    atFloor = event.inputType === 'historyUndo' && text.value === floor;
    if (!event.isTrusted) {
      // A text that a script wrote, which the browser's undo cannot take back: nothing before it
      // may be undone either.
      const [start, end] = [text.selectionStart, text.selectionEnd];
      const focused = document.activeElement === text;
      dropUndo();
      if (focused) text.focus();
      text.setSelectionRange(start, end);
      history.forget();
      floor = text.value;
      atFloor = true;
    }
    if (!event.isComposing) takeLineSeparators();
    apply(model.textEdited(text.value.length));
  });
  // Once the input method has let go of the box: some browsers end a composition before its last
  // input event.
  text.addEventListener('compositionend', () => setTimeout(() => {
    takeLineSeparators();
    apply(model.textEdited(text.value.length));
  }));
  // A click on a disabled button leaves the focus where it was (a disabled button lets the click
  // through to the form under it, which would take the focus).
  document.addEventListener('mousedown', (event) => {
    const on = (button) => {
      const box = button.getBoundingClientRect();
      return button.disabled && box.left <= event.clientX && event.clientX < box.right &&
        box.top <= event.clientY && event.clientY < box.bottom;
    };
    if ([encodeButton, decodeButton].some(on)) event.preventDefault();
  }, true);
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
  // A paste while keys wait goes with its key, to be put in after them.
  document.addEventListener('paste', (event) => {
    if (!event.isTrusted || nameOf(document.activeElement) === undefined) return;
    if (!queue.holdPaste(event.clipboardData.getData('text/plain'))) return;
    event.preventDefault();
    event.stopImmediatePropagation();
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
