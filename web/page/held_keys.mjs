// SPDX-License-Identifier: MIT
// What a box does with a key that came while a command ran and that the form model left to it,
// done once the command has ended. The browser does that itself with the keys it receives; a key
// replayed later can only be acted out by script, as the box would have acted: characters, line
// breaks and deletions as typing (so its undo takes them back), the caret's moves, select all,
// and cut, copy and paste (a paste's text is the one its event carried while the command ran).
import { copyText } from './clipboard.mjs';

const isHighSurrogate = (unit) => unit >= 0xd800 && unit <= 0xdbff;
const isLowSurrogate = (unit) => unit >= 0xdc00 && unit <= 0xdfff;

// One character back or on from `at`, never into the middle of a surrogate pair.
function stepBack(value, at) {
  if (at <= 0) return 0;
  return at >= 2 && isLowSurrogate(value.charCodeAt(at - 1)) && isHighSurrogate(value.charCodeAt(at - 2))
    ? at - 2 : at - 1;
}
function stepOn(value, at) {
  if (at >= value.length) return value.length;
  return isHighSurrogate(value.charCodeAt(at)) && isLowSurrogate(value.charCodeAt(at + 1)) ? at + 2 : at + 1;
}

// A word's start before `at`, or its end after it, as Ctrl with an arrow finds them.
const isWordUnit = (unit) => /[\p{L}\p{N}_]/u.test(unit);
function wordBack(value, at) {
  while (at > 0 && !isWordUnit(value[at - 1])) --at;
  while (at > 0 && isWordUnit(value[at - 1])) --at;
  return at;
}
function wordOn(value, at) {
  while (at < value.length && !isWordUnit(value[at])) ++at;
  while (at < value.length && isWordUnit(value[at])) ++at;
  return at;
}

const lineStart = (value, at) => value.lastIndexOf('\n', at - 1) + 1;
function lineEnd(value, at) {
  const end = value.indexOf('\n', at);
  return end < 0 ? value.length : end;
}

// Up and Down by the text's lines (the box's rows while it does not wrap), the column kept where
// the line is long enough; past the first or the last line, the text's start or end.
function lineAbove(value, at) {
  const start = lineStart(value, at);
  if (start === 0) return 0;
  const above = lineStart(value, start - 1);
  return Math.min(above + at - start, start - 1);
}
function lineBelow(value, at) {
  const end = lineEnd(value, at);
  if (end === value.length) return value.length;
  const below = end + 1;
  return Math.min(below + at - lineStart(value, at), lineEnd(value, below));
}

// Where a moving key takes the caret from `at`, or undefined for a key that moves nothing.
function moved(box, key, ctrl, at) {
  const { value } = box;
  const oneLine = box instanceof HTMLInputElement;
  switch (key) {
    case 'ArrowLeft': return ctrl ? wordBack(value, at) : stepBack(value, at);
    case 'ArrowRight': return ctrl ? wordOn(value, at) : stepOn(value, at);
    case 'ArrowUp': return oneLine ? 0 : lineAbove(value, at);
    case 'ArrowDown': return oneLine ? value.length : lineBelow(value, at);
    case 'Home': return ctrl || oneLine ? 0 : lineStart(value, at);
    case 'End': return ctrl || oneLine ? value.length : lineEnd(value, at);
    default: return undefined;
  }
}

// The caret moved, or the selection stretched with Shift, from its moving end.
function moveCaret(box, event) {
  const { selectionStart: start, selectionEnd: end } = box;
  const backward = box.selectionDirection === 'backward';
  const [anchor, focus] = backward ? [end, start] : [start, end];
  if (!event.shiftKey && start !== end && ['ArrowLeft', 'ArrowRight'].includes(event.key)) {
    // Left and Right end a selection at its side.
    const at = event.key === 'ArrowLeft' ? start : end;
    box.setSelectionRange(at, at);
    return true;
  }
  const to = moved(box, event.key, event.ctrlKey || event.metaKey, focus);
  if (to === undefined) return false;
  if (!event.shiftKey) box.setSelectionRange(to, to);
  else box.setSelectionRange(Math.min(anchor, to), Math.max(anchor, to), to < anchor ? 'backward' : 'forward');
  return true;
}

// Backspace and Delete, by a character or, with Ctrl, to the word's edge.
function deleteBy(box, event) {
  const forward = event.key === 'Delete';
  if (box.selectionStart === box.selectionEnd && (event.ctrlKey || event.metaKey)) {
    const at = box.selectionStart;
    const to = forward ? wordOn(box.value, at) : wordBack(box.value, at);
    box.setSelectionRange(Math.min(at, to), Math.max(at, to));
  }
  document.execCommand(forward ? 'forwardDelete' : 'delete');
}

// Acts out `event` ({ key, ctrlKey, metaKey, altKey, shiftKey, pasted }) at `box`, a text box or
// a passphrase box. `paste(text)` puts a pasted text in as the box's paste does.
export async function actAsBox(box, event, paste) {
  const shortcut = (event.ctrlKey || event.metaKey) && !event.altKey;
  const letter = shortcut ? event.key.toLowerCase() : '';
  if (event.pasted !== undefined) {
    paste(event.pasted);
  } else if (letter === 'a') {
    box.select();
  } else if (letter === 'c' || letter === 'x') {
    const piece = box.value.slice(box.selectionStart, box.selectionEnd);
    if (piece !== '' && await copyText(piece) && letter === 'x') document.execCommand('delete');
  } else if (moveCaret(box, event)) {
    // moved
  } else if (event.key === 'Backspace' || event.key === 'Delete') {
    deleteBy(box, event);
  } else if (event.key === 'Enter' && box instanceof HTMLTextAreaElement && !shortcut) {
    document.execCommand('insertText', false, '\n');
  } else if (/^.$/u.test(event.key) && !shortcut) {
    document.execCommand('insertText', false, event.key);
  }
}
