// The drills' page: one terminal of 80 x 25 cells, connected to a session of
// its own at /session (connection.js). Bytes go each way untouched; every key
// goes to the session. When the session ends, a notice says why and offers a
// new one. The page's own parts: the palettes (palette.js), the sounds and
// their mute (sound.js), the key bar of a touch screen (keybar.js), the
// terminal's size and full screen (layout.js).
'use strict';

const stage = document.getElementById('terminal');
const notice = document.getElementById('notice');
const noticeText = document.getElementById('notice-text');
const again = document.getElementById('again');

const term = new Terminal({
  cols: 80, rows: 25, theme: DrillPalette.theme(DrillPalette.cga), scrollback: 0,
  cursorBlink: false, fontFamily: '"DejaVu Sans Mono", "Liberation Mono", monospace',
  fontSize: DrillLayout.fontSize, macOptionIsMeta: true,
});
term.open(stage);
// No cursor until a drill shows one (where a number or Y/N is typed).
const hideCursor = () => term.write('\x1b[?25l');
hideCursor();

const fit = DrillLayout.fitter(document.getElementById('stage'), stage);
window.addEventListener('resize', fit);
DrillPalette.attach(term, document.getElementById('contrast'));
DrillSound.attach(term, document.getElementById('sound'));
DrillKeybar.attach(term, document.getElementById('keybar'), fit);
DrillLayout.fullScreen(document.getElementById('fullscreen'));

// The connection (open, resume, reconnect, endings) lives in connection.js.
const connection = DrillConnection.start(term, {
  show(text, offerNew) {
    hideCursor();  // none behind the notice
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
// A click anywhere gives the keys back to the terminal while a session runs
// (the key bar's keys leave the focus where it is).
document.addEventListener('mousedown', (event) => {
  if (event.target.closest && event.target.closest('#keybar')) return;
  if (notice.hidden) setTimeout(() => term.focus(), 0);
});

if (document.fonts && document.fonts.ready) document.fonts.ready.then(fit);
fit();
