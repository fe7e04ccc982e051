// On a touch screen, which has no Escape, arrows or function keys, a bar of
// the drills' keys under the terminal. A key of the bar reaches the session
// as the same key typed would, and the focus stays where it was, so no
// on-screen keyboard pops up.
'use strict';

const DrillKeybar = (() => {
  // [label, what the key sends, its name for screen readers]
  const arrow = (letter) => (term) =>
    (term.modes.applicationCursorKeysMode ? '\x1bO' : '\x1b[') + letter;
  const keys = [
    ...'ABCDE'.split('').map((c) => [c, c.toLowerCase(), c]),
    ['P', 'p', 'P'],
    ...'1234567890'.split('').map((c) => [c, c, c]),
    ['Y', 'y', 'Y'],
    ['N', 'n', 'N'],
    ['Esc', '\x1b', 'Escape'],
    ['\u2190', arrow('D'), 'Left'],
    ['\u2191', arrow('A'), 'Up'],
    ['\u2193', arrow('B'), 'Down'],
    ['\u2192', arrow('C'), 'Right'],
    ['Enter', '\r', 'Enter'],
  ];

  // Fills `bar` with the keys for `term`; shows it while the main pointer
  // is a finger (calls `changed` when it appears or goes).
  function attach(term, bar, changed) {
    for (const [label, sends, name] of keys) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.setAttribute('aria-label', name);
      button.dataset.key = name;
      button.tabIndex = -1;
      // The focus stays in the terminal (or wherever it is).
      button.addEventListener('pointerdown', (event) => event.preventDefault());
      button.addEventListener('mousedown', (event) => event.preventDefault());
      button.addEventListener('click', () => {
        term.input(typeof sends === 'function' ? sends(term) : sends, false);
      });
      bar.appendChild(button);
    }
    const touch = window.matchMedia('(pointer: coarse)');
    const show = () => {
      document.body.classList.toggle('touch', touch.matches);
      bar.hidden = !touch.matches;
      changed();
    };
    touch.addEventListener('change', show);
    show();
  }

  return { attach };
})();
