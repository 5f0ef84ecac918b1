// SPDX-License-Identifier: MIT
// Copies a text to the clipboard: through the asynchronous Clipboard API where the page has it,
// else through the older copy command, whose copy event is handed the text. Resolves to whether
// the text was copied, so that a cut takes nothing away that it did not copy.
export async function copyText(text) {
  if (navigator.clipboard?.writeText) {
    try {
      await navigator.clipboard.writeText(text);
      return true;
    } catch {
      // Refused (no permission, the page not focused): the copy command may still be allowed.
    }
  }
  const give = (event) => {
    event.preventDefault();
    event.stopImmediatePropagation();
    event.clipboardData.setData('text/plain', text);
  };
  document.addEventListener('copy', give, { capture: true });
  try {
    return document.execCommand('copy');
  } finally {
    document.removeEventListener('copy', give, { capture: true });
  }
}
