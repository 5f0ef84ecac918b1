// SPDX-License-Identifier: MIT
// The long text's view. The browser lays out a text box's whole value in one task, seconds per
// megabyte on a modest machine, and the page freezes meanwhile. A text longer than this stands in
// a view of its own instead, in pieces of lines that the browser lays out only when they come into
// sight. The view is read-only; an edit typed into it moves the text into the box first, a paste,
// a cut and the deletion of all of it are done here.
import { controls, isBusy, isShortcut } from './controls.mjs';
import { copyText } from './clipboard.mjs';

const { text, view } = controls;
export const longTextLength = 1 << 18;
const pieceLines = 64;
const pieceLength = 8192;
let longText = null;  // the text while the view shows it
let pieceStarts = [];  // where each of the view's pieces starts in it

export const boxText = () => longText ?? text.value;
export const isLong = () => longText !== null;
export const textControl = () => (longText === null ? text : view);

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
      // A line longer than a piece goes on in the next one (a new row on screen), never parting a
      // surrogate pair.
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
// The focus, where one of them had it, goes to the one that shows the text: a hidden box keeps
// none, and the keys that follow would go nowhere.
export function showText(value) {
  const focused = document.activeElement === text || document.activeElement === view;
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
  if (focused) textControl().focus();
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

// Selects a part of the text, in the box or in the view, and brings it into sight; the focus stays
// where it is.
export function selectText(from, to) {
  if (longText === null) {
    text.setSelectionRange(from, to);
    return;
  }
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

// Typing into the view moves the text into the box, with the view's selection; the key then goes
// on into the box. The box lays the whole text out: the price of editing it by hand.
function moveToBox() {
  const [from, to] = viewSelection() ?? [0, 0];
  const value = longText;
  showText('');
  text.value = value;
  text.focus();
  text.setSelectionRange(from, to);
}

// Ctrl+A over a long text: selecting all with the browser's own selection would lay out the whole
// text, so the view marks itself all selected instead. True when the key was taken.
export function selectAllLong() {
  if (longText === null || document.activeElement instanceof HTMLInputElement) return false;
  getSelection().removeAllRanges();
  if (document.activeElement === view) view.classList.add('all-selected');
  return true;
}

let editText = () => {};

// A piece typed at the view (Shift+Enter's line break): over all of it, an edit of its own; else
// the text moves into the box, which types it.
export function typeIntoView(piece) {
  if (view.classList.contains('all-selected')) {
    editText(0, longText.length, piece);
    return;
  }
  moveToBox();
  document.execCommand('insertText', false, piece);
}

// edit(from, to, piece) replaces a part of the text as one undoable edit.
export function wireView(edit) {
  editText = edit;
  view.addEventListener('mousedown', () => view.classList.remove('all-selected'));
  view.addEventListener('blur', () => view.classList.remove('all-selected'));
  view.addEventListener('keydown', async (event) => {
    if (isBusy() || event.defaultPrevented) return;  // a key the form model took
    const all = view.classList.contains('all-selected');
    const key = event.key.toLowerCase();
    if (isShortcut(event) && key === 'x') {
      event.preventDefault();
      const range = viewSelection();
      if (range && await copyText(longText.slice(...range))) edit(...range, '');
    } else if (!isShortcut(event) && !event.altKey &&
               (event.key.length === 1 || ['enter', 'delete', 'backspace'].includes(key))) {
      if (all) {
        // Typing over all of it needs no box of the whole text.
        edit(0, longText.length, key === 'enter' ? '\n' : event.key.length === 1 ? event.key : '');
        event.preventDefault();
      } else {
        moveToBox();
      }
    } else if (!(isShortcut(event) && ['a', 'c', 'control', 'meta'].includes(key))) {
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
  // A paste into the box or the view: its line breaks become line feeds, U+2028 and U+2029
  // included, which a text box would draw as nothing while the commands split lines there. One
  // that makes the text long goes straight into the view; one the box can take as it is is the
  // box's own paste (its own undo takes it back).
  document.addEventListener('paste', (event) => {
    const target = document.activeElement;
    if ((target !== view && target !== text) || isBusy()) return;
    const pasted = event.clipboardData.getData('text/plain');
    const piece = asLineFeeds(pasted);
    const range = target === text ? [text.selectionStart, text.selectionEnd]
                                   : viewSelection() ?? [longText.length, longText.length];
    const long = boxText().length - (range[1] - range[0]) + piece.length > longTextLength;
    if (target === text && !long && piece === pasted) return;
    event.preventDefault();
    if (target === view || long) {
      edit(...range, piece);
      return;
    }
    typeInBox(piece, range);
  });
  // Line separators typed or dropped into the box are taken in as line feeds too, as one edit.
  text.addEventListener('beforeinput', (event) => {
    const data = event.data ?? event.dataTransfer?.getData('text/plain') ?? '';
    // An input method's text cannot be refused while composed: the form takes it in once done.
    if (!/[\r\u2028\u2029]/.test(data) || isBusy() || !event.cancelable) return;
    event.preventDefault();
    typeInBox(asLineFeeds(data), [text.selectionStart, text.selectionEnd]);
  });
}

// Puts a piece into the box over a range as typing, where the browser lets a script type (and so
// keeps it in the box's undo); else as an edit the box reports.
function typeInBox(piece, range) {
  const before = text.value;
  if (!document.execCommand('insertText', false, piece) || text.value === before) {
    text.setRangeText(piece, ...range, 'end');
    text.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText' }));
  }
}

export const asLineFeeds = (value) => value.replace(/\r\n?|[\u2028\u2029]/g, '\n');

// Line breaks other than LF already in the box become LF, each as typing where the browser lets a
// script type, the caret kept where it was.
export function asLineFeedsInBox() {
  const breaks = /\r\n?|[\u2028\u2029]/g;
  let caret = text.selectionEnd;
  let any = false;
  for (let found = breaks.exec(text.value); found !== null; found = breaks.exec(text.value)) {
    const { index } = found;
    const length = found[0].length;
    text.setSelectionRange(index, index + length);
    typeInBox('\n', [index, index + length]);
    if (caret >= index + length) caret -= length - 1;
    breaks.lastIndex = index + 1;
    any = true;
  }
  if (any) text.setSelectionRange(caret, caret);
}
