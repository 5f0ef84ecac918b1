// SPDX-License-Identifier: MIT
// Figures, not tests: encoding 1 MB in the page's engine against velorna-cli on the same text (the
// best of five runs each, wall time, on the same machine); CODIFICA, DECODIFICA, undo and Svuota
// through the page's controls on 1 MB and on 10 MB (how long each took and the longest time the
// page did not respond); and the page's size.
import { spawnSync } from 'node:child_process';
import { statSync } from 'node:fs';
import { Form, cliPath, openBrowser, pageUrl } from './support.mjs';

const runs = 5;
const line = 'perché così naïve œuvre — abcdefghijklmnopqrstuvwxyz 0123456789\t€\n';
const textOf = (size) => line.repeat(Math.ceil(size / line.length));
const best = (times) => Math.min(...times);

const oneMB = textOf(1 << 20);
const cliTimes = [];
for (let i = 0; i < runs; ++i) {
  const start = process.hrtime.bigint();
  const run = spawnSync(cliPath, ['encode', '--passphrase-env', 'VP'], {
    input: oneMB, env: { ...process.env, VP: 'segreto' }, maxBuffer: 1 << 30 });
  if (run.status !== 0) throw new Error(String(run.stderr));
  cliTimes.push(Number(process.hrtime.bigint() - start) / 1e6);
}

const browser = await openBrowser();
const form = await Form.open(browser.context, pageUrl);
// The page's own engine, started once more beside the page, so that the call is timed alone.
const pageTimes = await form.page.evaluate(async ({ text, runs }) => {
  const encoded = document.getElementById('engine-binary').textContent.trim();
  const engine = await VelornaEngine({ wasmBinary: Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0)) });
  const passphrase = Uint16Array.from('segreto', (c) => c.charCodeAt(0));
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const start = performance.now();
    engine.runTransform(text, passphrase, 'encode');
    times.push(performance.now() - start);
  }
  return times;
}, { text: oneMB, runs });

// The longest time the page did not respond while a step ran and drew its result: the longest
// main-thread task (the long-task observer) and the longest gap between timers that ask to run
// every 10 ms (which also catches rendering work outside tasks).
await form.page.evaluate(() => {
  const watch = { longestTask: 0, longestGap: 0 };
  new PerformanceObserver((list) => {
    for (const task of list.getEntries()) watch.longestTask = Math.max(watch.longestTask, task.duration);
  }).observe({ type: 'longtask' });
  let last = performance.now();
  const beat = () => {
    const now = performance.now();
    watch.longestGap = Math.max(watch.longestGap, now - last);
    last = now;
    setTimeout(beat, 10);
  };
  beat();
  window.velornaWatch = watch;
});

async function step(act) {
  await form.page.evaluate(() => Object.assign(window.velornaWatch, { longestTask: 0, longestGap: 0 }));
  const start = Date.now();
  await act();
  await form.page.waitForSelector('html:not([data-busy])');
  // Two frames for the result to be laid out and painted, then a pause for the last beats.
  await form.page.evaluate(() => new Promise((resolve) =>
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 200)))));
  const total = Date.now() - start - 200;
  const { longestTask, longestGap } = await form.page.evaluate(() => window.velornaWatch);
  return { total, longestTask, longestGap };
}

await form.typePassphrase('segreto');
await form.setText('x');
await form.encodeWith('segreto');  // the second entry, once, out of the timing
await form.textValue();
// Each size three times over; the medians are printed (the machine is shared).
const rounds = 3;
const steps = new Map();
const record = (label, figures) => steps.set(label, [...(steps.get(label) ?? []), figures]);
for (const [label, size] of [['1 MB', 1 << 20], ['10 MB', 10 << 20]]) {
  for (let round = 0; round < rounds; ++round) {
    await form.setText(textOf(size));
    await form.page.evaluate(() => new Promise((resolve) =>
      requestAnimationFrame(() => setTimeout(resolve, 500))));
    record(`CODIFICA ${label}`, await step(() => form.encode.click()));
    record(`DECODIFICA ${label}`, await step(() => form.decode.click()));
    record(`undo (Ctrl+Z) ${label}`, await step(() => form.page.keyboard.press('Control+z')));
    record(`Svuota ${label}`, await step(() => form.clear.click()));
  }
}
await browser.close();

const ratio = best(pageTimes) / best(cliTimes);
console.log(`velorna-cli encode 1 MB: ${best(cliTimes).toFixed(0)} ms (best of ${runs})`);
console.log(`page engine encode 1 MB: ${best(pageTimes).toFixed(0)} ms (best of ${runs})`);
console.log(`ratio page/cli: ${ratio.toFixed(2)} (target <= 3)`);
const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
for (const [label, runs] of steps) {
  const [total, longestTask, longestGap] = ['total', 'longestTask', 'longestGap'].map(
    (figure) => median(runs.map((run) => run[figure])).toFixed(0));
  console.log(`${label} through the page: ${total} ms in all, longest task ${longestTask} ms, ` +
              `longest pause ${longestGap} ms (medians of ${rounds}; target < 2000)`);
}
console.log(`velorna.html: ${statSync(new URL(pageUrl)).size} bytes (target < 1048576)`);
