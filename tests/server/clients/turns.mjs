// Quick turns from raw clients, sent as no page would send them.
//   l:     a snake moving one way gets a turn and, 3 ms later, the turn back the
//          way it came (an L within one step); `trials` times, each player on a
//          new connection. For each: the motions its messages showed, whether it
//          ended, and whether a message showed a step made after the second turn.
//   flood: one player alternates two turns across each other every millisecond
//          for `ms` while a room-mate counts the messages it gets.
//   node turns.mjs '{"port":8080,"mode":"l","trials":6}'  → {"trials":[{motions,gameOver,stepped}]}
//   node turns.mjs '{"port":8080,"mode":"flood","ms":2000}' → {sameRoom,turnsSent,mateMessages}
import WebSocket from 'ws';

const opt = JSON.parse(process.argv[2]);
const UP = 1, RIGHT = 2, DOWN = 3, LEFT = 4;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
setTimeout(() => { console.log(JSON.stringify({ error: 'timed out' })); process.exit(1); }, 60000).unref();

const own = (state) => state.room.players.find((p) => p.id === state.playerId);
// A turn across the motion, and the one back the way the snake came.
const lTurns = (p) => (p.dx !== 0 ? [UP, p.dx > 0 ? LEFT : RIGHT] : [RIGHT, p.dy > 0 ? UP : DOWN]);
const MOTION = { [UP]: [0, -1], [RIGHT]: [1, 0], [DOWN]: [0, 1], [LEFT]: [-1, 0] };

// A connected player: its first state message, and a hook for the ones after it.
function join() {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(`ws://127.0.0.1:${opt.port}/ws`);
    const player = { ws, first: null, onState: () => {} };
    ws.on('error', reject);
    ws.on('message', (data) => {
      const state = JSON.parse(data.toString('utf8'));
      if (!player.first) {
        player.first = state;
        resolve(player);
      } else {
        player.onState(state);
      }
    });
  });
}

async function lTrial() {
  const player = await join();
  const start = own(player.first);
  const [first, second] = lTurns(start);
  const result = { motions: [[start.dx, start.dy]], gameOver: false, stepped: false };
  const done = new Promise((resolve) => {
    let secondAt = null;  // the tick that showed the second turn taken
    player.onState = (state) => {
      const p = own(state);
      const last = result.motions.at(-1);
      if (p.dx !== last[0] || p.dy !== last[1]) result.motions.push([p.dx, p.dy]);
      if (p.gameOver) result.gameOver = true;
      if (secondAt === null && p.dx === MOTION[second][0] && p.dy === MOTION[second][1]) secondAt = state.now;
      else if (secondAt !== null && p.updatedAt > secondAt) result.stepped = true;
      if (result.gameOver || result.stepped) resolve();
    };
    setTimeout(resolve, 4000);
  });
  player.ws.send(JSON.stringify({ direction: first }));
  await sleep(3);
  player.ws.send(JSON.stringify({ direction: second }));
  await done;
  player.ws.terminate();
  return result;
}

async function flood() {
  const turner = await join();
  const mate = await join();
  const result = { sameRoom: mate.first.room.players.some((p) => p.id === turner.first.playerId), turnsSent: 0,
                   mateMessages: 0 };
  mate.onState = () => { result.mateMessages++; };
  const pair = lTurns(own(turner.first));
  const until = Date.now() + (opt.ms ?? 2000);
  while (Date.now() < until) {
    turner.ws.send(JSON.stringify({ direction: pair[result.turnsSent++ % 2] }));
    await sleep(1);
  }
  turner.ws.terminate();
  mate.ws.terminate();
  return result;
}

if (opt.mode === 'flood') {
  console.log(JSON.stringify(await flood()));
} else {
  const trials = [];
  for (let i = 0; i < (opt.trials ?? 6); i++) trials.push(await lTrial());
  console.log(JSON.stringify({ trials }));
}
process.exit(0);
