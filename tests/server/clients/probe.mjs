// One scripted player: connects (optionally with an Origin), keeps the first state
// message, sends the given messages and watches for a while. Prints one JSON line:
// { opened, status, first, firstBinary, closed, closeCode, turned, messages }.
//   node probe.mjs '{"port":8080,"origin":"http://x","headers":{"X-Forwarded-For":"1.2.3.4"},"send":["{\"direction\":3}"],"padTo":0,"watchMs":1500}'
// "binary": true sends the messages as binary ones. closeCode: the code of the
// server's close frame, 1006 when the connection ended without one.
// "turn": true sends, instead of `send`, one turn across the snake's motion (as
// {"direction":N}, or in the form given by "turnTemplate" with @ for the value).
import WebSocket from 'ws';

const opt = JSON.parse(process.argv[2]);
const result = { opened: false, status: 0, first: null, firstBinary: false, closed: false, closeCode: null, turned: false, messages: 0 };
const headers = {};
const ws = new WebSocket(`ws://127.0.0.1:${opt.port}/ws`, { ...(opt.origin ? { origin: opt.origin } : {}), headers: opt.headers ?? {} });
let firstMotion = null;
let finished = false;

function finish() {
  if (finished) return;
  finished = true;
  console.log(JSON.stringify(result));
  ws.terminate();
  process.exit(0);
}
setTimeout(finish, (opt.watchMs ?? 1500) + 5000).unref();

ws.on('unexpected-response', (req, res) => { result.status = res.statusCode; finish(); });
ws.on('error', () => finish());
ws.on('open', () => { result.opened = true; });
ws.on('close', (code) => { result.closed = true; result.closeCode = code; finish(); });
ws.on('message', (data, isBinary) => {
  result.messages++;
  const text = data.toString('utf8');
  const state = JSON.parse(text);
  const me = state.room.players.find((p) => p.id === state.playerId);
  if (result.first === null) {
    result.first = text;
    result.firstBinary = isBinary;
    firstMotion = me && [me.dx, me.dy];
    let out = opt.send ?? [];
    if (opt.turn) {
      const dir = me.dx !== 0 ? 1 : 2;  // up when moving sideways, right otherwise
      out = [(opt.turnTemplate ?? '{"direction":@}').replace('@', String(dir))];
    }
    for (let m of out) {
      if (opt.padTo) m = m.replace('}', `,"pad":"${'x'.repeat(Math.max(0, opt.padTo - m.length - 9))}"}`);
      ws.send(opt.binary ? Buffer.from(m) : m, { binary: !!opt.binary });
    }
    setTimeout(finish, opt.watchMs ?? 1500);
    return;
  }
  if (me && firstMotion && (me.dx !== firstMotion[0] || me.dy !== firstMotion[1])) result.turned = true;
});
