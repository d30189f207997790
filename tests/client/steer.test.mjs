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

// The own snake: moving (dx, dy), its last step at `updatedAt`.
const snake = (dx, dy, updatedAt = 0) => ({ dx, dy, updatedAt });

test('turns along the motion they would follow are dropped, and at most two wait', () => {
  const q = new TurnQueue(1000);
  const right = snake(1, 0);
  assert.equal(q.request(RIGHT, right, 0), 0, 'along the motion');
  assert.equal(q.request(LEFT, right, 0), 0, 'a reversal');
  assert.equal(q.request(DOWN, right, 0), DOWN);
  assert.equal(q.request(UP, right, 0), 0, 'the reverse of the turn just sent');
  assert.equal(q.request(RIGHT, right, 0), 0, 'waits');
  assert.equal(q.request(UP, right, 0), 0, 'waits');
  assert.equal(q.request(LEFT, right, 0), 0, 'a third would be dropped (and is a reversal)');
  assert.equal(q.heard(snake(0, 1, 0), 10, 15), 0);
  assert.equal(q.heard(snake(0, 1, 200), 200, 205), RIGHT);
  assert.equal(q.heard(snake(1, 0, 400), 400, 405), UP, 'shown and stepped in one message');
  assert.equal(q.heard(snake(0, -1, 600), 600, 605), 0, 'nothing more waits');
  assert.equal(q.request(UP, null, 700), 0, 'no snake drawn yet');
});

test('a waiting turn goes only on a message that shows the last one taken and a step since', () => {
  const cases = [
    // [name, messages after UP was sent at 0 and LEFT asked for at 10: [snake, now], the one that releases LEFT]
    ['the turn comes back, then the step', [[snake(1, 0, 0), 3], [snake(0, -1, 0), 20], [snake(0, -1, 200), 200]], 2],
    ['the turn and the step in one tick', [[snake(0, -1, 200), 200]], 0],
    ['a step before the turn came back is no step after it', [[snake(1, 0, 200), 200], [snake(0, -1, 200), 210],
      [snake(0, -1, 200), 215], [snake(0, -1, 400), 400]], 3],
    ['a message without the turn says nothing', [[snake(1, 0, 200), 200], [snake(1, 0, 400), 400]], null],
    ['no own snake in the message', [[undefined, 200]], null],
  ];
  for (const [name, messages, releasing] of cases) {
    const q = new TurnQueue(10000);
    assert.equal(q.request(UP, snake(1, 0), 0), UP, name);
    assert.equal(q.request(LEFT, snake(1, 0), 10), 0, name);
    messages.forEach(([s, now], i) => {
      assert.equal(q.poll(now), 0, `${name}: a frame before message ${i}`);
      assert.equal(q.heard(s, now, now + 5), i === releasing ? LEFT : 0, `${name}: message ${i}`);
    });
  }
});

test('a turn that nothing confirms stops holding the others after a while', () => {
  const q = new TurnQueue(1000);
  assert.equal(q.request(UP, snake(1, 0), 0), UP);
  assert.equal(q.request(LEFT, snake(1, 0), 0), 0);
  assert.equal(q.heard(snake(1, 0, 200), 200, 205), 0, 'the server dropped it');
  assert.equal(q.poll(1000), 0);
  assert.equal(q.poll(1001), LEFT);
});

// One snake on the server and the page's queue beside it, millisecond by
// millisecond on one clock (the queue never reads the server's time, only the
// messages). The server ticks every millisecond but in `stalls` ([from, to): a
// loaded host), takes the last turn that has arrived, before the tick's step,
// and only across the motion, steps every 200 ms into the next cell (a snake
// cell there ends it); it writes at a tick with a turn or a collision, at the
// first step after a turn when `wordAtStep`, and after a second of silence. The
// page asks for `strokes` ([at, direction]), takes each message unless a newer
// one came first, and polls at every 16 ms frame. `up(i)` is the network delay
// of the page's i-th message, `down(t)` that of the message of tick t.
function play({ strokes, stalls = [], up = () => 5, down = () => 5, wordAtStep = true, until = 3000 }) {
  const SIZE = 32, SPEED = 200;
  const s = { x: 10, y: 10, dx: 1, dy: 0, updatedAt: 0, tail: [[10, 10], [9, 10], [8, 10]], gameOver: false };
  const q = new TurnQueue(1000);
  const toServer = new Map(), toPage = new Map();  // arrival time → [...]
  const at = (map, t, v) => map.set(t, [...(map.get(t) || []), v]);
  let sentTurns = 0, pending = 0, awaitsStep = false, lastSendAt = -2000, shown = null, shownNow = -1;
  const applied = [];  // { direction, steps: the snake's steps before it }
  let steps = 0;
  const send = (direction, t) => { if (direction) at(toServer, t + up(sentTurns++), direction); };
  for (let t = 0; t <= until; t++) {
    for (const [when, direction] of strokes) if (when === t) send(q.request(direction, shown, t), t);
    for (const m of toPage.get(t) || []) {
      if (m.now < shownNow) continue;
      [shown, shownNow] = [m.snake, m.now];
      send(q.heard(m.snake, m.now, t), t);
    }
    if (t % 16 === 0) send(q.poll(t), t);
    for (const direction of toServer.get(t) || []) pending = direction;
    if (stalls.some(([from, to]) => t >= from && t < to)) continue;

    let news = false, stepAfterTurn = false;
    if (pending) {
      const [mx, my] = { [UP]: [0, -1], [RIGHT]: [1, 0], [DOWN]: [0, 1], [LEFT]: [-1, 0] }[pending];
      if ((mx !== 0 && s.dy !== 0) || (my !== 0 && s.dx !== 0)) {
        [s.dx, s.dy, news, awaitsStep] = [mx, my, true, true];
        applied.push({ direction: pending, steps });
      }
      pending = 0;
    }
    if (t - s.updatedAt >= SPEED) {
      s.updatedAt = t;
      [stepAfterTurn, awaitsStep] = [awaitsStep, false];
      const next = [(s.x + s.dx + SIZE) % SIZE, (s.y + s.dy + SIZE) % SIZE];
      if (s.tail.some(([x, y]) => x === next[0] && y === next[1])) {
        [s.gameOver, news] = [true, true];
      } else {
        s.tail = [next, ...s.tail.slice(0, -1)];
        [s.x, s.y] = next;
        steps++;
      }
    }
    if (news || (wordAtStep && stepAfterTurn) || t - lastSendAt > 1000) {
      lastSendAt = t;
      at(toPage, t + down(t), { now: t, snake: { dx: s.dx, dy: s.dy, updatedAt: s.updatedAt } });
    }
    if (s.gameOver) break;
  }
  return { gameOver: s.gameOver, turns: applied.map((a) => a.direction),
           apart: applied.slice(1).map((a, i) => a.steps - applied[i].steps) };
}

test('quick turns all arrive, one step apart when the server and the network keep time, and never reverse the snake',
  () => {
    const L = [[1010, UP], [1020, LEFT]];  // moving right: up, then back the way it came, within one step
    const cases = [
      { name: 'on time', strokes: L, apart: [1] },
      { name: 'the step after the first turn comes 90 ms late', strokes: L, stalls: [[1195, 1290]], apart: [1] },
      { name: 'every step of a busy second comes late', strokes: L,
        stalls: [[1150, 1260], [1380, 1470], [1590, 1700]], apart: [1] },
      { name: 'the messages take 150 ms', strokes: L, down: () => 150, apart: [1] },
      { name: 'the messages take longer than a step', strokes: L, down: () => 250, apart: [2] },
      { name: 'the first turn takes 150 ms to the server', strokes: L, up: (i) => (i === 0 ? 150 : 5), apart: [1] },
      { name: 'the step\'s message overtakes the turn\'s', strokes: L, down: (t) => (t === 1015 ? 300 : 5), apart: [1] },
      { name: 'three turns in one stroke', strokes: [...L, [1030, DOWN]], apart: [1, 1] },
      { name: 'a server that says nothing at the step: the turn is given up after a second', strokes: L,
        wordAtStep: false, apart: [5] },
    ];
    for (const c of cases) {
      const r = play(c);
      assert.equal(r.gameOver, false, `${c.name}: the snake turned back onto itself`);
      assert.deepEqual(r.turns, c.strokes.map(([, d]) => d), `${c.name}: the turns the server took`);
      assert.deepEqual(r.apart, c.apart, `${c.name}: steps between the turns`);
    }
  });
