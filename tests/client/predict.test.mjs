// The page's picture of a room between two messages, against the room loop's
// rules: one step per interval since the last step, wrapping at the edges, food
// grows and speeds a snake, anything else in the way stops it, and nothing moves
// once the room is over.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { holdDrawn, HORIZON_MS, isRoomOver, predictRoom, ServerClock } from '../../static/predict.mjs';

const NOW = 1_700_000_000_000;

// A snake heading (dx, dy) with its head at `cells[0]`, last stepped `sinceStep` ms before NOW.
function snake(id, cells, dx, dy, { speed = 200, sinceStep = 50, gameOver = false, color = 0 } = {}) {
  const tail = cells.map(([x, y]) => ({ x, y }));
  return { id, roomId: '1', color, speed, updatedAt: NOW - sinceStep, x: tail[0].x, y: tail[0].y, dx, dy, tail,
           gameOver };
}

function message(players, items = [], extra = {}) {
  return { playerId: players[0]?.id ?? '0', now: NOW,
           room: { id: '1', items, size: 32, players, maxPlayers: 4, isClosed: false, ...extra } };
}

const cells = (p) => p.tail.map((c) => [c.x, c.y]);
const at = (x, y) => y * 32 + x;

test('a straight snake steps once per interval from its last step, and wraps at every edge', () => {
  const cases = [
    // name, snake, ms after NOW, expected cells
    ['not yet due', snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0), 149, [[5, 5], [4, 5], [3, 5]]],
    ['first step when due', snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0), 150, [[6, 5], [5, 5], [4, 5]]],
    ['three steps', snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0), 550, [[8, 5], [7, 5], [6, 5]]],
    ['just short of the fourth', snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0), 749, [[8, 5], [7, 5], [6, 5]]],
    ['at its own speed', snake('a', [[5, 5], [5, 6], [5, 7]], 0, -1, { speed: 100 }), 350, [[5, 1], [5, 2], [5, 3]]],
    ['right edge to column 0', snake('a', [[31, 9], [30, 9], [29, 9]], 1, 0), 150, [[0, 9], [31, 9], [30, 9]]],
    ['left edge to column 31', snake('a', [[0, 9], [1, 9], [2, 9]], -1, 0), 150, [[31, 9], [0, 9], [1, 9]]],
    ['top edge to row 31', snake('a', [[4, 0], [4, 1], [4, 2]], 0, -1), 150, [[4, 31], [4, 0], [4, 1]]],
    ['bottom edge to row 0', snake('a', [[4, 31], [4, 30], [4, 29]], 0, 1), 150, [[4, 0], [4, 31], [4, 30]]],
    ['a time before the message moves nothing', snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0), -500,
      [[5, 5], [4, 5], [3, 5]]],
  ];
  for (const [name, p, after, want] of cases) {
    const got = predictRoom(message([p]), NOW + after).players[0];
    assert.deepEqual(cells(got), want, name);
    assert.deepEqual([got.x, got.y], want[0], name + ': x and y follow the head');
  }
});

test('the message itself is left as it came', () => {
  const m = message([snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0)], [{ i: at(6, 5), t: 2 }]);
  const before = JSON.stringify(m);
  predictRoom(m, NOW + 1000);
  assert.equal(JSON.stringify(m), before);
});

test('food grows the snake, is eaten, and shortens its interval', () => {
  const m = message([snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0)], [{ i: at(6, 5), t: 2 }, { i: at(20, 20), t: 2 }]);
  const r = predictRoom(m, NOW + 150);
  assert.deepEqual(cells(r.players[0]), [[6, 5], [5, 5], [4, 5], [3, 5]]);
  assert.equal(r.players[0].speed, 190);
  assert.deepEqual([...r.items.keys()], [at(20, 20)]);
  // The next step comes 190 ms later, not 200.
  assert.equal(predictRoom(m, NOW + 150 + 189).players[0].x, 6);
  assert.equal(predictRoom(m, NOW + 150 + 190).players[0].x, 7);
  // The interval never drops below 100 ms.
  const fast = message([snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0, { speed: 100 })], [{ i: at(6, 5), t: 2 }]);
  assert.equal(predictRoom(fast, NOW + 50).players[0].speed, 100);
});

test('an obstacle, another snake or its own last cell stops a snake where it is', () => {
  const cases = [
    ['obstacle', [snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0)], [{ i: at(6, 5), t: 1 }]],
    ['another snake', [snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0),
      snake('b', [[6, 4], [6, 5], [6, 6]], 0, -1, { sinceStep: 0 })], []],
    ['its own last cell (the cell it leaves in the same step)',
      [snake('a', [[5, 5], [5, 6], [6, 6], [6, 5]], 1, 0)], []],
  ];
  for (const [name, players, items] of cases) {
    // Due at NOW + 150 and NOW + 350: blocked both times (b's body still covers (6, 5)).
    const r = predictRoom(message(players, items), NOW + 360);
    assert.deepEqual(cells(r.players[0]), cells(players[0]), name);
  }
  // Once b has moved off, a goes on (at NOW + 550): a blocked snake is not stuck for good.
  const r = predictRoom(message(cases[1][1]), NOW + 550);
  assert.deepEqual(cells(r.players[0]), [[6, 5], [5, 5], [4, 5]]);
});

test('a cell that another snake left earlier is free to step into', () => {
  // b's last cell (6, 5) is left at NOW + 50; a steps into it at NOW + 150.
  const players = [snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0),
    snake('b', [[6, 3], [6, 4], [6, 5]], 0, -1, { sinceStep: 150 })];
  const r = predictRoom(message(players), NOW + 150);
  assert.deepEqual(cells(r.players[0]), [[6, 5], [5, 5], [4, 5]]);
});

test('over snakes move on while the room plays; nothing moves once the room is over', () => {
  const over = snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0, { gameOver: true });
  const alive = snake('b', [[5, 20], [4, 20], [3, 20]], 1, 0);
  assert.equal(predictRoom(message([over, alive]), NOW + 150).players[0].x, 6);
  for (const m of [message([over, { ...alive, gameOver: true }]), message([over, alive], [], { isClosed: true })]) {
    const r = predictRoom(m, NOW + 1000);
    assert.deepEqual(r.players.map((p) => p.x), [5, 5]);
  }
});

test('the page stops stepping when the news is too old', () => {
  const m = message([snake('a', [[0, 5], [31, 5], [30, 5]], 1, 0, { speed: 100, sinceStep: 0 })]);
  const steps = HORIZON_MS / 100;
  assert.equal(predictRoom(m, NOW + HORIZON_MS).players[0].x, steps % 32);
  assert.equal(predictRoom(m, NOW + 10 * HORIZON_MS).players[0].x, steps % 32);
});

test('a snake that never stepped steps at the next tick', () => {
  const m = message([{ ...snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0), updatedAt: 0 }]);
  assert.equal(predictRoom(m, NOW).players[0].x, 5);
  assert.equal(predictRoom(m, NOW + 1).players[0].x, 6);
});

test('the room is over when it says it closed or when every snake in it is over', () => {
  const a = snake('a', [[5, 5]], 1, 0), b = snake('b', [[9, 9]], 1, 0);
  const over = (p) => ({ ...p, gameOver: true });
  const cases = [
    ['playing', [a, b], false, false],
    ['one over, one alive', [over(a), b], false, false],
    ['every snake over, no isClosed', [over(a), over(b)], false, true],
    ['isClosed', [a, b], true, true],
  ];
  for (const [name, players, isClosed, want] of cases)
    assert.equal(isRoomOver(message(players, [], { isClosed }).room), want, name);
});

test('the server clock is the browser clock less the quickest delivery seen lately', () => {
  const clock = new ServerClock(10_000);
  assert.equal(clock.known, false);
  // The browser runs 5 s ahead; deliveries take 40, 3 and 25 ms.
  clock.observe(NOW, NOW + 5040);
  clock.observe(NOW + 1000, NOW + 6003);
  clock.observe(NOW + 2000, NOW + 7025);
  assert.equal(clock.known, true);
  assert.equal(clock.offset(), 5003);
  assert.equal(clock.toServer(NOW + 8003), NOW + 3000);
  // Samples older than the window are forgotten: the clock follows a clock that was set.
  clock.observe(NOW + 20_000, NOW + 20_000 + 7010);
  assert.equal(clock.offset(), 7010);
});

test('a snake drawn a step ahead of a late tick is held there, not stepped back, until the prediction catches up', () => {
  // The page steps the snake at NOW + 150, 350, ... The server's steps came 60 ms
  // late from the first on (210, 410, ...); its message a second later says so.
  const before = message([snake('a', [[5, 5], [4, 5], [3, 5]], 1, 0)]);
  const late = { ...message([snake('a', [[9, 5], [8, 5], [7, 5]], 1, 0, { sinceStep: 1001 - 810 })]), now: NOW + 1001 };
  late.room.players[0].updatedAt = NOW + 810;
  const drawn = predictRoom(before, NOW + 960).players[0];
  assert.deepEqual(cells(drawn), [[10, 5], [9, 5], [8, 5]], 'five steps drawn');
  const frame = (t, last) => holdDrawn(last, predictRoom(late, t).players[0]);
  const held = frame(NOW + 1003, drawn);
  assert.deepEqual(cells(held), cells(drawn), 'the message has four: the drawn head stays');
  assert.deepEqual([held.x, held.y], [10, 5]);
  assert.equal(held.updatedAt, NOW + 810, 'the rest is the message\'s');
  assert.deepEqual(cells(frame(NOW + 1009, held)), cells(drawn), 'still held');
  assert.deepEqual(cells(frame(NOW + 1010, held)), [[10, 5], [9, 5], [8, 5]], 'caught up');
  assert.deepEqual(cells(frame(NOW + 1210, frame(NOW + 1010, held))), [[11, 5], [10, 5], [9, 5]], 'and on');
});

test('only a snake one step back along its own drawn path is held', () => {
  const drawn = snake('a', [[10, 5], [9, 5], [8, 5], [7, 5]], 1, 0);
  const cases = [
    ['one step back', snake('a', [[9, 5], [8, 5], [7, 5], [6, 5]], 1, 0), true],
    ['one step back, one cell shorter (the drawn one ate)', snake('a', [[9, 5], [8, 5], [7, 5]], 1, 0), true],
    ['where it was drawn', snake('a', [[10, 5], [9, 5], [8, 5], [7, 5]], 1, 0), false],
    ['two steps back', snake('a', [[8, 5], [7, 5], [6, 5], [5, 5]], 1, 0), false],
    ['turned', snake('a', [[9, 4], [9, 5], [8, 5], [7, 5]], 0, -1), false],
    ['going the same way on another path', snake('a', [[9, 6], [8, 6], [7, 6], [6, 6]], 1, 0), false],
    ['over', snake('a', [[9, 5], [8, 5], [7, 5], [6, 5]], 1, 0, { gameOver: true }), false],
  ];
  for (const [name, predicted, held] of cases) {
    const got = holdDrawn(drawn, predicted);
    assert.deepEqual(cells(got), cells(held ? drawn : predicted), name);
    assert.equal(got.gameOver, predicted.gameOver, name);
  }
  const p = snake('a', [[9, 5], [8, 5], [7, 5]], 1, 0);
  assert.equal(holdDrawn(undefined, p), p, 'nothing drawn yet');
});
