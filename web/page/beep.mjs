// SPDX-License-Identifier: MIT
// The window's beep, for a refused edit: a short, soft tone through Web Audio, as loud as a
// desktop's own warning sound. One audio context serves every beep; it starts at the first one,
// inside the key or click that caused it, as browsers let sound start only then.
let context = null;

export function beep() {
  const Context = window.AudioContext ?? window.webkitAudioContext;
  if (Context === undefined) return;  // a browser without sound: the note alone says it
  context ??= new Context();
  if (context.state === 'suspended') context.resume();
  const tone = context.createOscillator();
  const volume = context.createGain();
  const now = context.currentTime;
  tone.type = 'sine';
  tone.frequency.value = 880;
  // Faded in and out, so that it does not click.
  volume.gain.setValueAtTime(0, now);
  volume.gain.linearRampToValueAtTime(0.2, now + 0.01);
  volume.gain.linearRampToValueAtTime(0, now + 0.15);
  tone.connect(volume).connect(context.destination);
  tone.start(now);
  tone.stop(now + 0.16);
}
