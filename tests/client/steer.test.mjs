// Keys, swipes and taps to directions, and the queue that keeps two quick turns
// from turning a snake back onto itself.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DOWN, KEYS, LEFT, RIGHT, swipeDirection, tapDirection, TurnQueue, UP } from '../../static/steer.mjs';

test('arrow keys and WASD name the four directions of the wire', () => {
  assert.deepEqual([KEYS.ArrowUp, KEYS.ArrowRight, KEYS.ArrowDown, KEYS.ArrowLeft], [1, 2, 3, 4]);
  assert.deepEqual([KEYS.KeyW, KEYS.KeyD, KEYS.KeyS, KEYS.KeyA], [1, 2, 3, 4]);
});

test('a swipe goes along the axis the finger moved most, once it moved far enough', () => {
  const cases = [
    [30, 5, RIGHT], [-30, 5, LEFT], [5, 30, DOWN], [5, -30, UP], [-40, -39, LEFT], [10, 20, 0], [0, 0, 0],
  ];
  for (const [dx, dy, want] of cases) assert.equal(swipeDirection(dx, dy, 24), want, `${dx},${dy}`);
});

test('a tap turns toward the side of the head it lands on, across the motion', () => {
  const sideways = { x: 10, y: 10, dx: 1, dy: 0 }, upward = { x: 10, y: 10, dx: 0, dy: -1 };
  const cases = [
    ['above a snake going right', sideways, 10.5, 4, UP],
    ['below a snake going right', sideways, 2, 11.2, DOWN],
    ['in line with a snake going right', sideways, 25, 10.7, 0],
    ['left of a snake going up', upward, 3, 2, LEFT],
    ['right of a snake going up', upward, 11.1, 30, RIGHT],
    ['in line with a snake going up', upward, 10.2, 30, 0],
  ];
  for (const [name, head, x, y, want] of cases) assert.equal(tapDirection(head, x, y), want, name);
});

// The own snake: moving (dx, dy), over or not.
const snake = (dx, dy, gameOver = false) => ({ dx, dy, gameOver });

test('turns the server would refuse are dropped, and at most two wait', () => {
  const q = new TurnQueue(1000);
  const right = snake(1, 0);
  assert.equal(q.request(RIGHT, right, 0), 0, 'along the motion');
  assert.equal(q.request(LEFT, right, 0), 0, 'a reversal');
  assert.equal(q.request(DOWN, right, 0), DOWN);
  assert.equal(q.request(UP, right, 0), 0, 'the reverse of the turn just sent');
  assert.equal(q.request(RIGHT, right, 0), 0, 'waits');
  assert.equal(q.request(UP, right, 0), 0, 'waits');
  assert.equal(q.request(LEFT, right, 0), 0, 'a third would be dropped (and is a reversal)');
  assert.equal(q.heard(snake(1, 0), 10), 0, 'a message from before the turn');
  assert.equal(q.heard(snake(0, 1), 20), RIGHT, 'the turn shown: the next goes at once');
  assert.equal(q.poll(snake(0, 1), 40), 0, 'a frame while it is not shown yet');
  assert.equal(q.heard(snake(1, 0), 205), UP);
  assert.equal(q.heard(snake(0, -1), 405), 0, 'nothing more waits');
  assert.equal(q.request(UP, null, 700), 0, 'no snake drawn yet');
});

test('nothing is sent for a snake that is over, and what waited for it is dropped', () => {
  const cases = [
    ['a turn for an over snake', (q) => q.request(UP, snake(1, 0, true), 0), [0]],
    ['a waiting turn when the message says the snake is over', (q) => [q.request(UP, snake(1, 0), 0),
      q.request(LEFT, snake(1, 0), 5), q.heard(snake(0, -1, true), 20), q.poll(snake(0, -1), 2000)], [UP, 0, 0, 0]],
    ['a waiting turn when the drawn snake is over', (q) => [q.request(UP, snake(1, 0), 0),
      q.request(LEFT, snake(1, 0), 5), q.poll(snake(1, 0, true), 16), q.heard(snake(0, -1), 20)], [UP, 0, 0, 0]],
  ];
  for (const [name, run, want] of cases) assert.deepEqual([run(new TurnQueue(1000))].flat(), want, name);
});

test('a turn that nothing shows stops holding the others after a while, and they are checked again', () => {
  const q = new TurnQueue(1000);
  assert.equal(q.request(DOWN, snake(1, 0), 0), DOWN);
  assert.equal(q.request(RIGHT, snake(1, 0), 5), 0, 'waits');
  assert.equal(q.request(UP, snake(1, 0), 6), 0, 'waits');
  assert.equal(q.heard(snake(1, 0), 200), 0, 'the server refused it');
  assert.equal(q.poll(snake(1, 0), 1000), 0, 'not yet given up');
  assert.equal(q.poll(snake(1, 0), 1001), UP, 'given up: right is along the motion as it stands, up goes');
});

test('a tap after a turn is read against the motion that turn gives', () => {
  const q = new TurnQueue(1000);
  const head = { x: 10, y: 10, dx: 1, dy: 0, gameOver: false };
  assert.equal(q.request(UP, head, 0), UP);
  const planned = { ...head, ...q.plannedMotion(head) };
  assert.deepEqual(q.plannedMotion(head), { dx: 0, dy: -1 });
  assert.equal(tapDirection(planned, 5.5, 10.5), LEFT, 'a tap behind the head, in its row');
  assert.equal(tapDirection(head, 5.5, 10.5), 0, 'read against the drawn motion, it would be lost');
  assert.equal(q.request(LEFT, head, 5), 0, 'waits');
  assert.equal(q.heard({ ...head, dx: 0, dy: -1 }, 20), LEFT);
});

// One snake on the server and the page's queue beside it, millisecond by
// millisecond on one clock (the queue never reads the server's time, only the
// messages). The server ticks every millisecond but in `stalls` ([from, to): a
// loaded host); it keeps the last turn that has arrived until the snake has
// stepped since the turn before, then takes it at the next tick, before that
// tick's step, and only across the motion; it steps every 200 ms into the next
// cell (a snake cell there ends it), and writes at a tick that took a turn or
// ended the snake, and after a second of silence. The page asks for `strokes`
// ([at, direction], or [at, { tap: [dx, dy] }] beside the head as last shown),
// takes each message unless a newer one came first, and polls at every 16 ms
// frame. `up(i)` is the network delay of the page's i-th message, `down(t)` that
// of the message of tick t.
function play({ strokes, stalls = [], up = () => 5, down = () => 5, until = 3000 }) {
  const SIZE = 32, SPEED = 200;
  const s = { x: 10, y: 10, dx: 1, dy: 0, updatedAt: 0, tail: [[10, 10], [9, 10], [8, 10]], gameOver: false };
  const q = new TurnQueue(1000);
  const toServer = new Map(), toPage = new Map();  // arrival time → [...]
  const at = (map, t, v) => map.set(t, [...(map.get(t) || []), v]);
  let sentTurns = 0, pending = 0, awaitsStep = false, lastSendAt = -2000, shown = null, shownNow = -1;
  const applied = [];  // { direction, steps: the snake's steps before it }
  let steps = 0, refused = 0;
  const send = (direction, t) => { if (direction) at(toServer, t + up(sentTurns++), direction); };
  const asked = (what) => {
    if (!what.tap || !shown) return what;
    const head = { ...shown, ...q.plannedMotion(shown) };
    return tapDirection(head, shown.x + 0.5 + what.tap[0], shown.y + 0.5 + what.tap[1]);
  };
  for (let t = 0; t <= until; t++) {
    for (const [when, what] of strokes) if (when === t) send(q.request(asked(what), shown, t), t);
    for (const m of toPage.get(t) || []) {
      if (m.now < shownNow) continue;
      [shown, shownNow] = [m.snake, m.now];
      send(q.heard(m.snake, t), t);
    }
    if (t % 16 === 0) send(q.poll(shown, t), t);
    for (const direction of toServer.get(t) || []) pending = direction;
    if (stalls.some(([from, to]) => t >= from && t < to)) continue;

    let news = false;
    if (pending && !awaitsStep) {
      const [mx, my] = { [UP]: [0, -1], [RIGHT]: [1, 0], [DOWN]: [0, 1], [LEFT]: [-1, 0] }[pending];
      if ((mx !== 0 && s.dy !== 0) || (my !== 0 && s.dx !== 0)) {
        [s.dx, s.dy, news, awaitsStep] = [mx, my, true, true];
        applied.push({ direction: pending, steps });
      } else {
        refused++;
      }
      pending = 0;
    }
    if (t - s.updatedAt >= SPEED) {
      [s.updatedAt, awaitsStep] = [t, false];
      const next = [(s.x + s.dx + SIZE) % SIZE, (s.y + s.dy + SIZE) % SIZE];
      if (s.tail.some(([x, y]) => x === next[0] && y === next[1])) {
        [s.gameOver, news] = [true, true];
      } else {
        s.tail = [next, ...s.tail.slice(0, -1)];
        [s.x, s.y] = next;
        steps++;
      }
    }
    if (news || t - lastSendAt > 1000) {
      lastSendAt = t;
      at(toPage, t + down(t), { now: t, snake: { x: s.x, y: s.y, dx: s.dx, dy: s.dy, gameOver: s.gameOver } });
    }
    if (s.gameOver) break;
  }
  return { gameOver: s.gameOver, refused, turns: applied.map((a) => a.direction),
           apart: applied.slice(1).map((a, i) => a.steps - applied[i].steps) };
}

test('quick turns all arrive, one step apart, none refused, and never reverse the snake', () => {
  const L = [[1010, UP], [1020, LEFT]];  // moving right: up, then back the way it came, within one step
  const cases = [
    { name: 'on time', strokes: L },
    { name: 'the step after the first turn comes 90 ms late', strokes: L, stalls: [[1195, 1290]] },
    { name: 'every step of a busy second comes late', strokes: L, stalls: [[1150, 1260], [1380, 1470], [1590, 1700]] },
    { name: 'the messages take 150 ms', strokes: L, down: () => 150 },
    { name: 'the messages take longer than a step', strokes: L, down: () => 250 },
    { name: 'the first turn takes 150 ms to the server', strokes: L, up: (i) => (i === 0 ? 150 : 5) },
    { name: 'the first turn\'s message takes 300 ms', strokes: L, down: (t) => (t === 1015 ? 300 : 5) },
    { name: 'three turns in one stroke', strokes: [...L, [1030, DOWN]], apart: [1, 1] },
    { name: 'a turn, then a tap behind the head', strokes: [[1010, UP], [1020, { tap: [-5, 0] }]], turns: [UP, LEFT] },
    { name: 'a tap, then a tap behind the head', strokes: [[1010, { tap: [0, 4] }], [1020, { tap: [-5, 0] }]],
      turns: [DOWN, LEFT] },
  ];
  for (const c of cases) {
    const r = play(c);
    assert.equal(r.gameOver, false, `${c.name}: the snake turned back onto itself`);
    assert.deepEqual(r.turns, c.turns ?? c.strokes.map(([, d]) => d), `${c.name}: the turns the server took`);
    assert.deepEqual(r.apart, c.apart ?? [1], `${c.name}: steps between the turns`);
    assert.equal(r.refused, 0, `${c.name}: turns the server refused`);
  }
});
