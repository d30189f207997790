// A player that stops reading (its socket is paused) while another floods turns.
// The room must go on: the flooding player keeps getting messages, and the stalled
// one is dropped from the room once it is too far behind. When both snakes die
// first (the room closes), the pair joins again, a few times at most.
// Prints { dropped, droppedAfterMs, floodMessages, maxGapMs, attempts }.
import WebSocket from 'ws';

const port = process.argv[2];
const limitMs = Number(process.argv[3] ?? 30000);
const out = { dropped: false, droppedAfterMs: -1, floodMessages: 0, maxGapMs: 0, attempts: 0 };
const done = () => { console.log(JSON.stringify(out)); process.exit(0); };
setTimeout(done, limitMs).unref();

const first = (ws) => new Promise((resolve) => ws.once('message', (d) => resolve(JSON.parse(d.toString()))));

async function attempt() {
  out.attempts++;
  const stalled = new WebSocket(`ws://127.0.0.1:${port}/ws`);
  const ss = await first(stalled);
  stalled._socket.pause();
  const flood = new WebSocket(`ws://127.0.0.1:${port}/ws`);
  await first(flood);
  const start = Date.now();
  let last = start, up = true;
  // Alternate up and right: each is a turn across the motion the other left.
  const timer = setInterval(() => { flood.send(JSON.stringify({ direction: up ? 1 : 2 })); up = !up; }, 1);
  return new Promise((resolve) => {
    flood.on('message', (d) => {
      const now = Date.now();
      out.maxGapMs = Math.max(out.maxGapMs, now - last);
      last = now;
      out.floodMessages++;
      const s = JSON.parse(d.toString());
      if (!s.room.players.some((p) => p.id === ss.playerId)) {
        out.dropped = true;
        out.droppedAfterMs = now - start;
        clearInterval(timer);
        resolve(true);
      } else if (s.room.isClosed) {
        clearInterval(timer);
        stalled.terminate();
        flood.terminate();
        resolve(false);
      }
    });
  });
}

while (out.attempts < 8 && !(await attempt()));
done();
