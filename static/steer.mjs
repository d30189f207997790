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

// The turn `direction` is across `motion` ({ dx, dy }): the only turn the server takes.
function across(direction, motion) {
  const [tx, ty] = MOTION[direction];
  return (tx !== 0) !== (motion.dx !== 0) && (ty !== 0) !== (motion.dy !== 0);
}

// Turns wait for one another, so that none is lost. The server keeps a turn
// until the snake has stepped since the turn before it, but only one: a third
// turn made within that step would take the second's place, and the reverse of
// the first, it would be refused. So a turn is sent only once a message shows
// the one before it taken (the snake moving its way); the server then keeps it
// until the step. A turn that nothing confirms stops holding the others after
// `giveUpMs`. Turns made meanwhile wait (two at most). A turn that the server
// would refuse, one along the motion the snake will have when it comes, is
// dropped here, and none goes for a snake that is over.
export class TurnQueue {
  constructor(giveUpMs = 1000) {
    this._giveUpMs = giveUpMs;
    this._waiting = [];
    this._sent = null;  // { direction, at }: sent, and no message has shown it yet
  }

  // The motion the snake will have once the page's turns are taken: that of the
  // last one sent or waiting, else `snake`'s own ({ dx, dy }), or null.
  plannedMotion(snake) {
    const last = this._waiting.at(-1) ?? this._sent?.direction;
    if (!last) return snake ? { dx: snake.dx, dy: snake.dy } : null;
    const [dx, dy] = MOTION[last];
    return { dx, dy };
  }

  // `snake` is the own snake ({ dx, dy, gameOver }, as drawn); `at` the page's
  // clock. Returns the direction to send now, or 0.
  request(direction, snake, at) {
    if (!MOTION[direction] || !snake || snake.gameOver) return 0;
    if (!across(direction, this.plannedMotion(snake)) || this._waiting.length >= 2) return 0;
    this._waiting.push(direction);
    return this.poll(snake, at);
  }

  // Called with every state message the page takes (newer ticks only), with the
  // own snake as it stands in it: the next waiting turn once it shows the last.
  heard(snake, at) {
    const sent = this._sent;
    if (sent && snake && snake.dx === MOTION[sent.direction][0] && snake.dy === MOTION[sent.direction][1])
      this._sent = null;
    return this.poll(snake, at);
  }

  // Called with every frame, with the own snake as drawn: the next waiting turn
  // once the last one is shown or given up. It is checked again against the
  // motion as it stands, which a turn given up may have left as it was.
  poll(snake, at) {
    if (!snake || snake.gameOver) {
      this._waiting = [];
      this._sent = null;
      return 0;
    }
    if (this._sent && at - this._sent.at > this._giveUpMs) this._sent = null;
    let released = 0;
    while (!this._sent && this._waiting.length > 0) {
      const direction = this._waiting.shift();
      if (!across(direction, snake)) continue;
      this._sent = { direction, at };
      released = direction;
    }
    return released;
  }
}
