// SPDX-License-Identifier: MIT
// The commands run in a worker of their own, so that the page goes on responding while a long
// text is transformed: the same engine, started from the page's own script text and bytes.
import { engineSource } from './engine_loader.mjs';

// The worker's own script, after the engine's. Its first message holds the engine's bytes; each
// one after it a command, whose passphrase units are wiped once the engine has read them.
function worker() {
  let ready = null;
  onmessage = async ({ data }) => {
    if (ready === null) {
      ready = VelornaEngine({ wasmBinary: data.wasmBinary });
      return;
    }
    const engine = await ready;
    const result = engine.runCommand(data.text, data.passphrase, data.encode);
    data.passphrase.fill(0);
    postMessage(result);
  };
}

// run(text, passphraseUnits, encode) resolves to the engine's result. A worker that failed (its
// memory exhausted, say) answers nothing more: its command ends with `error` (the browser's
// message), and a new worker takes the next one.
export function commandWorker(bytes) {
  let current = null;
  const pending = [];

  function start() {
    const source = `${engineSource()}\n(${worker})();\n`;
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    current = new Worker(url);
    URL.revokeObjectURL(url);
    current.postMessage({ wasmBinary: bytes });
    current.onmessage = ({ data }) => pending.shift()(data);
    current.onerror = (event) => {
      event.preventDefault();
      current.terminate();
      const waiting = pending.splice(0);
      start();
      for (const resolve of waiting) resolve({ error: event.message || String(event.type) });
    };
  }
  start();

  // The units are handed over, not copied: the page keeps none of them.
  return (text, passphraseUnits, encode) => new Promise((resolve) => {
    pending.push(resolve);
    current.postMessage({ text, passphrase: passphraseUnits, encode }, [passphraseUnits.buffer]);
  });
}
