// The drills' sounds, played by the page. In a drill-web session the drills
// send each tone inside the terminal's output as a private sequence,
// "OSC 7707 ; tone ; HZ ; TICKS ST", which is taken out here before the
// terminal draws. A tone is the drills' own: a square wave at a quarter of
// full scale lasting TICKS clock ticks of 1/18.2 s (10 s at most), with a
// 2 ms raised-cosine ramp at each end, and a new tone cuts the one still
// sounding. The right answer's bell is a short beep. A mute button silences
// all of it; the browser remembers the choice.
'use strict';

const DrillSound = (() => {
  const osc = 7707;
  const ticksPerSecond = 18.2;
  const longest = 10;
  const amplitude = 0.25;
  const ramp = 0.002;
  const storageKey = 'drill-sound';

  let context = null;
  let sounding = null;
  let muted = false;
  try {
    muted = localStorage.getItem(storageKey) === 'off';
  } catch (e) {
    // Storage refused: sound on.
  }
  // For tests: every sound handed to the browser's audio, in order.
  const played = [];

  function audio() {
    if (!context) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      context = new Context();
    }
    if (context.state === 'suspended') context.resume().catch(() => {});
    return context;
  }

  // The gain over `seconds`: up over the first ramp, down over the last (a
  // sound shorter than two ramps rises over its first half and falls over
  // its second), sampled every 0.25 ms.
  function envelope(peak, seconds) {
    const edge = Math.min(ramp, seconds / 2);
    const points = Math.max(2, Math.ceil(seconds / 0.00025) + 1);
    const curve = new Float32Array(points);
    for (let i = 0; i < points; ++i) {
      const t = (i / (points - 1)) * seconds;
      const into = Math.min(t, seconds - t);
      curve[i] = into >= edge ? peak : peak * 0.5 * (1 - Math.cos((Math.PI * into) / edge));
    }
    return curve;
  }

  function sound(kind, type, hz, seconds, peak) {
    if (muted) return;
    const a = audio();
    if (!a || !(hz > 0) || hz >= a.sampleRate / 2 || !(seconds > 0)) return;
    if (sounding) {
      try {
        sounding.stop();
      } catch (e) {
        // Already ended.
      }
    }
    const wave = a.createOscillator();
    const level = a.createGain();
    wave.type = type;
    wave.frequency.value = hz;
    const start = a.currentTime;
    level.gain.setValueCurveAtTime(envelope(peak, seconds), start, seconds);
    wave.connect(level).connect(a.destination);
    wave.start(start);
    wave.stop(start + seconds);
    wave.onended = () => {
      if (sounding === wave) sounding = null;
    };
    sounding = wave;
    played.push({ kind, hz, seconds });
  }

  // A tone of the drills: `hz` for `ticks` clock ticks.
  function tone(hz, ticks) {
    if (!Number.isFinite(hz) || !Number.isFinite(ticks)) return;
    sound('tone', 'square', hz, Math.min(ticks / ticksPerSecond, longest), amplitude);
  }

  function bell() {
    sound('bell', 'sine', 880, 0.12, 0.08);
  }

  // Takes the drills' tones out of `term`'s output, beeps for its bell, and
  // lets `button` mute and unmute.
  function attach(term, button) {
    term.parser.registerOscHandler(osc, (data) => {
      const [kind, hz, ticks] = data.split(';');
      if (kind === 'tone') tone(Number(hz), Number(ticks));
      return true;  // never drawn, whatever it holds
    });
    term.onBell(bell);
    // Browsers let a page sound only after a key or a tap: the first one
    // readies the audio, so the tone that answers it can play.
    for (const event of ['keydown', 'pointerdown']) {
      window.addEventListener(event, () => {
        if (!muted) audio();
      }, true);
    }
    const show = () => {
      button.setAttribute('aria-pressed', muted ? 'true' : 'false');
      button.title = muted ? 'Sound is off: turn it on' : 'Sound is on: mute';
      document.body.dataset.sound = muted ? 'off' : 'on';
    };
    button.addEventListener('click', () => {
      muted = !muted;
      try {
        localStorage.setItem(storageKey, muted ? 'off' : 'on');
      } catch (e) {
        // Not remembered, but muted all the same.
      }
      if (muted && sounding) {
        try {
          sounding.stop();
        } catch (e) {
          // Already ended.
        }
      }
      show();
    });
    show();
  }

  return { attach, played };
})();
