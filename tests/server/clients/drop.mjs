// Two players join one room; the second vanishes (its socket is destroyed). The
// first watches the room: the second's snake goes over, then a later message no
// longer lists it. Prints { sameRoom, sawOver, sawDropped, droppedAfterMs }.
import WebSocket from 'ws';

const port = process.argv[2];
const out = { sameRoom: false, sawOver: false, sawDropped: false, droppedAfterMs: -1 };
const done = () => { console.log(JSON.stringify(out)); process.exit(0); };
setTimeout(done, 10000).unref();

const first = (ws) => new Promise((resolve) => ws.once('message', (d) => resolve(JSON.parse(d.toString()))));
const a = new WebSocket(`ws://127.0.0.1:${port}/ws`);
const sa = await first(a);
const b = new WebSocket(`ws://127.0.0.1:${port}/ws`);
const sb = await first(b);
out.sameRoom = sa.room.id === sb.room.id;
const gone = Date.now();
b.terminate();
a.on('message', (d) => {
  const s = JSON.parse(d.toString());
  const other = s.room.players.find((p) => p.id === sb.playerId);
  if (other && other.gameOver) out.sawOver = true;
  if (!other) {
    out.sawDropped = true;
    out.droppedAfterMs = Date.now() - gone;
    done();
  }
});
