// SPDX-License-Identifier: MIT
// Keys pressed while a command runs: held back (the text may not change under the command) and
// replayed, in order, once it has ended. A key that starts another command stops the replay until
// that one has ended too.
export function typeLater(busy, replayKey) {
  const held = [];
  return {
    // True when the key was held back.
    hold(event) {
      if (!busy() || ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph'].includes(event.key)) return false;
      event.preventDefault();
      held.push({ key: event.key, code: event.code, altKey: event.altKey, ctrlKey: event.ctrlKey,
        metaKey: event.metaKey, shiftKey: event.shiftKey, repeat: event.repeat });
      return true;
    },
    replay() {
      while (held.length > 0 && !busy()) replayKey(held.shift());
    },
  };
}
