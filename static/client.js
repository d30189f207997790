// The browser client: connects to "/ws" on this page's host, draws each state
// message on a 32 x 32 grid and sends a direction for the arrow keys and WASD.
// Messages may arrive out of order; the one with the latest "now" wins.
'use strict';

const COLORS = ['#4caf50', '#2196f3', '#ffc107', '#e91e63', '#9c27b0', '#00bcd4'];
const OBSTACLE = '#6d6f75';
const FOOD = '#ff5722';
const KEYS = {
  ArrowUp: 1, KeyW: 1, ArrowRight: 2, KeyD: 2, ArrowDown: 3, KeyS: 3, ArrowLeft: 4, KeyA: 4,
};

const canvas = document.getElementById('field');
const ctx = canvas.getContext('2d');
const statusLine = document.getElementById('status');
const playerList = document.getElementById('players');

// What the page last drew, for anyone curious (the tests read it).
window.wendle = { state: null, draws: 0, connected: false, closed: false };

function setStatus(text, kind) {
  statusLine.textContent = text;
  statusLine.className = kind || '';
}

function draw(state) {
  const room = state.room;
  const cell = canvas.width / room.size;
  ctx.fillStyle = '#0c0d10';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  for (const item of room.items) {
    const x = item.i % room.size, y = Math.floor(item.i / room.size);
    ctx.fillStyle = item.t === 1 ? OBSTACLE : FOOD;
    if (item.t === 2) {
      ctx.beginPath();
      ctx.arc((x + 0.5) * cell, (y + 0.5) * cell, cell * 0.38, 0, Math.PI * 2);
      ctx.fill();
    } else {
      ctx.fillRect(x * cell, y * cell, cell, cell);
    }
  }
  for (const p of room.players) {
    ctx.globalAlpha = p.gameOver ? 0.45 : 1;
    ctx.fillStyle = COLORS[p.color] || '#fff';
    for (const c of p.tail) ctx.fillRect(c.x * cell + 1, c.y * cell + 1, cell - 2, cell - 2);
    ctx.globalAlpha = 1;
    if (p.id === state.playerId) {
      ctx.strokeStyle = '#ffffff';
      ctx.lineWidth = 2;
      for (const c of p.tail) ctx.strokeRect(c.x * cell + 1, c.y * cell + 1, cell - 2, cell - 2);
    }
  }
  playerList.replaceChildren(...room.players.map((p) => {
    const li = document.createElement('li');
    li.style.setProperty('--c', COLORS[p.color] || '#fff');
    li.textContent = (p.id === state.playerId ? 'you' : 'player') + (p.gameOver ? ' (over)' : '') +
      ' · ' + p.tail.length;
    return li;
  }));
  const me = room.players.find((p) => p.id === state.playerId);
  if (room.isClosed) {
    window.wendle.closed = true;
    setStatus('The room has closed. Reload the page to play again.', 'closed');
  } else if (me && me.gameOver) {
    setStatus('Your snake is over. The room plays on until every snake is.', 'over');
  } else {
    setStatus('Playing in room ' + room.id + ' with ' + room.players.length + ' of ' + room.maxPlayers + '.');
  }
  window.wendle.state = state;
  window.wendle.draws++;
}

function connect() {
  const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
  const ws = new WebSocket(scheme + location.host + '/ws');
  let latest = 0;
  ws.onopen = () => { window.wendle.connected = true; setStatus('Waiting for the room…'); };
  ws.onmessage = (event) => {
    const state = JSON.parse(event.data);
    if (state.now < latest) return;  // an older tick overtaken by a newer one
    latest = state.now;
    if (!window.wendle.closed) draw(state);
  };
  ws.onclose = () => {
    window.wendle.connected = false;
    if (!window.wendle.closed) setStatus('Disconnected. Reload the page to play again.', 'closed');
  };
  document.addEventListener('keydown', (event) => {
    const direction = KEYS[event.code];
    if (!direction || ws.readyState !== WebSocket.OPEN) return;
    event.preventDefault();
    ws.send(JSON.stringify({ direction }));
  });
}

connect();
