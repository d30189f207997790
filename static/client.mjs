// The browser client: connects to "/ws" on this page's host, draws the room at
// every animation frame (stepping the snakes between messages, see predict.mjs),
// sends a direction for the arrow keys, WASD, swipes and taps, and says what is
// going on: playing, the own snake over, the room over, or the connection gone.
// "Play again" drops the connection and opens a new one, which the server puts
// into a room of its choice, without reloading the page.
import { holdDrawn, isRoomOver, predictRoom, ServerClock } from './predict.mjs';
import { KEYS, swipeDirection, tapDirection, TurnQueue } from './steer.mjs';
import { COLORS, drawField } from './draw.mjs';

const STALL_MS = 2500;     // the server writes at least once a second while the room plays
const SWIPE_PX = 24;       // CSS pixels a finger moves before it counts as a swipe
const YOU_TAG_MS = 3000;   // how long a new snake wears its "you" tag and ring
const COLOR_NAMES = ['green', 'blue', 'yellow', 'pink', 'purple', 'cyan'];

const $ = (id) => document.getElementById(id);
const canvas = $('field');
const ctx = canvas.getContext('2d');
const ui = {
  room: $('room'), status: $('status'), players: $('players'), help: $('help'),
  banner: $('banner'), bannerText: $('banner-text'),
  overlay: $('overlay'), overlayTitle: $('overlay-title'), overlayText: $('overlay-text'), again: $('again'),
};

// What the page shows, for anyone curious (the tests read it). `drawn` is the
// last frame: the server time it shows, whether the own snake's "you" tag and ring
// were on it, and where every snake was drawn; `trace`, when a test sets it to an
// array, gets one entry per frame.
window.wendle = {
  state: null, draws: 0, connected: false, closed: false, roomOver: false, phase: 'connecting',
  connects: 0, drawn: null, trace: null,
  // Sends a direction as it is, past the turn queue (the tests end a snake with it).
  sendDirection: (direction) => sendNow(direction),
};

const clock = new ServerClock();
let session = null;  // the current connection and what came over it
let shownServerTime = -Infinity;

function clientNow() { return performance.timeOrigin + performance.now(); }

// The server time to draw: never a little behind the last frame's, so that a
// snake does not step back when the clock estimate settles.
function serverTimeNow(at) {
  let t = clock.toServer(at);
  if (t < shownServerTime && shownServerTime - t < 250) t = shownServerTime;
  shownServerTime = t;
  return t;
}

function sendNow(direction) {
  if (!direction || !session || session.ws.readyState !== WebSocket.OPEN) return;
  session.ws.send(JSON.stringify({ direction }));
}

function ownHead() {
  const view = session && session.view;
  return view && view.players.find((p) => p.id === view.meId);
}

// A turn from a key, a swipe or a tap goes through the session's queue.
function steer(direction) {
  if (session) sendNow(session.turns.request(direction, ownHead(), clientNow()));
}

function me(message) {
  return message && message.room.players.find((p) => p.id === message.playerId);
}

// ---- what the page says ----------------------------------------------------

function phaseOf(s) {
  if (s.failed) return s.opened ? 'lost' : 'unreachable';
  if (s.stalled) return 'stalled';
  if (!s.latest) return s.opened ? 'waiting' : 'connecting';
  if (isRoomOver(s.latest.room)) return 'roomOver';
  const mine = me(s.latest);
  return mine && mine.gameOver ? 'over' : 'playing';
}

function lastNews(s) { return s.latest ? s.receivedAt : s.openedAt; }

function plural(n, one, many) { return n + ' ' + (n === 1 ? one : many); }

function describe(s, phase) {
  const msg = s.latest;
  const mine = me(msg);
  const length = mine ? mine.tail.length : 0;
  switch (phase) {
  case 'connecting': return { status: 'Connecting…' };
  case 'waiting': return { status: 'Joining a room…' };
  case 'playing':
    return { status: `You are the ${COLOR_NAMES[mine?.color] || ''} snake · length ${length}` };
  case 'over': {
    const alive = msg.room.players.filter((p) => !p.gameOver).length;
    const text = `Your snake is over at length ${length}. The room plays on: ${plural(alive, 'snake', 'snakes')} ` +
                 'still alive.';
    return { status: text, banner: 'Your snake is over.' };
  }
  case 'roomOver':
    return {
      status: 'Every snake is over: this room has ended.',
      card: ['Room over', `Every snake in this room is over. Yours reached length ${length}.`, 'Play again'],
    };
  case 'stalled': {
    const secs = Math.floor((clientNow() - lastNews(s)) / 1000);
    return {
      status: `Connection lost? Nothing from the server for ${secs} s.`,
      card: ['Connection lost?', `Nothing has come from the server for ${secs} seconds. The board is stopped ` +
                                 'where the last news left it.', 'Reconnect'],
    };
  }
  case 'lost':
    return {
      status: 'Connection lost. The board is stopped where the last news left it.',
      card: ['Connection lost', 'The connection to the server is gone. The board is stopped where the last news ' +
                                'left it.', 'Reconnect'],
    };
  case 'unreachable':
    return {
      status: 'Cannot reach the server.',
      card: ['Cannot reach the server', 'The game server does not answer. Try again in a moment.', 'Try again'],
    };
  }
  return { status: '' };
}

function showPhase() {
  const s = session;
  const phase = phaseOf(s);
  const d = describe(s, phase);
  const w = window.wendle;
  w.phase = phase;
  w.roomOver = phase === 'roomOver';
  // Only when it changes: screen readers read the status line out.
  if (ui.status.textContent !== d.status) ui.status.textContent = d.status;
  ui.status.className = phase;
  ui.banner.hidden = !d.banner;
  if (d.banner) ui.bannerText.textContent = d.banner;
  ui.overlay.hidden = !d.card;
  if (d.card) {
    [ui.overlayTitle.textContent, ui.overlayText.textContent, ui.again.textContent] = d.card;
    ui.overlay.className = phase;
  }
  const room = s.latest && s.latest.room;
  ui.room.textContent = room ? `${room.players.length} of ${room.maxPlayers} players · room ${room.id}` : '';
}

function showPlayers(message) {
  ui.players.replaceChildren(...message.room.players.map((p) => {
    const li = document.createElement('li');
    li.style.setProperty('--c', COLORS[p.color] || '#fff');
    if (p.id === message.playerId) li.className = 'me';
    if (p.gameOver) li.classList.add('over');
    const name = document.createElement('span');
    name.textContent = p.id === message.playerId ? 'you' : COLOR_NAMES[p.color] || 'player';
    const len = document.createElement('b');
    len.textContent = p.tail.length;
    li.append(name, len);
    if (p.gameOver) li.title = 'over';
    return li;
  }));
}

// ---- drawing -----------------------------------------------------------------

function fitCanvas(size) {
  const css = canvas.getBoundingClientRect().width || 512;
  const cell = Math.max(8, Math.floor((css * (window.devicePixelRatio || 1)) / size));
  if (canvas.width !== cell * size) canvas.width = canvas.height = cell * size;
}

// What a frame shows, as text: a frame like the last one is not drawn again.
function frameKey(view, intro) {
  if (intro !== null) return null;  // the ring and the tag are moving
  return [canvas.width, view.messageNow, view.itemsKey,
    ...view.players.map((p) => `${p.x},${p.y},${p.dx},${p.dy},${p.tail.length},${p.gameOver}`)].join('|');
}

// Works out the room at this instant and draws it when it looks different.
function drawFrame() {
  const s = session;
  if (!s || !s.latest) return;
  const at = clientNow();
  // A frozen board keeps the frame it had when the news stopped.
  const frozen = s.failed || s.stalled;
  let view = s.view;
  if (!frozen || !view) {
    const serverTime = serverTimeNow(at);
    const predicted = predictRoom(s.latest, serverTime);
    const players = predicted.players.map((p) => holdDrawn(s.drawnPlayers?.find((q) => q.id === p.id), p));
    view = { serverTime, messageNow: s.latest.now, size: s.latest.room.size, items: predicted.items,
             itemsKey: `${s.latest.now}:${predicted.items.size}`, players, meId: s.latest.playerId };
    s.view = view;
    s.drawnPlayers = players;
  }
  fitCanvas(view.size);
  const intro = at - s.joinedAt < YOU_TAG_MS && !frozen ? (at - s.joinedAt) / YOU_TAG_MS : null;
  const key = frameKey(view, intro);
  const w = window.wendle;
  if (key === null || key !== s.drawnKey) {
    drawField(ctx, { ...view, intro });
    s.drawnKey = key;
    w.draws++;
  }
  w.drawn = {
    at, serverTime: view.serverTime, messageNow: view.messageNow, intro: intro !== null,
    players: view.players.map((p) => ({ id: p.id, x: p.x, y: p.y, dx: p.dx, dy: p.dy, gameOver: p.gameOver,
                                        length: p.tail.length, color: p.color })),
  };
  sendNow(s.turns.poll(view.players.find((p) => p.id === view.meId), at));
  if (Array.isArray(w.trace)) {
    const heads = {};
    for (const p of view.players) heads[p.id] = [p.x, p.y];
    w.trace.push({ at, serverTime: view.serverTime, messageNow: view.messageNow, heads });
  }
}

function animate() {
  drawFrame();
  requestAnimationFrame(animate);
}

// ---- the connection ---------------------------------------------------------

function connect() {
  const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
  const ws = new WebSocket(scheme + location.host + '/ws');
  const s = { ws, turns: new TurnQueue(), opened: false, failed: false, stalled: false, latest: null, receivedAt: 0,
              openedAt: 0, joinedAt: 0, view: null, drawnPlayers: null, drawnKey: null };
  session = s;
  window.wendle.connects++;
  window.wendle.state = null;
  window.wendle.closed = false;
  ws.onopen = () => {
    if (session !== s) return;
    s.opened = true;
    s.openedAt = clientNow();
    window.wendle.connected = true;
    showPhase();
  };
  ws.onmessage = (event) => {
    if (session !== s || window.wendle.closed) return;  // after "isClosed" the room says nothing more
    const message = JSON.parse(event.data);
    const at = clientNow();
    clock.observe(message.now, at);
    if (s.latest && message.now < s.latest.now) return;  // an older tick overtaken by a newer one
    if (!s.latest) s.joinedAt = at;
    s.latest = message;
    s.receivedAt = at;
    s.stalled = false;
    s.view = null;
    if (message.room.isClosed) window.wendle.closed = true;
    window.wendle.state = message;
    sendNow(s.turns.heard(me(message), at));
    showPlayers(message);
    showPhase();
    drawFrame();
  };
  ws.onclose = () => {
    if (session !== s) return;
    s.failed = true;
    window.wendle.connected = false;
    showPhase();
  };
  showPhase();
}

function playAgain() {
  const old = session;
  session = null;
  if (old) old.ws.close();  // the server marks that snake over, as when a player leaves
  connect();
}

// Silence while the room plays means the connection is stuck (a dead network
// often closes nothing for minutes).
setInterval(() => {
  const s = session;
  if (!s || s.failed) return;
  const phase = phaseOf(s);
  if ((phase === 'playing' || phase === 'over' || phase === 'waiting') && clientNow() - lastNews(s) > STALL_MS) {
    drawFrame();
    s.stalled = true;
  }
  if (s.stalled || phase !== window.wendle.phase) showPhase();
}, 250);

// ---- input ------------------------------------------------------------------

document.addEventListener('keydown', (event) => {
  if (event.repeat && !KEYS[event.code]) return;
  const direction = KEYS[event.code];
  if (direction) {
    event.preventDefault();
    steer(direction);
  } else if ((event.code === 'Enter' || event.code === 'Space') && (!ui.overlay.hidden || !ui.banner.hidden)) {
    event.preventDefault();
    playAgain();
  }
});

for (const button of document.querySelectorAll('button.again')) button.addEventListener('click', playAgain);

// Swipes and taps on the board: a finger (or a mouse) that moves far enough
// swipes, and may swipe again in the same stroke; one that lifts without having
// swiped taps beside the head.
let gesture = null;
canvas.addEventListener('pointerdown', (e) => {
  if (e.pointerType === 'mouse' && e.button !== 0) return;
  gesture = { id: e.pointerId, x: e.clientX, y: e.clientY, swiped: false };
  canvas.setPointerCapture(e.pointerId);
  e.preventDefault();
});
canvas.addEventListener('pointermove', (e) => {
  if (!gesture || e.pointerId !== gesture.id) return;
  const direction = swipeDirection(e.clientX - gesture.x, e.clientY - gesture.y, SWIPE_PX);
  if (!direction) return;
  steer(direction);
  Object.assign(gesture, { x: e.clientX, y: e.clientY, swiped: true });
});
canvas.addEventListener('pointerup', (e) => {
  if (!gesture || e.pointerId !== gesture.id) return;
  const swiped = gesture.swiped;
  gesture = null;
  const view = session && session.view;
  const mine = ownHead();
  if (swiped || !mine) return;
  // Beside the head as it will go once the page's turns are taken: after "up", a
  // tap left of a snake still drawn going right asks for "left".
  const head = { ...mine, ...session.turns.plannedMotion(mine) };
  const r = canvas.getBoundingClientRect();
  steer(tapDirection(head, ((e.clientX - r.left) / r.width) * view.size, ((e.clientY - r.top) / r.height) * view.size));
});
canvas.addEventListener('pointercancel', () => { gesture = null; });

if (window.matchMedia('(pointer: coarse)').matches)
  ui.help.textContent = 'Swipe on the board, or tap beside your snake\'s head on the side you want to turn to. ' +
                        'Eat the orange food to grow; run into nothing.';

connect();
requestAnimationFrame(animate);
