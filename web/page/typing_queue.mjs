// SPDX-License-Identifier: MIT
// Keys pressed while a command runs: held back (the text may not change under the command) and
// replayed, in order, once it has ended: every key, arrows and Ctrl chords included. A paste's
// text is kept from its event, which comes while the command runs; nothing else can read the
// clipboard later. A key that starts another command stops the replay until that one has ended
// too; keys that come while the replay goes on wait behind it.
const modifiers = ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph'];
// The chords that paste: their keydown goes on, so that the paste event comes with its text.
const isPaste = (event) => ((event.ctrlKey || event.metaKey) && !event.altKey &&
  event.key.toLowerCase() === 'v') || (event.shiftKey && event.key === 'Insert');

export function typeLater(busy, replayKey) {
  const held = [];
  let replaying = false;
  const waiting = () => busy() || replaying || held.length > 0;
  return {
    // True when the key was held back.
    hold(event) {
      if (!waiting() || modifiers.includes(event.key)) return false;
      if (!isPaste(event)) event.preventDefault();
      held.push({ key: event.key, code: event.code, altKey: event.altKey, ctrlKey: event.ctrlKey,
        metaKey: event.metaKey, shiftKey: event.shiftKey, repeat: event.repeat });
      return true;
    },
    // A paste that came while keys wait: its text goes with the key that pasted it. True when it
    // was taken.
    holdPaste(text) {
      if (!waiting()) return false;
      const last = held.at(-1);
      if (last !== undefined && isPaste(last) && last.pasted === undefined) last.pasted = text;
      return true;
    },
    async replay() {
      if (replaying) return;
      replaying = true;
      try {
        while (held.length > 0 && !busy()) await replayKey(held.shift());
      } finally {
        replaying = false;
      }
    },
  };
}
