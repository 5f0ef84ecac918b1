// SPDX-License-Identifier: MIT
// The page starts: the service worker where the page is served, the engine, the commands' worker,
// then the form, ready for typing.
import { commandWorker } from './command_worker.mjs';
import { engineBytes, loadEngine } from './engine_loader.mjs';
import { wireForm } from './form.mjs';

if (document.documentElement.dataset.serviceWorker && 'serviceWorker' in navigator) {
  navigator.serviceWorker.register(document.documentElement.dataset.serviceWorker);
}

const bytes = engineBytes();
loadEngine(bytes).then((engine) => {
  wireForm(engine, commandWorker(bytes));
  document.documentElement.dataset.ready = 'true';
});
