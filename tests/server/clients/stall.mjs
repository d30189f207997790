// A player that stops reading (its socket is paused) while another floods turns.
// The room must go on: the flooding player keeps getting messages, and the stalled
// one is dropped from the room once it is too far behind.
// Prints { dropped, droppedAfterMs, floodMessages, maxGapMs }.
import WebSocket from 'ws';

const port = process.argv[2];
const limitMs = Number(process.argv[3] ?? 30000);
const out = { dropped: false, droppedAfterMs: -1, floodMessages: 0, maxGapMs: 0 };
let timer;
const done = () => { clearInterval(timer); console.log(JSON.stringify(out)); process.exit(0); };
setTimeout(done, limitMs).unref();

const first = (ws) => new Promise((resolve) => ws.once('message', (d) => resolve(JSON.parse(d.toString()))));
const stalled = new WebSocket(`ws://127.0.0.1:${port}/ws`);
const ss = await first(stalled);
stalled._socket.pause();
const flood = new WebSocket(`ws://127.0.0.1:${port}/ws`);
await first(flood);
const start = Date.now();
let last = start, up = true;
flood.on('message', (d) => {
  const now = Date.now();
  out.maxGapMs = Math.max(out.maxGapMs, now - last);
  last = now;
  out.floodMessages++;
  const s = JSON.parse(d.toString());
  if (!s.room.players.some((p) => p.id === ss.playerId)) {
    out.dropped = true;
    out.droppedAfterMs = now - start;
    done();
  }
});
// Alternate up and right: each is a turn across the motion the other left.
timer = setInterval(() => { flood.send(JSON.stringify({ direction: up ? 1 : 2 })); up = !up; }, 1);
