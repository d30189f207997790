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

// Turns wait for one another. The server takes a pending turn at its next tick,
// before that tick's step, and checks it only against the current motion; so a
// second turn that reaches it before the snake has stepped the first way turns
// the snake back onto its own neck: moving right, "up" and then "left" within one
// step is a collision, and a quick L-shaped swipe makes exactly that. Only the
// server can say that the step has been made: the page's own drawing is a
// prediction, and the server's tick may come late or its message late. So a turn
// is sent only when a message says that the one before it took effect: a message
// shows the snake moving the way of that turn, and that message or a later one
// has the snake's last step (`updatedAt`) at or after the tick of the first one
// (within a tick the turn comes before the step). A turn that nothing confirms
// stops holding the others after `giveUpMs` (the server drops a turn that is no
// longer across the motion). Turns made meanwhile wait (two at most), and one
// along the motion it would follow (which the server would drop) is dropped here.
export class TurnQueue {
  constructor(giveUpMs = 1000) {
    this._giveUpMs = giveUpMs;
    this._waiting = [];
    this._sent = null;  // { direction, at, shownAt: the tick of the first message that showed it, or null }
  }

  // `motion` is the own snake's ({ dx, dy }, as drawn); `at` the page's clock.
  // Returns the direction to send now, or 0.
  request(direction, motion, at) {
    const turn = MOTION[direction];
    if (!turn || !motion) return 0;
    const last = this._waiting.at(-1) ?? this._sent?.direction;
    const [bx, by] = last ? MOTION[last] : [motion.dx, motion.dy];
    if ((turn[0] !== 0) === (bx !== 0) && (turn[1] !== 0) === (by !== 0)) return 0;
    if (this._waiting.length >= 2) return 0;
    this._waiting.push(direction);
    return this.poll(at);
  }

  // Called with every state message the page takes (newer ticks only), with the
  // own snake as it stands in it ({ dx, dy, updatedAt }) and the message's tick
  // `now`: the next waiting turn when the message says the last one took effect.
  heard(snake, now, at) {
    const sent = this._sent;
    if (sent && snake) {
      const [mx, my] = MOTION[sent.direction];
      if (sent.shownAt === null && snake.dx === mx && snake.dy === my) sent.shownAt = now;
      if (sent.shownAt !== null && snake.updatedAt >= sent.shownAt) this._sent = null;
    }
    return this.poll(at);
  }

  // Called with every frame: the next waiting turn once the last one is settled
  // or given up.
  poll(at) {
    if (this._sent && at - this._sent.at > this._giveUpMs) this._sent = null;
    if (this._sent || this._waiting.length === 0) return 0;
    const direction = this._waiting.shift();
    this._sent = { direction, at, shownAt: null };
    return direction;
  }
}
