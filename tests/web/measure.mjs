// SPDX-License-Identifier: MIT
// Figures, not tests: encoding 1 MB in the page's engine against velorna-cli on the same text (the
// best of five runs each, wall time, on the same machine), the whole CODIFICA through the page's
// button on 1 MB and on 10 MB (the time the page does not respond), and the page's size.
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
  const engine = await VelornaEngine();
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const start = performance.now();
    engine.runCommand(text, 'segreto', true);
    times.push(performance.now() - start);
  }
  return times;
}, { text: oneMB, runs });

// The whole command as a person meets it, from the click until the box holds the new text, and
// the longest time in it that the page did not respond (its longest task).
async function wholeCommand(text) {
  await form.setText(text);
  return form.page.evaluate(() => new Promise((resolve) => {
    let longest = 0;
    const observer = new PerformanceObserver((list) => {
      for (const task of list.getEntries()) longest = Math.max(longest, task.duration);
    });
    observer.observe({ type: 'longtask' });
    const start = performance.now();
    document.getElementById('encode').click();
    const done = new MutationObserver(() => {
      if (document.documentElement.dataset.busy) return;
      done.disconnect();
      document.getElementById('text').scrollHeight;  // the layout of the new text
      const total = performance.now() - start;
      setTimeout(() => {
        observer.disconnect();
        resolve({ total, longest });
      }, 100);
    });
    done.observe(document.documentElement, { attributes: true });
  }));
}
await form.typePassphrase('segreto');
await form.setText('x');
await form.encodeWith('segreto');  // the second entry, once, out of the timing
const whole1 = await wholeCommand(oneMB);
const whole10 = await wholeCommand(textOf(10 << 20));
await browser.close();

const ratio = best(pageTimes) / best(cliTimes);
console.log(`velorna-cli encode 1 MB: ${best(cliTimes).toFixed(0)} ms (best of ${runs})`);
console.log(`page engine encode 1 MB: ${best(pageTimes).toFixed(0)} ms (best of ${runs})`);
console.log(`ratio page/cli: ${ratio.toFixed(2)} (target <= 3)`);
for (const [size, whole] of [['1 MB', whole1], ['10 MB', whole10]]) {
  console.log(`CODIFICA through the page, ${size}: ${whole.total.toFixed(0)} ms in all, ` +
              `longest time without response ${whole.longest.toFixed(0)} ms`);
}
console.log(`velorna.html: ${statSync(new URL(pageUrl)).size} bytes (target < 1048576)`);
