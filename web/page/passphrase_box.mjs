// SPDX-License-Identifier: MIT
// A passphrase box (the form's and the second entry's): every edit goes through the engine's rule,
// which keeps, lowers or refuses it. changed(refusal) hears of every edit: the refusal's note, or
// '' for an edit the box took. Returns a function that makes the box's current text the one the next edit starts from.
export function wirePassphraseBox(engine, box, changed) {
  let before = '';
  box.addEventListener('focus', () => { before = box.value; });
  // Anything else the box took (typing, an input method, a deletion): the rule looks at the text
  // before and after.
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
  // Typing, refused or lowered before the box takes it: an edit written back by the script would
  // leave the browser's undo a step that takes back nothing.
  box.addEventListener('beforeinput', (event) => {
    if (event.inputType !== 'insertText' || !event.cancelable || event.data === null) return;
    const taken = engine.passphrasePiece(event.data);
    if (!taken.refused && taken.text === event.data) return;
    event.preventDefault();
    if (taken.refused) changed(taken.note);
    else document.execCommand('insertText', false, taken.text);
  });
  // An input method's text is taken whole, when it is composed.
  box.addEventListener('input', (event) => { if (!event.isComposing) edited(); });
  box.addEventListener('compositionend', edited);

  function insertPiece(event, piece) {
    event.preventDefault();
    const taken = engine.passphrasePiece(piece);
    if (taken.refused) {
      changed(taken.note);
      return;
    }
    // As typing where the browser lets a script type, so that its undo takes the paste back; the
    // box's input event then reports it.
    if (document.activeElement === box && document.execCommand('insertText', false, taken.text)) return;
    box.setRangeText(taken.text, box.selectionStart, box.selectionEnd, 'end');
    before = box.value;
    changed('');
  }
  box.addEventListener('paste', (event) =>
    insertPiece(event, event.clipboardData.getData('text/plain')));
  box.addEventListener('drop', (event) =>
    insertPiece(event, event.dataTransfer.getData('text/plain')));
  return () => { before = box.value; };
}

// A passphrase as the UTF-16 code units it was read as, for the worker: a string built again from
// it would be one more copy that nothing can wipe.
export function codeUnitsOf(value) {
  const units = new Uint16Array(value.length);
  for (let index = 0; index < value.length; ++index) units[index] = value.charCodeAt(index);
  return units;
}
