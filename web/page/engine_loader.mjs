// SPDX-License-Identifier: MIT
// Starts the engine (app/ compiled to WebAssembly) from the bytes the page carries inline. Given
// the bytes, the loader makes no request: the page's policy forbids every connection, even one to
// a data: URL of its own.
import { byId } from './controls.mjs';

export function engineBytes() {
  const encoded = byId('engine-binary').textContent.trim();
  return Uint8Array.from(atob(encoded), (character) => character.charCodeAt(0));
}

export const engineSource = () => byId('engine').textContent;

export const loadEngine = (bytes) => VelornaEngine({ wasmBinary: bytes });
