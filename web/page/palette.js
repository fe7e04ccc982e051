// The terminal's colours: the PC's sixteen in their CGA tones (the true
// palette), or a high-contrast palette in which every colour but black reads
// at 5:1 or better on black, and black at 17:1 on light cyan. Which one shows
// is the student's choice, remembered by the browser.
'use strict';

const DrillPalette = (() => {
  // In the order the terminal's palette names them.
  const cga = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500',
    '#aaaaaa', '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55',
    '#ffffff'];
  // The same colours lightened where they are dim on black (brown, the text of
  // most screens, is 4.0:1 in its CGA tone and 7.0:1 here).
  const highContrast = ['#000000', '#7070ff', '#00c000', '#00c0c0', '#ff5050', '#e060e0',
    '#e07b00', '#c0c0c0', '#8c8c8c', '#9090ff', '#55ff55', '#55ffff', '#ff8080', '#ff80ff',
    '#ffff55', '#ffffff'];
  const names = ['black', 'blue', 'green', 'cyan', 'red', 'magenta', 'yellow', 'white',
    'brightBlack', 'brightBlue', 'brightGreen', 'brightCyan', 'brightRed', 'brightMagenta',
    'brightYellow', 'brightWhite'];

  // The drills ask a 256-colour terminal for the entries nearest the CGA
  // tones (brown comes out as 130, light cyan as 87); those entries show the
  // palette's tones, and the rest of the 256 keep their usual values.
  function extended(tones) {
    const levels = [0, 95, 135, 175, 215, 255];
    const rgb = (i) => (i >= 232 ? Array(3).fill(8 + 10 * (i - 232))
      : [levels[Math.floor((i - 16) / 36)], levels[Math.floor((i - 16) / 6) % 6],
        levels[(i - 16) % 6]]);
    const hex = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');
    const palette = [];
    for (let i = 16; i < 256; ++i) palette.push(hex(rgb(i)));
    cga.forEach((tone, k) => {
      const want = [1, 3, 5].map((at) => parseInt(tone.substr(at, 2), 16));
      let best = 16;
      let bestDistance = Infinity;
      for (let i = 16; i < 256; ++i) {
        const d = rgb(i).reduce((sum, v, n) => sum + (v - want[n]) ** 2, 0);
        if (d < bestDistance) {
          best = i;
          bestDistance = d;
        }
      }
      palette[best - 16] = tones[k];
    });
    return palette;
  }

  // An xterm.js theme of sixteen tones: brown text on black, as the drills.
  function theme(tones) {
    const t = { extendedAnsi: extended(tones), background: tones[0], foreground: tones[6],
      cursor: tones[6], cursorAccent: tones[0] };
    names.forEach((name, k) => {
      t[name] = tones[k];
    });
    return t;
  }

  const storageKey = 'drill-high-contrast';
  function remembered() {
    try {
      return localStorage.getItem(storageKey) === 'yes';
    } catch (e) {
      return false;  // storage refused: the true palette
    }
  }

  // Shows the remembered palette on `term`; `button` switches it.
  function attach(term, button) {
    let high = remembered();
    const show = () => {
      term.options.theme = theme(high ? highContrast : cga);
      document.body.dataset.palette = high ? 'high-contrast' : 'true';
      button.setAttribute('aria-pressed', high ? 'true' : 'false');
    };
    button.addEventListener('click', () => {
      high = !high;
      try {
        localStorage.setItem(storageKey, high ? 'yes' : 'no');
      } catch (e) {
        // Not remembered, but shown all the same.
      }
      show();
    });
    show();
  }

  return { cga, highContrast, theme, attach };
})();
