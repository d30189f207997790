// From a key, a swipe or a tap to the direction the page sends: {"direction": N},
// 1 up, 2 right, 3 down, 4 left (0 would be no turn, and is never sent). The
// server takes only a turn across the snake's motion and drops the rest.

export const UP = 1, RIGHT = 2, DOWN = 3, LEFT = 4;

export const KEYS = {
  ArrowUp: UP, KeyW: UP, ArrowRight: RIGHT, KeyD: RIGHT, ArrowDown: DOWN, KeyS: DOWN, ArrowLeft: LEFT, KeyA: LEFT,
};

// A finger that moved at least `threshold` (in CSS pixels) from where it went
// down swipes along the axis it moved most on.
export function swipeDirection(dx, dy, threshold) {
  if (Math.max(Math.abs(dx), Math.abs(dy)) < threshold) return 0;
  if (Math.abs(dx) > Math.abs(dy)) return dx > 0 ? RIGHT : LEFT;
  return dy > 0 ? DOWN : UP;
}

// A tap turns the snake toward the side of its head that was tapped: above or
// below a snake moving sideways, left or right of one moving up or down. The tap
// and the head are in cells as drawn (the head's cell spans x to x + 1); a tap in
// line with the head asks for nothing.
export function tapDirection(head, tapX, tapY) {
  if (head.dx !== 0) {
    const off = tapY - (head.y + 0.5);
    if (Math.abs(off) < 0.5) return 0;
    return off < 0 ? UP : DOWN;
  }
  const off = tapX - (head.x + 0.5);
  if (Math.abs(off) < 0.5) return 0;
  return off < 0 ? LEFT : RIGHT;
}

const MOTION = { [UP]: [0, -1], [RIGHT]: [1, 0], [DOWN]: [0, 1], [LEFT]: [-1, 0] };

// Turns wait for one another. The server takes a turn at its next tick, before
// the snake steps, so a second turn that arrives before that step turns the snake
// back onto its own neck: moving right, "up" and then "left" within one step is
// a collision, and a quick L-shaped swipe would make exactly that. So a turn is
// sent only when the one before it has come back in a message and the snake has
// stepped since; turns made meanwhile wait (two at most), and one along the
// motion it would follow (which the server would drop) is dropped here.
export class TurnQueue {
  constructor(giveUpMs = 1000) {
    this._giveUpMs = giveUpMs;
    this._waiting = [];
    this._sent = null;  // { direction, at, seenAt: the head cell when the turn first showed, or null }
  }

  // `head` is the own snake as drawn now ({ x, y, dx, dy }); returns the direction to send now, or 0.
  request(direction, head, now) {
    const motion = MOTION[direction];
    if (!motion || !head) return 0;
    const last = this._waiting.at(-1) ?? this._sent?.direction;
    const [bx, by] = last ? MOTION[last] : [head.dx, head.dy];
    if ((motion[0] !== 0) === (bx !== 0) && (motion[1] !== 0) === (by !== 0)) return 0;
    if (this._waiting.length >= 2) return 0;
    this._waiting.push(direction);
    return this.poll(head, now);
  }

  // Called with every frame: the next waiting turn, once the last one has settled.
  poll(head, now) {
    const sent = this._sent;
    if (sent && head) {
      const [mx, my] = MOTION[sent.direction];
      if (head.dx === mx && head.dy === my) {
        if (!sent.seenAt) sent.seenAt = [head.x, head.y];
        else if (sent.seenAt[0] !== head.x || sent.seenAt[1] !== head.y) this._sent = null;
      }
    }
    if (this._sent && now - this._sent.at > this._giveUpMs) this._sent = null;
    if (this._sent || this._waiting.length === 0) return 0;
    const direction = this._waiting.shift();
    this._sent = { direction, at: now, seenAt: null };
    return direction;
  }
}
