// SPDX-License-Identifier: MIT
// Undo of the commands and the clear. Writing a text box's value from a script empties the
// browser's own undo list, so the page keeps the texts that its commands replaced. An entry
// applies while the box still holds what the command wrote; what was typed since is the browser's
// to undo first. The list is bounded by the code units it holds, keeping at least the last command.
const undoBudget = 64 * 1024 * 1024;
const sizeOf = (entry) => entry.before.length + entry.after.length;

// read() gives the text as it stands, write(value) puts one back.
export function commandHistory(read, write) {
  const undoList = [];
  const redoList = [];

  function step(from, to, forward) {
    const entry = from[from.length - 1];
    if (!entry || read() !== (forward ? entry.before : entry.after)) return false;
    from.pop();
    to.push(entry);
    write(forward ? entry.after : entry.before);
    return true;
  }

  return {
    remember(before, after) {
      undoList.push({ before, after });
      redoList.length = 0;
      let held = undoList.reduce((sum, entry) => sum + sizeOf(entry), 0);
      while (undoList.length > 1 && held > undoBudget) held -= sizeOf(undoList.shift());
    },
    typed() { redoList.length = 0; },
    undo: () => step(undoList, redoList, false),
    redo: () => step(redoList, undoList, true),
  };
}
