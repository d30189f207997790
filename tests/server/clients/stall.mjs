// A player that stops reading (its socket is paused) while it and three others
// flood turns. The server takes one turn a step from each, so the four make its
// room write about twenty messages a second, all of which pile up for the stalled
// one. The room must go on: the first flooding player keeps getting messages, and
// the stalled one is dropped from the room once it is too far behind. When every
// snake dies first (the room closes), they join again, a few times at most.
// Prints { dropped, droppedAfterMs, floodMessages, maxGapMs, attempts }.
import WebSocket from 'ws';

const port = process.argv[2];
const limitMs = Number(process.argv[3] ?? 30000);
const out = { dropped: false, droppedAfterMs: -1, floodMessages: 0, maxGapMs: 0, attempts: 0 };
const done = () => { console.log(JSON.stringify(out)); process.exit(0); };
setTimeout(done, limitMs).unref();

const first = (ws) => new Promise((resolve) => ws.once('message', (d) => resolve(JSON.parse(d.toString()))));

// Alternates up and right every millisecond: each is a turn across the motion
// the other left. Returns the timer.
const turnAlways = (ws) => {
  let up = true;
  return setInterval(() => { ws.send(JSON.stringify({ direction: up ? 1 : 2 })); up = !up; }, 1);
};

async function attempt() {
  out.attempts++;
  const stalled = new WebSocket(`ws://127.0.0.1:${port}/ws`);
  const ss = await first(stalled);
  stalled._socket.pause();
  const flood = [];
  for (let i = 0; i < 3; i++) {
    const ws = new WebSocket(`ws://127.0.0.1:${port}/ws`);
    await first(ws);
    flood.push(ws);
  }
  const start = Date.now();
  let last = start;
  const timers = [stalled, ...flood].map(turnAlways);
  const end = () => timers.forEach(clearInterval);
  return new Promise((resolve) => {
    flood[0].on('message', (d) => {
      const now = Date.now();
      out.maxGapMs = Math.max(out.maxGapMs, now - last);
      last = now;
      out.floodMessages++;
      const s = JSON.parse(d.toString());
      if (!s.room.players.some((p) => p.id === ss.playerId)) {
        out.dropped = true;
        out.droppedAfterMs = now - start;
        end();
        resolve(true);
      } else if (s.room.isClosed) {
        end();
        for (const ws of [stalled, ...flood]) ws.terminate();
        resolve(false);
      }
    });
  });
}

while (out.attempts < 8 && !(await attempt()));
done();
