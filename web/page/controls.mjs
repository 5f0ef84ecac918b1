// SPDX-License-Identifier: MIT
// The page's controls, found once by their ids in page.html.
export const byId = (id) => document.getElementById(id);

export const controls = {
  passphrase: byId('passphrase'),
  passphraseNote: byId('passphrase-note'),
  text: byId('text'),
  textNote: byId('text-note'),
  view: byId('text-view'),
  encodeButton: byId('encode'),
  decodeButton: byId('decode'),
  clearButton: byId('clear'),
  repeatDialog: byId('repeat'),
  repeatBox: byId('repeat-box'),
  repeatNote: byId('repeat-note'),
  failureDialog: byId('failure'),
};

// While a command runs the page is busy: nothing that the command reads or writes may change.
export const isBusy = () => document.documentElement.dataset.busy !== undefined;

// A key with Ctrl (Command on a Mac) and without Alt: the page's shortcuts.
export const isShortcut = (event) => (event.ctrlKey || event.metaKey) && !event.altKey;
