// The drills' page: one terminal of 80 x 25 cells, connected to a session of
// its own at /session (connection.js). Bytes go each way untouched; every key
// goes to the session. When the session ends, a notice says why and offers a
// new one.
'use strict';

// The PC's sixteen colours in their CGA tones, in the order the terminal's
// palette names them.
const cga = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500',
  '#aaaaaa', '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55',
  '#ffffff'];

// The drills ask a 256-colour terminal for the colours nearest the CGA tones
// (brown comes out as 130, light cyan as 87); those entries show the CGA tones
// themselves, and the rest of the 256 keep their usual values.
function extendedPalette() {
  const levels = [0, 95, 135, 175, 215, 255];
  const rgb = (i) => (i >= 232 ? Array(3).fill(8 + 10 * (i - 232))
    : [levels[Math.floor((i - 16) / 36)], levels[Math.floor((i - 16) / 6) % 6],
      levels[(i - 16) % 6]]);
  const hex = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');
  const palette = [];
  for (let i = 16; i < 256; ++i) palette.push(hex(rgb(i)));
  for (const tone of cga) {
    const want = [1, 3, 5].map((at) => parseInt(tone.substr(at, 2), 16));
    let best = 16;
    let bestDistance = Infinity;
    for (let i = 16; i < 256; ++i) {
      const d = rgb(i).reduce((sum, v, k) => sum + (v - want[k]) ** 2, 0);
      if (d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    palette[best - 16] = tone;
  }
  return palette;
}

const theme = {
  extendedAnsi: extendedPalette(),
  background: '#000000', foreground: '#aa5500', cursor: '#aa5500', cursorAccent: '#000000',
  black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
  blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
  brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
  brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
};

const stage = document.getElementById('terminal');
const notice = document.getElementById('notice');
const noticeText = document.getElementById('notice-text');
const again = document.getElementById('again');

const term = new Terminal({
  cols: 80, rows: 25, theme, scrollback: 0, cursorBlink: false,
  fontFamily: '"DejaVu Sans Mono", "Liberation Mono", monospace', fontSize: 16,
  macOptionIsMeta: true,
});
term.open(stage);

// Scales the terminal to the largest size that fits the window.
function fit() {
  const screen = stage.querySelector('.xterm-screen') || stage;
  const width = screen.offsetWidth;
  const height = screen.offsetHeight;
  if (!width || !height) return;
  const scale = Math.min(window.innerWidth / width, window.innerHeight / height);
  stage.style.transform = `scale(${scale})`;
  stage.style.left = `${Math.max(0, (window.innerWidth - width * scale) / 2)}px`;
  stage.style.top = `${Math.max(0, (window.innerHeight - height * scale) / 2)}px`;
}
window.addEventListener('resize', fit);

// The drills' bell (a right answer): a short beep. Browsers let a page sound
// only after a key, which the bell always follows.
let audio = null;
term.onBell(() => {
  try {
    audio = audio || new AudioContext();
    const tone = audio.createOscillator();
    const level = audio.createGain();
    tone.frequency.value = 880;
    level.gain.value = 0.08;
    tone.connect(level).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.12);
  } catch (e) {
    // No sound on this browser: the screen says it all the same.
  }
});

// The connection (open, resume, reconnect, endings) lives in connection.js.
const connection = DrillConnection.start(term, {
  show(text, offerNew) {
    noticeText.textContent = text;
    again.hidden = !offerNew;
    notice.hidden = false;
    if (offerNew) again.focus();
  },
  hide() {
    notice.hidden = true;
  },
  state(name) {
    document.body.dataset.session = name;
  },
});

again.addEventListener('click', () => connection.fresh());
// A click anywhere gives the keys back to the terminal while a session runs.
document.addEventListener('mousedown', () => {
  if (notice.hidden) setTimeout(() => term.focus(), 0);
});

if (document.fonts && document.fonts.ready) document.fonts.ready.then(fit);
fit();
