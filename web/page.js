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
  const view = byId('text-view');

  let engine = null;

  // --- The long text view -----------------------------------------------------------------------
  // The browser lays out a text box's whole value in one task, seconds per megabyte on a modest
  // machine, and the page freezes meanwhile. A text longer than this stands in a view of its own
  // instead, in pieces of lines that the browser lays out only when they come into sight. The view
  // is read-only; an edit typed into it moves the text into the box first, a paste, a cut and the
  // deletion of all of it are done here.
  const longTextLength = 1 << 18;
  const pieceLines = 64;
  const pieceLength = 8192;
  let longText = null;  // the text while the view shows it
  let pieceStarts = [];  // where each of the view's pieces starts in it

  const boxText = () => longText ?? text.value;
  const textControl = () => (longText === null ? text : view);
  const isCommand = (event) => (event.ctrlKey || event.metaKey) && !event.altKey;

  function fillView(value) {
    const pieces = document.createDocumentFragment();
    pieceStarts = [];
    let newline = -1;  // the first line break at or after where the search stands
    const lineEnd = (from) => {
      if (newline < from) newline = value.indexOf('\n', from);
      if (newline < 0) newline = value.length;
      return newline === value.length ? newline : newline + 1;
    };
    for (let start = 0; start < value.length;) {
      let end = start;
      let rows = 0;
      while (rows < pieceLines && end < value.length) {
        const next = lineEnd(end);
        if (next - start > pieceLength && rows > 0) break;
        // A line longer than a piece goes on in the next one (a new row on screen), never
        // parting a surrogate pair.
        end = next - start > pieceLength ? start + pieceLength : next;
        if (end < value.length && /[\uD800-\uDBFF]/.test(value[end - 1])) --end;
        ++rows;
        if (end !== next) break;
      }
      const piece = document.createElement('div');
      piece.textContent = value.slice(start, end);
      piece.style.containIntrinsicHeight = `auto calc(${rows} * 1lh)`;
      pieces.append(piece);
      pieceStarts.push(start);
      start = end;
    }
    view.replaceChildren(pieces);
  }

  // Shows a text in the box or, when long, in the view, writing it once and reading nothing back.
  function showText(value) {
    const long = value.length > longTextLength;
    text.value = long ? '' : value;
    longText = long ? value : null;
    view.classList.remove('all-selected');
    if (long) {
      fillView(value);
    } else {
      view.replaceChildren();
      pieceStarts = [];
    }
    text.hidden = long;
    view.hidden = !long;
  }

  // The view's selection as offsets into the text, or null when it has none.
  function viewSelection() {
    if (view.classList.contains('all-selected')) return [0, longText.length];
    const selection = getSelection();
    if (selection.rangeCount === 0) return null;
    const range = selection.getRangeAt(0);
    if (!view.contains(range.startContainer) || !view.contains(range.endContainer)) return null;
    const startOf = (piece) => pieceStarts[Array.prototype.indexOf.call(view.children, piece)];
    const offset = (node, at) => {
      if (node === view) return at < pieceStarts.length ? pieceStarts[at] : longText.length;
      if (node.parentNode !== view) return startOf(node.parentNode) + at;
      return startOf(node) + (at === 0 ? 0 : node.textContent.length);  // before or after a piece
    };
    return [offset(range.startContainer, range.startOffset), offset(range.endContainer, range.endOffset)];
  }

  function selectInView(from, to) {
    const position = (offset) => {
      const index = pieceStarts.findLastIndex((start) => start <= offset);
      return [view.children[index].firstChild, offset - pieceStarts[index]];
    };
    const range = document.createRange();
    range.setStart(...position(from));
    range.setEnd(...position(to));
    range.startContainer.parentNode.scrollIntoView({ block: 'nearest' });
    getSelection().removeAllRanges();
    getSelection().addRange(range);
  }

  // An edit done here rather than by the browser (one in the view, a paste that makes the text
  // long), which undo takes back as it takes back a command.
  function editText(from, to, piece) {
    const before = boxText();
    const after = before.slice(0, from) + piece + before.slice(to);
    rememberEdit(before, after);
    setText(after);
    textControl().focus();
  }

  // Typing into the view moves the text into the box, with the view's selection; the key then
  // goes on into the box. The box lays the whole text out: the price of editing it by hand.
  function moveToBox() {
    const [from, to] = viewSelection() ?? [0, 0];
    const value = longText;
    showText('');
    text.value = value;
    text.focus();
    text.setSelectionRange(from, to);
  }

  function wireView() {
    view.addEventListener('mousedown', () => view.classList.remove('all-selected'));
    view.addEventListener('blur', () => view.classList.remove('all-selected'));
    view.addEventListener('keydown', (event) => {
      if (document.documentElement.dataset.busy) return;
      const all = view.classList.contains('all-selected');
      const key = event.key.toLowerCase();
      if (isCommand(event) && key === 'x') {
        const range = viewSelection();
        if (range) {
          document.execCommand('copy');
          editText(...range, '');
        }
        event.preventDefault();
      } else if (!isCommand(event) && !event.altKey &&
                 (event.key.length === 1 || ['enter', 'delete', 'backspace'].includes(key))) {
        if (all) {
          // Typing over all of it needs no box of the whole text.
          editText(0, longText.length, key === 'enter' ? '\n' : event.key.length === 1 ? event.key : '');
          event.preventDefault();
        } else {
          moveToBox();
        }
      } else if (!(isCommand(event) && ['a', 'c', 'control', 'meta'].includes(key))) {
        view.classList.remove('all-selected');
      }
    });
    // The browser's own copy of a long selection would lay out all that it spans.
    document.addEventListener('copy', (event) => {
      const range = longText !== null && viewSelection();
      if (!range) return;
      event.preventDefault();
      event.clipboardData.setData('text/plain', longText.slice(...range));
    });
    // A paste into the view, or one that makes the box's text long, goes straight into the view;
    // its line breaks become line feeds, as the box makes them.
    document.addEventListener('paste', (event) => {
      const target = document.activeElement;
      if ((target !== view && target !== text) || document.documentElement.dataset.busy) return;
      const piece = event.clipboardData.getData('text/plain').replace(/\r\n?/g, '\n');
      const range = target === text ? [text.selectionStart, text.selectionEnd]
                                     : viewSelection() ?? [longText.length, longText.length];
      if (target === text && boxText().length - (range[1] - range[0]) + piece.length <= longTextLength) {
        return;  // the box's own paste, which its own undo takes back
      }
      event.preventDefault();
      editText(...range, piece);
    });
  }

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
    if (!entry || boxText() !== (forward ? entry.before : entry.after)) return false;
    from.pop();
    to.push(entry);
    setText(forward ? entry.after : entry.before);
    textControl().focus();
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
    showText(value);
    textNote.textContent = '';
    setCommandButtons(engine.textButtons(value.length));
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
    const before = boxText();
    const focused = document.activeElement;
    setBusy(true);
    const result = await transform(before, encode);
    setBusy(false);
    setCommandButtons(engine.textButtons(before.length));
    focused?.focus();
    if (result.refusal !== undefined) {
      // The character is selected first, so that it is in view beside the message.
      textControl().focus();
      if (longText === null) {
        text.setSelectionRange(result.offset, result.offset + result.length);
      } else {
        selectInView(result.offset, result.offset + result.length);
      }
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
      rememberEdit(before, result.text);
      setText(result.text);
      if (focused === text || focused === view) textControl().focus();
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
    const before = boxText();
    if (before !== '') {
      rememberEdit(before, '');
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
    wireView();
    // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) reach the commands' undo from anywhere but the
    // passphrase box and the dialogs, which have their own.
    document.addEventListener('keydown', (event) => {
      if (!isCommand(event)) return;
      const key = event.key.toLowerCase();
      // Selecting all with the browser's own selection would lay out the whole long text.
      if (key === 'a' && longText !== null && !(document.activeElement instanceof HTMLInputElement)) {
        event.preventDefault();
        getSelection().removeAllRanges();
        if (document.activeElement === view) view.classList.add('all-selected');
        return;
      }
      if (document.activeElement === passphrase || repeatDialog.open || failureDialog.open ||
          document.documentElement.dataset.busy) {
        return;
      }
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
