// The terminal's size on the page: its 80 x 25 cells scaled to the largest
// size that fits the space left by the page's controls and the key bar, but
// never below characters of 10 px; a smaller window scrolls instead. And the
// full-screen button.
'use strict';

const DrillLayout = (() => {
  const fontSize = 16;
  const smallestFont = 10;

  function fitter(stage, terminal) {
    return function fit() {
      const screen = terminal.querySelector('.xterm-screen') || terminal;
      const width = screen.offsetWidth;
      const height = screen.offsetHeight;
      const room = [stage.clientWidth, stage.clientHeight];
      if (!width || !height || !room[0] || !room[1]) return;
      const scale = Math.max(smallestFont / fontSize, Math.min(room[0] / width, room[1] / height));
      terminal.style.transform = `scale(${scale})`;
      terminal.style.left = `${Math.max(0, (room[0] - width * scale) / 2)}px`;
      terminal.style.top = `${Math.max(0, (room[1] - height * scale) / 2)}px`;
      // The scrolled extent: the terminal's scaled size.
      terminal.parentElement.style.setProperty('--extent-width', `${width * scale}px`);
      terminal.parentElement.style.setProperty('--extent-height', `${height * scale}px`);
      document.body.dataset.scale = String(scale);
    };
  }

  // The full-screen button; hidden where the browser offers no full screen.
  function fullScreen(button) {
    if (!document.fullscreenEnabled) {
      button.hidden = true;
      return;
    }
    const show = () => button.setAttribute('aria-pressed', document.fullscreenElement ? 'true' : 'false');
    button.addEventListener('click', () => {
      const done = document.fullscreenElement ? document.exitFullscreen()
        : document.documentElement.requestFullscreen({ navigationUI: 'hide' });
      done.catch(() => {});
    });
    document.addEventListener('fullscreenchange', show);
    show();
  }

  return { fontSize, fitter, fullScreen };
})();
