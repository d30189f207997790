// One load-generator process: holds `count` players on the server, joins them at a
// bounded rate, and, while active, turns each player once a second across its
// motion, timing the turn until the first state message that shows it. A player
// whose room has closed joins again. Runs for a bounded time, then prints one JSON
// line with its figures.
//   node load_worker.mjs '{"port":8080,"count":1250,"rampMs":20000,"idleMs":5000,"activeMs":30000}'
import WebSocket from 'ws';
import { monitorEventLoopDelay, performance } from 'node:perf_hooks';

const opt = JSON.parse(process.argv[2]);
const deadline = performance.now() + opt.rampMs + opt.idleMs + opt.activeMs + 20000;
const stats = { connected: 0, failed: 0, rejoins: 0, messages: 0, turns: 0, seenTurns: 0, latencies: [] };
let active = false;
let activeSince = 0;
const players = [];

function makePlayer(index) {
  const p = { ws: null, id: null, marker: null, dx: 0, dy: 0, pending: null, closed: false, index };
  players[index] = p;
  const ws = new WebSocket(`ws://127.0.0.1:${opt.port}/ws`, { perMessageDeflate: false });
  p.ws = ws;
  ws.on('open', () => { stats.connected++; });
  ws.on('error', () => { stats.failed++; });
  ws.on('message', (data) => {
    const now = performance.now();
    if (active) stats.messages++;
    // The first message is parsed whole; later ones are only searched for this
    // player's motion and the room's closing, so that the generator's own cost
    // stays small next to the server's.
    let me = null, isClosed = false;
    if (p.id === null) {
      const state = JSON.parse(data);
      p.id = state.playerId;
      p.marker = Buffer.from(`{"id":"${p.id}","roomId":`);
      me = state.room.players.find((q) => q.id === state.playerId) || null;
      isClosed = state.room.isClosed;
    } else {
      me = motionOf(data, p.marker);
      isClosed = data.length > 6 && data.toString('latin1', data.length - 7) === 'true}}\n';
    }
    if (me) {
      p.dx = me.dx;
      p.dy = me.dy;
      if (p.pending && me.dx === p.pending.dx && me.dy === p.pending.dy) {
        stats.latencies.push(now - p.pending.at);
        stats.seenTurns++;
        p.pending = null;
      }
    }
    if (isClosed && !p.closed) {
      // The room is over: this player plays on in a new one.
      p.closed = true;
      stats.rejoins++;
      ws.terminate();
      setTimeout(() => makePlayer(index), 10);
    }
  });
}

// The "dx" and "dy" of the player whose record starts with `marker`, read from the
// raw message: the server writes a player's fields in a fixed order.
function motionOf(buf, marker) {
  const at = buf.indexOf(marker);
  if (at < 0) return null;
  const dxAt = buf.indexOf('"dx":', at);
  if (dxAt < 0) return null;
  const text = buf.toString('latin1', dxAt, dxAt + 24);
  const m = /^"dx":(-?\d+),"dy":(-?\d+)/.exec(text);
  return m ? { dx: Number(m[1]), dy: Number(m[2]) } : null;
}

function turn(p) {
  if (!p || !p.ws || p.ws.readyState !== WebSocket.OPEN || p.id === null || p.closed) return;
  const direction = p.dx !== 0 ? (Math.random() < 0.5 ? 1 : 3) : (Math.random() < 0.5 ? 2 : 4);
  const want = { 1: [0, -1], 2: [1, 0], 3: [0, 1], 4: [-1, 0] }[direction];
  p.pending = { dx: want[0], dy: want[1], at: performance.now() };
  stats.turns++;
  p.ws.send(`{"direction":${direction}}`);
}

// Ramp: joins spread evenly over rampMs.
const gap = opt.rampMs / Math.max(1, opt.count);
for (let i = 0; i < opt.count; i++) setTimeout(() => makePlayer(i), i * gap);

setTimeout(() => {
  process.stdout.write(JSON.stringify({ phase: 'idle', connected: stats.connected }) + '\n');
}, opt.rampMs + opt.idleMs / 2);

// How late this process's own event loop runs: a turn's latency includes it, so a
// busy generator shows here rather than being taken for the server's delay.
const loopDelay = monitorEventLoopDelay({ resolution: 1 });

setTimeout(() => {
  active = true;
  activeSince = performance.now();
  loopDelay.enable();
  // Each player turns once a second at its own phase.
  for (let i = 0; i < opt.count; i++) {
    setTimeout(() => {
      const t = setInterval(() => turn(players[i]), 1000);
      setTimeout(() => clearInterval(t), opt.activeMs - 1000);
    }, Math.random() * 1000);
  }
}, opt.rampMs + opt.idleMs);

setTimeout(() => {
  active = false;
  const seconds = (performance.now() - activeSince) / 1000;
  const lat = stats.latencies.sort((a, b) => a - b);
  const pct = (q) => lat.length ? lat[Math.min(lat.length - 1, Math.floor(q * lat.length))] : null;
  const out = {
    phase: 'done', probe: !!opt.probe, connected: stats.connected, failed: stats.failed, rejoins: stats.rejoins,
    messagesPerSecond: stats.messages / seconds, turns: stats.turns, seenTurns: stats.seenTurns,
    p50: pct(0.5), p99: pct(0.99), loopDelayP99ms: loopDelay.percentile(99) / 1e6, samples: opt.probe ? lat : lat.filter((_, i) => i % Math.max(1, Math.floor(lat.length / 2000)) === 0),
  };
  process.stdout.write(JSON.stringify(out) + '\n');
  for (const p of players) if (p && p.ws) p.ws.terminate();
  process.exit(0);
}, opt.rampMs + opt.idleMs + opt.activeMs);

setInterval(() => { if (performance.now() > deadline) process.exit(2); }, 1000).unref();
