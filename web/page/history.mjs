// SPDX-License-Identifier: MIT
// The text box's undo beyond the browser's: a command, Svuota and the page's own edits of a long
// text replace the whole text, which empties the browser's undo list. The page keeps the last such
// replacement alone (Ctrl+Z goes back no further, and memory stays flat on long texts). It applies
// while the box still holds what it wrote; what was typed since is the browser's to undo first.
// read() gives the text as it stands, write(value) puts one back.
export function replacementHistory(read, write) {
  let undone = null;  // the replacement, once undone
  let done = null;  // the last replacement, while not undone

  return {
    replaced(before, after) {
      done = { before, after };
      undone = null;
    },
    // A replacement the browser's own undo takes back: the page's is no longer the last.
    forget() {
      done = null;
      undone = null;
    },
    // True when this undo or redo was the page's; false leaves it to the browser.
    undo() {
      if (!done || read() !== done.after) return false;
      [undone, done] = [done, null];
      write(undone.before);
      return true;
    },
    redo() {
      if (!undone || read() !== undone.before) return false;
      [done, undone] = [undone, null];
      write(done.after);
      return true;
    },
  };
}
