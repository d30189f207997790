// What the room looks like between two state messages. The server writes to a
// player only when something turned, ate or collided, and once a second
// otherwise, so a page that drew only the messages would show the snakes jumping
// four or five cells at a time. Each message carries every snake's last step time
// (`updatedAt`), its step interval (`speed`) and its motion (`dx`, `dy`), and the
// tick time `now`: from those the page steps the snakes itself, on the server's
// clock, until the next message says where they really are.

// Past this much time after a message the page stops stepping: the server sends
// at least once a second while the room plays, so a longer silence is a stall.
export const HORIZON_MS = 2000;

const OBSTACLE = 1;
const FOOD = 2;
const MIN_SPEED = 100;     // milliseconds between steps, the fastest a snake gets
const SPEED_PER_FOOD = 10;

// The room has nothing left to play for: it said it closed, or every snake in it
// is over. The second matters because the tick that closes a room only writes to
// players whose last message is more than a second old; when the last snakes die
// together, their death was just sent, and "isClosed" never arrives.
export function isRoomOver(room) {
  return room.isClosed || (room.players.length > 0 && room.players.every((p) => p.gameOver));
}

// The offset between the browser's clock and the server's, from the messages'
// tick times. A message can only arrive after its tick, so the smallest
// (arrival − now) seen lately is the offset plus the shortest delivery time; the
// window lets the estimate follow a clock that drifts or is set.
export class ServerClock {
  constructor(windowMs = 10000) {
    this._windowMs = windowMs;
    this._samples = [];  // { at: browser time, offset }
  }

  observe(serverNow, clientNow) {
    this._samples.push({ at: clientNow, offset: clientNow - serverNow });
    while (this._samples.length > 1 && clientNow - this._samples[0].at > this._windowMs) this._samples.shift();
  }

  get known() { return this._samples.length > 0; }

  offset() {
    let best = Infinity;
    for (const s of this._samples) best = Math.min(best, s.offset);
    return best === Infinity ? 0 : best;
  }

  toServer(clientNow) { return clientNow - this.offset(); }
}

function wrap(v, size) { return ((v % size) + size) % size; }

// The room of `message` as it stands at server time `at`: every snake stepped once
// per step interval since its last step, as the server's room loop does it.
// A step into food grows the snake (the food is gone; where the server puts the
// next one is its own secret), a step into an obstacle or any snake leaves the
// snake where it is (the server's next message says it is over). Over snakes keep
// moving, as on the server, until the room is over; then nothing moves.
// Returns { players: copies with predicted x, y, tail, speed; items: Map index → type }.
export function predictRoom(message, at) {
  const room = message.room;
  const size = room.size;
  const items = new Map(room.items.map((it) => [it.i, it.t]));
  const players = room.players.map((p) => ({
    ...p,
    tail: p.tail.map((c) => ({ x: c.x, y: c.y })),
    // A snake that never stepped (0) steps at the next tick.
    nextStep: p.updatedAt > 0 ? p.updatedAt + p.speed : message.now + 1,
  }));
  if (isRoomOver(room)) return { players, items };

  const until = Math.min(at, message.now + HORIZON_MS);
  const occupied = new Map();  // cell index → how many snake cells are on it
  const take = (i) => occupied.set(i, (occupied.get(i) || 0) + 1);
  const leave = (i) => occupied.set(i, occupied.get(i) - 1);
  for (const p of players) for (const c of p.tail) take(c.y * size + c.x);

  for (;;) {
    // The next snake due, earliest first; on a tie the earlier player, as in a tick.
    let mover = null;
    for (const p of players) if (p.nextStep <= until && (!mover || p.nextStep < mover.nextStep)) mover = p;
    if (!mover) break;
    const nx = wrap(mover.x + mover.dx, size), ny = wrap(mover.y + mover.dy, size);
    const cell = ny * size + nx;
    const item = items.get(cell);
    if (item === OBSTACLE || occupied.get(cell) > 0) {
      mover.nextStep += mover.speed;  // blocked: it stays
      continue;
    }
    mover.tail.unshift({ x: nx, y: ny });
    take(cell);
    if (item === FOOD) {
      items.delete(cell);
      mover.speed = Math.max(mover.speed - SPEED_PER_FOOD, MIN_SPEED);
    } else {
      const last = mover.tail.pop();
      leave(last.y * size + last.x);
    }
    mover.x = nx;
    mover.y = ny;
    mover.nextStep += mover.speed;
  }
  for (const p of players) delete p.nextStep;
  return { players, items };
}

const sameCell = (a, b) => a.x === b.x && a.y === b.y;

// The snake to draw, given the one drawn in the last frame and the one predicted
// now: the drawn one, while the prediction has it one step back along the very
// path it was drawn on. The server's tick came late, so the page stepped the
// snake before the server did; drawn back a step when the news comes, the snake
// would seem to move backwards. It is held until the prediction catches up (at
// most one step: the prediction steps on), and only while the snake plays on the
// same way: a turn, a collision or a snake that is over is drawn as predicted.
export function holdDrawn(drawn, predicted) {
  if (!drawn || predicted.gameOver || drawn.gameOver || drawn.dx !== predicted.dx || drawn.dy !== predicted.dy)
    return predicted;
  const d = drawn.tail, p = predicted.tail;
  if (d.length < 2 || !sameCell(p[0], d[1])) return predicted;
  for (let i = 1; i + 1 < d.length && i < p.length; i++) if (!sameCell(p[i], d[i + 1])) return predicted;
  return { ...predicted, x: drawn.x, y: drawn.y, tail: d };
}
