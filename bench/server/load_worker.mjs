// One load-generator process: holds `count` player slots on the server and joins
// them at a bounded rate. Each player turns once a second across its motion, at
// its own phase, timing the turn until the first state message that shows it.
//
// With churn (the default) players behave as real ones do: they turn from the
// moment they have joined, parse every state message, and as soon as their snake
// is over or their room closes they leave and join again at once; the arrival is
// timed like the rest. Without churn (churn: false) they stay idle until the
// active phase, search the raw messages instead of parsing them, and join again
// only when their room closes. Runs for a bounded time,
// then prints one JSON line with its figures.
//   node load_worker.mjs '{"port":8080,"count":1250,"rampMs":20000,"idleMs":5000,"activeMs":30000,"churn":true}'
import WebSocket from 'ws';
import { monitorEventLoopDelay, performance } from 'node:perf_hooks';

const opt = JSON.parse(process.argv[2]);
const churn = opt.churn !== false;
const idleMs = churn ? 0 : opt.idleMs;
const start = performance.now();
const activeAt = start + opt.rampMs + idleMs;
const endAt = activeAt + opt.activeMs;
const deadline = endAt + 20000;
const stats = {
  connected: 0, failed: 0, dropped: 0, joins: 0, arrivalJoins: 0, activeJoins: 0, rejoins: 0, messages: 0, turns: 0, seenTurns: 0,
  arrival: [], active: [], joinMs: [],
};
const players = [];

// Where a sample falls: during the arrival (ramp) or after it.
const phaseOf = (t) => (t < start + opt.rampMs ? 'arrival' : (t >= activeAt ? 'active' : null));

function makePlayer(index) {
  const p = { ws: null, id: null, marker: null, dx: 0, dy: 0, pending: null, leaving: false, index, openedAt: 0 };
  players[index] = p;
  const ws = new WebSocket(`ws://127.0.0.1:${opt.port}/ws`, { perMessageDeflate: false });
  p.ws = ws;
  const askedAt = performance.now();
  ws.on('open', () => {
    stats.connected++;
    stats.joins++;
    if (askedAt < start + opt.rampMs) stats.arrivalJoins++;
    else if (askedAt >= activeAt) stats.activeJoins++;
    p.openedAt = performance.now();
  });
  ws.on('error', () => { stats.failed++; });
  ws.on('close', () => {
    if (p.openedAt) stats.connected--;
    // Closed by the server (a dropped client), not by our leaving.
    if (!p.leaving && performance.now() < endAt) stats.dropped++;
  });
  ws.on('message', (data) => {
    const now = performance.now();
    if (now >= activeAt) stats.messages++;
    let me = null, isClosed = false;
    if (churn || p.id === null) {
      const state = JSON.parse(data);
      if (p.id === null) {
        p.id = state.playerId;
        p.marker = Buffer.from(`{"id":"${p.id}","roomId":`);
        stats.joinMs.push(now - askedAt);
      }
      me = state.room.players.find((q) => q.id === state.playerId) || null;
      isClosed = state.room.isClosed;
    } else {
      // Only this player's motion and the room's closing, from the raw bytes.
      me = motionOf(data, p.marker);
      isClosed = data.length > 6 && data.toString('latin1', data.length - 7) === 'true}}\n';
    }
    if (me) {
      p.dx = me.dx;
      p.dy = me.dy;
      if (p.pending && me.dx === p.pending.dx && me.dy === p.pending.dy) {
        const phase = phaseOf(p.pending.at);
        if (phase) stats[phase].push(now - p.pending.at);
        stats.seenTurns++;
        p.pending = null;
      }
    }
    if ((isClosed || (churn && me && me.gameOver)) && !p.leaving) {
      // The snake or the room is over: this player plays on in a new room.
      p.leaving = true;
      stats.rejoins++;
      ws.terminate();
      if (now < endAt) setImmediate(() => makePlayer(index));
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
  if (!p || !p.ws || p.ws.readyState !== WebSocket.OPEN || p.id === null || p.leaving) return;
  const direction = p.dx !== 0 ? (Math.random() < 0.5 ? 1 : 3) : (Math.random() < 0.5 ? 2 : 4);
  const want = { 1: [0, -1], 2: [1, 0], 3: [0, 1], 4: [-1, 0] }[direction];
  p.pending = { dx: want[0], dy: want[1], at: performance.now() };
  stats.turns++;
  p.ws.send(`{"direction":${direction}}`);
}

// Each slot turns once a second at its own phase, from `from` until the end.
function startTurning(i, from) {
  setTimeout(() => {
    const t = setInterval(() => turn(players[i]), 1000);
    setTimeout(() => clearInterval(t), Math.max(0, endAt - 1000 - performance.now()));
  }, Math.max(0, from - performance.now()) + Math.random() * 1000);
}

// Ramp: joins spread evenly over rampMs.
const gap = opt.rampMs / Math.max(1, opt.count);
for (let i = 0; i < opt.count; i++) {
  setTimeout(() => makePlayer(i), i * gap);
  startTurning(i, churn ? start + i * gap : activeAt);
}

const heldAt = churn ? endAt - 1000 : start + opt.rampMs + idleMs / 2;
setTimeout(() => {
  process.stdout.write(JSON.stringify({ phase: 'idle', connected: stats.connected }) + '\n');
}, heldAt - performance.now());

// How late this process's own event loop runs: a turn's latency includes it, so a
// busy generator shows here rather than being taken for the server's delay.
const loopDelay = monitorEventLoopDelay({ resolution: 1 });
loopDelay.enable();

setTimeout(() => {
  const seconds = (performance.now() - activeAt) / 1000;
  const thin = (a) => (opt.probe ? a : a.filter((_, i) => i % Math.max(1, Math.floor(a.length / 2000)) === 0));
  const out = {
    phase: 'done', probe: !!opt.probe, connected: stats.connected, failed: stats.failed, dropped: stats.dropped,
    joins: stats.joins, arrivalJoins: stats.arrivalJoins, activeJoins: stats.activeJoins, rejoins: stats.rejoins,
    messagesPerSecond: stats.messages / seconds, turns: stats.turns, seenTurns: stats.seenTurns,
    loopDelayP99ms: loopDelay.percentile(99) / 1e6,
    arrival: thin(stats.arrival), active: thin(stats.active), joinMs: thin(stats.joinMs),
  };
  process.stdout.write(JSON.stringify(out) + '\n');
  for (const p of players) if (p && p.ws) { p.leaving = true; p.ws.terminate(); }
  process.exit(0);
}, endAt - performance.now());

setInterval(() => { if (performance.now() > deadline) process.exit(2); }, 1000).unref();
