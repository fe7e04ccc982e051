// The page's connection to its session, in one place: it opens /session with
// the browser's time zone, keeps the session's resume token in memory (this
// tab's page only: a copied sessionStorage would let a second tab take the
// session over),
// reconnects with the token after a connection drops (with backoff, for as
// long as the server holds the session), and says how a session ended.
//
// Terminal bytes come in binary messages; every text message is a control
// message from the server, a JSON object such as {"resume": TOKEN, "hold": 120}.
'use strict';

const DrillConnection = (() => {
  // What the page says for each way the server ends a session (its close codes).
  const endings = {
    1000: 'Your session has ended. Thank you for practising.',
    1001: 'The drills are closing for a short while. Please come back in a few minutes.',
    1008: 'The session was closed because the page sent something it should not.',
    1009: 'The session was closed because the page sent too much at once.',
    4001: 'All the places in the drills are taken just now. Please try again in a few minutes.',
    4002: 'This network already has as many drill sessions open as the drills allow. ' +
          'Close one of them first, or ask whoever runs the drills to allow more.',
    4003: 'Your session was closed after a long time without a key.',
    4004: 'The drills could not be started just now. Please try again in a few minutes.',
    4005: 'The drills stopped with an error, and your session has ended. ' +
          'You can start a new session.',
  };
  const unreachable = 'Cannot reach the drills. Please check the connection and try again.';
  const lost = 'The connection to the drills was lost.';
  const reconnecting = 'Reconnecting...';

  // Waits between attempts to reconnect, in ms: doubling up to a ceiling,
  // each with some jitter so a classroom behind one dropped link does not
  // come back all at once.
  const firstDelay = 250;
  const longestDelay = 8000;

  function timeZone() {
    try {
      return Intl.DateTimeFormat().resolvedOptions().timeZone || '';
    } catch (e) {
      return '';
    }
  }

  // `term`: the xterm.js terminal. `ui`: {show(text, offerNew), hide(), state(name)}.
  function start(term, ui) {
    const encoder = new TextEncoder();
    let socket = null;
    let everOpened = false;  // some connection of this session opened
    let holdMs = 0;          // how long the server holds the session after a drop
    let droppedAt = 0;
    let attempt = 0;
    let retry = null;
    let resumeToken = null;

    const token = () => resumeToken;
    const forget = () => {
      resumeToken = null;
    };

    function send(bytes) {
      if (socket && socket.readyState === WebSocket.OPEN) socket.send(bytes);
    }
    term.onData((data) => send(encoder.encode(data)));
    term.onBinary((data) => {
      const bytes = new Uint8Array(data.length);
      for (let i = 0; i < data.length; ++i) bytes[i] = data.charCodeAt(i) & 0xff;
      send(bytes);
    });

    function open() {
      const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
      let url = `${scheme}//${location.host}/session?tz=${encodeURIComponent(timeZone())}`;
      const resume = token();
      if (resume) url += `&resume=${encodeURIComponent(resume)}`;
      const ws = new WebSocket(url);
      ws.binaryType = 'arraybuffer';
      let first = true;
      ws.onmessage = (event) => {
        if (socket !== ws) return;
        if (event.data instanceof ArrayBuffer) {
          term.write(new Uint8Array(event.data));
          return;
        }
        let message = null;
        try {
          message = JSON.parse(event.data);
        } catch (e) {
          return;
        }
        if (typeof message.resume === 'string') resumeToken = message.resume;
        if (typeof message.hold === 'number') holdMs = message.hold * 1000;
        if (first) {
          // A resumed session repaints all of its screen, and a new one
          // draws its own: either way the terminal starts blank.
          term.reset();
          first = false;
          document.body.dataset.resumed = message.resumed ? 'yes' : 'no';
        }
      };
      ws.onopen = () => {
        if (socket !== ws) return;
        everOpened = true;
        attempt = 0;
        ui.hide();
        ui.state('open');
        term.focus();
      };
      ws.onclose = (event) => {
        if (socket !== ws) return;
        socket = null;
        if (event.code in endings) return ended(endings[event.code]);
        // No close from the server: the network (or the server) went away.
        if (!everOpened) return ended(unreachable);
        if (!token()) return ended(lost);
        if (!droppedAt) droppedAt = Date.now();
        if (Date.now() - droppedAt > holdMs) return ended(lost);
        ui.show(reconnecting, false);
        ui.state('reconnecting');
        const delay = Math.min(longestDelay, firstDelay * 2 ** attempt) * (0.75 + Math.random() / 2);
        attempt += 1;
        retry = setTimeout(() => {
          retry = null;
          reopen();
        }, delay);
      };
      socket = ws;
    }

    function reopen() {
      open();
      // A connection that opens again restarts the count of the drop.
      socket.addEventListener('open', () => {
        droppedAt = 0;
      });
    }

    function ended(text) {
      forget();
      ui.show(text, true);
      ui.state('ended');
    }

    // A new session: from the start of the page, or the notice's button.
    function fresh() {
      if (retry) clearTimeout(retry);
      retry = null;
      forget();
      everOpened = false;
      droppedAt = 0;
      attempt = 0;
      ui.hide();
      ui.state('connecting');
      term.reset();
      open();
      term.focus();
    }

    fresh();
    return {
      fresh,
      // For tests: whether a session is open.
      isOpen: () => !!socket && socket.readyState === WebSocket.OPEN,
    };
  }

  return { start, endings };
})();
