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
    // Whatever goes wrong here ends the command as failed: the page is never left waiting.
    let result;
    try {
      result = (await ready).runTransform(data.text, data.passphrase, data.direction);
    } catch {
      result = { kind: 'failed' };
    }
    data.passphrase?.fill?.(0);
    postMessage(result);
  };
}

// run(text, passphraseUnits, direction) resolves to the transform's result. A worker that failed
// (its memory exhausted, say) answers nothing more: its command ends as failed, and a new worker
// takes the next one.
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
      for (const resolve of waiting) resolve({ kind: 'failed' });
    };
  }
  start();

  // The units are handed over, not copied: the page keeps none of them.
  return (text, passphraseUnits, direction) => new Promise((resolve) => {
    pending.push(resolve);
    current.postMessage({ text, passphrase: passphraseUnits, direction }, [passphraseUnits.buffer]);
  });
}
