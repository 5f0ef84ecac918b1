// SPDX-License-Identifier: MIT
// The page's widgets and their wiring. Every rule (what the passphrase box takes, when the buttons
// are enabled, what a command does, every message) is a call into the engine, which is app/
// compiled to WebAssembly: nothing here decides what the window decides.
'use strict';

(() => {
  const byId = (id) => document.getElementById(id);
  const passphrase = byId('passphrase');
  const passphraseNote = byId('passphrase-note');
  const text = byId('text');
  const textNote = byId('text-note');
  const encodeButton = byId('encode');
  const decodeButton = byId('decode');
  const clearButton = byId('clear');
  const repeatDialog = byId('repeat');
  const repeatBox = byId('repeat-box');
  const repeatNote = byId('repeat-note');
  const failureDialog = byId('failure');

  let engine = null;

  // --- Undo of the commands and the clear -------------------------------------------------------
  // Writing a text box's value from a script empties the browser's own undo list, so the page
  // keeps the texts that its commands replaced. An entry applies while the box still holds what the
  // command wrote; what was typed since is the browser's to undo first. The list is bounded by
  // the code units it holds, keeping at least the last command.
  const undoBudget = 64 * 1024 * 1024;
  const undoList = [];
  const redoList = [];
  const sizeOf = (entry) => entry.before.length + entry.after.length;

  function rememberEdit(before, after) {
    undoList.push({ before, after });
    redoList.length = 0;
    let held = undoList.reduce((sum, entry) => sum + sizeOf(entry), 0);
    while (undoList.length > 1 && held > undoBudget) held -= sizeOf(undoList.shift());
  }

  function stepHistory(from, to, forward) {
    const entry = from[from.length - 1];
    if (!entry || text.value !== (forward ? entry.before : entry.after)) return false;
    from.pop();
    to.push(entry);
    setText(forward ? entry.after : entry.before);
    text.focus();
    return true;
  }
  const undo = () => stepHistory(undoList, redoList, false);
  const redo = () => stepHistory(redoList, undoList, true);

  // --- The two rules ------------------------------------------------------------------------------
  function setCommandButtons(states) {
    encodeButton.disabled = !states.encode;
    decodeButton.disabled = !states.decode;
  }

  function setText(value) {
    text.value = value;
    textNote.textContent = '';
    setCommandButtons(engine.textButtons(text.value.length));
  }

  // --- The passphrase boxes ---------------------------------------------------------------------
  let passphraseBefore = '';

  function passphraseChanged() {
    passphraseBefore = passphrase.value;
    engine.passphraseChanged();
    setCommandButtons(engine.passphraseButtons(passphrase.value.length));
  }

  // The passphrase box and the dialog's box follow one rule; changed(note) hears of every edit,
  // with the refusal's note or ''.
  function wirePassphraseBox(box, changed) {
    let before = '';
    box.addEventListener('focus', () => { before = box.value; });
    // Anything else the box took (typing, an input method, a deletion): the rule looks at the text
    // before and after and keeps, lowers or refuses.
    const edited = () => {
      const edit = engine.passphraseEdit(before, box.value);
      if (edit.refused) {
        const cursor = box.selectionStart - (box.value.length - before.length);
        box.value = before;
        box.setSelectionRange(cursor, cursor);
        changed(edit.note);
        return;
      }
      if (edit.text !== box.value) {
        box.value = edit.text;
        box.setSelectionRange(edit.cursor, edit.cursor);
      }
      before = box.value;
      changed('');
    };
    // An input method's text is taken whole, when it is composed.
    box.addEventListener('input', (event) => { if (!event.isComposing) edited(); });
    box.addEventListener('compositionend', edited);
    box.addEventListener('paste', (event) =>
      insertPiece(event, event.clipboardData.getData('text/plain')));
    box.addEventListener('drop', (event) =>
      insertPiece(event, event.dataTransfer.getData('text/plain')));

    function insertPiece(event, piece) {
      event.preventDefault();
      const taken = engine.passphrasePiece(piece);
      if (taken.refused) {
        changed(taken.note);
        return;
      }
      box.setRangeText(taken.text, box.selectionStart, box.selectionEnd, 'end');
      before = box.value;
      changed('');
    }
    return () => { before = box.value; };
  }

  // --- Messages -----------------------------------------------------------------------------------
  function showFailure(message) {
    byId('failure-text').textContent = message;
    failureDialog.showModal();
    byId('failure-ok').focus();
  }

  // --- The commands -------------------------------------------------------------------------------
  // The commands run in a worker of their own, so that the page goes on responding while a long
  // text is transformed: the same engine, started from the page's own script text.
  let commandWorker = null;
  const pendingCommands = [];

  function startCommandWorker() {
    const worker = () => {
      const ready = VelornaEngine();
      onmessage = async ({ data }) => {
        const engine = await ready;
        postMessage(engine.runCommand(data.text, data.passphrase, data.encode));
      };
    };
    const source = `${byId('engine').textContent}\n(${worker})();\n`;
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    commandWorker = new Worker(url);
    URL.revokeObjectURL(url);
    commandWorker.onmessage = ({ data }) => pendingCommands.shift()(data);
    // A worker that failed (its memory exhausted, say) answers nothing more: its command ends
    // with the browser's message, and a new worker takes the next one.
    commandWorker.onerror = (event) => {
      event.preventDefault();
      commandWorker.terminate();
      const waiting = pendingCommands.splice(0);
      startCommandWorker();
      for (const resolve of waiting) resolve({ error: event.message || String(event.type) });
    };
  }

  function transform(before, encode) {
    return new Promise((resolve) => {
      pendingCommands.push(resolve);
      commandWorker.postMessage({ text: before, passphrase: passphrase.value, encode });
    });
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
    const before = text.value;
    const focused = document.activeElement;
    setBusy(true);
    const result = await transform(before, encode);
    setBusy(false);
    setCommandButtons(engine.textButtons(text.value.length));
    focused?.focus();
    if (result.refusal !== undefined) {
      // The character is selected first, so that it is in view beside the message.
      text.focus();
      text.setSelectionRange(result.offset, result.offset + result.length);
      showFailure(result.refusal);
      return;
    }
    if (result.error !== undefined) {
      showFailure(result.error);
      return;
    }
    // Cipher lines are one long word: they break at the box's edge; plain text between words.
    text.classList.add('wrapped');
    text.classList.toggle('cipher', encode);
    if (result.text !== undefined) {
      rememberEdit(before, result.text);
      setText(result.text);
    }
    if (result.note) textNote.textContent = result.note;
  }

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
    if (text.value !== '') {
      rememberEdit(text.value, '');
      setText('');
    }
    text.focus();
  }

  // --- Start --------------------------------------------------------------------------------------
  function wire() {
    wirePassphraseBox(passphrase, (note) => {
      passphraseNote.textContent = note;
      if (passphrase.value !== passphraseBefore) passphraseChanged();
    });
    resetRepeatBox = wirePassphraseBox(repeatBox, (note) => { repeatNote.textContent = note; });
    text.addEventListener('input', () => {
      redoList.length = 0;
      textNote.textContent = '';
      setCommandButtons(engine.textButtons(text.value.length));
    });
    encodeButton.addEventListener('click', encodeCommand);
    decodeButton.addEventListener('click', () => runCommand(false));
    clearButton.addEventListener('click', clearCommand);
    // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) reach the commands' undo from anywhere but the
    // passphrase box and the dialogs, which have their own.
    document.addEventListener('keydown', (event) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
      if (document.activeElement === passphrase || repeatDialog.open || failureDialog.open ||
          document.documentElement.dataset.busy) {
        return;
      }
      const key = event.key.toLowerCase();
      const done = key === 'z' && !event.shiftKey ? undo()
                 : key === 'y' || (key === 'z' && event.shiftKey) ? redo() : false;
      if (done) event.preventDefault();
    }, true);
  }
  let resetRepeatBox = () => {};

  function applyTexts() {
    const messages = engine.messages();
    byId('repeat-title').textContent = messages.repeatTitle;
    byId('repeat-label').textContent = messages.repeatLabel;
    byId('repeat-ok').textContent = messages.confirm;
    byId('repeat-cancel').textContent = messages.cancel;
    document.title = messages.programTitle;
  }

  if (document.documentElement.dataset.serviceWorker && 'serviceWorker' in navigator) {
    navigator.serviceWorker.register(document.documentElement.dataset.serviceWorker);
  }

  VelornaEngine().then((loaded) => {
    engine = loaded;
    startCommandWorker();
    applyTexts();
    wire();
    for (const control of [passphrase, text, clearButton]) control.disabled = false;
    setCommandButtons({ encode: false, decode: false });
    passphrase.focus();
    document.documentElement.dataset.ready = 'true';
  });
})();
