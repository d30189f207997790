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

// The own head as drawn: at (x, y), moving (dx, dy).
const head = (x, y, dx, dy) => ({ x, y, dx, dy });

test('a second turn waits until the first has come back and the snake has stepped', () => {
  const q = new TurnQueue(1000);
  assert.equal(q.request(UP, head(5, 5, 1, 0), 0), UP);
  assert.equal(q.request(LEFT, head(5, 5, 1, 0), 10), 0, 'sent now, it would reverse the snake');
  assert.equal(q.poll(head(6, 5, 1, 0), 20), 0, 'a step before the turn came back');
  assert.equal(q.poll(head(6, 5, 0, -1), 30), 0, 'the turn came back, no step since');
  assert.equal(q.poll(head(6, 4, 0, -1), 230), LEFT);
  assert.equal(q.poll(head(6, 3, 0, -1), 430), 0, 'nothing more waits');
});

test('turns along the motion they would follow are dropped, and at most two wait', () => {
  const q = new TurnQueue(1000);
  assert.equal(q.request(RIGHT, head(5, 5, 1, 0), 0), 0, 'along the motion');
  assert.equal(q.request(LEFT, head(5, 5, 1, 0), 0), 0, 'a reversal');
  assert.equal(q.request(DOWN, head(5, 5, 1, 0), 0), DOWN);
  assert.equal(q.request(UP, head(5, 5, 1, 0), 0), 0, 'the reverse of the turn just sent');
  assert.equal(q.request(RIGHT, head(5, 5, 1, 0), 0), 0, 'waits');
  assert.equal(q.request(UP, head(5, 5, 1, 0), 0), 0, 'waits');
  assert.equal(q.request(LEFT, head(5, 5, 1, 0), 0), 0, 'a third would be dropped (and is a reversal)');
  q.poll(head(5, 5, 0, 1), 10);
  assert.equal(q.poll(head(5, 6, 0, 1), 200), RIGHT);
  q.poll(head(5, 6, 1, 0), 210);
  assert.equal(q.poll(head(6, 6, 1, 0), 400), UP);
  q.poll(head(6, 6, 0, -1), 410);
  assert.equal(q.poll(head(6, 5, 0, -1), 600), 0);
});

test('a turn that never comes back stops holding the others after a while', () => {
  const q = new TurnQueue(1000);
  assert.equal(q.request(UP, head(5, 5, 1, 0), 0), UP);
  assert.equal(q.request(LEFT, head(5, 5, 1, 0), 0), 0);
  assert.equal(q.poll(head(8, 5, 1, 0), 1000), 0);
  assert.equal(q.poll(head(9, 5, 1, 0), 1001), LEFT);
  assert.equal(q.request(UP, null, 1100), 0, 'no snake drawn yet');
});
