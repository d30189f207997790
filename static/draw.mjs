// Drawing one frame of the field on a canvas whose side is a whole number of
// cells: the items, every snake with its head looking where it goes, and, for the
// player's own snake, a white outline, an arrow ahead of the head and, for its
// first seconds, a ring and a "you" tag. The ground (board and items) is drawn
// once into a layer of its own and kept until the items change, so a frame costs
// a copy and a few snakes. Nothing here knows about messages or sockets.

export const COLORS = ['#4caf50', '#2196f3', '#ffc107', '#e91e63', '#9c27b0', '#00bcd4'];
const BOARD = '#0c0d10';
const BOARD_ALT = '#101217';
const OBSTACLE = '#5d626e';
const OBSTACLE_TOP = '#7b8190';
const FOOD = '#ff5722';
const OVER_ALPHA = 0.38;

function roundRect(ctx, x, y, w, h, r) {
  ctx.beginPath();
  ctx.roundRect(x, y, w, h, r);
  ctx.fill();
}

function neighbours(a, b) { return Math.abs(a.x - b.x) + Math.abs(a.y - b.y) === 1; }

function drawBoard(ctx, size, cell) {
  ctx.fillStyle = BOARD;
  ctx.fillRect(0, 0, size * cell, size * cell);
  ctx.fillStyle = BOARD_ALT;
  for (let y = 0; y < size; y++)
    for (let x = (y & 1); x < size; x += 2) ctx.fillRect(x * cell, y * cell, cell, cell);
}

function drawItems(ctx, items, size, cell) {
  for (const [i, type] of items) {
    const x = (i % size) * cell, y = Math.floor(i / size) * cell;
    if (type === 1) {
      ctx.fillStyle = OBSTACLE;
      roundRect(ctx, x + 1, y + 1, cell - 2, cell - 2, cell * 0.18);
      ctx.fillStyle = OBSTACLE_TOP;
      roundRect(ctx, x + 1, y + 1, cell - 2, cell * 0.3, cell * 0.18);
    } else if (type === 2) {
      ctx.save();
      ctx.shadowColor = FOOD;
      ctx.shadowBlur = cell * 0.6;
      ctx.fillStyle = FOOD;
      ctx.beginPath();
      ctx.arc(x + cell / 2, y + cell / 2, cell * 0.32, 0, Math.PI * 2);
      ctx.fill();
      ctx.restore();
      ctx.fillStyle = 'rgba(255,255,255,0.55)';
      ctx.beginPath();
      ctx.arc(x + cell * 0.4, y + cell * 0.4, cell * 0.08, 0, Math.PI * 2);
      ctx.fill();
    }
  }
}

// The body as one shape of rounded cells joined by bridges (one shape, so that a
// see-through snake has no darker overlaps), grown by `grow` pixels on every side
// (the outline of the own snake is the same shape, grown).
function drawBody(ctx, tail, cell, grow) {
  const pad = cell * 0.1 - grow;
  const path = new Path2D();
  for (let i = 0; i < tail.length; i++) {
    const c = tail[i];
    const inset = i === 0 ? pad * 0.5 : pad;
    path.roundRect(c.x * cell + inset, c.y * cell + inset, cell - 2 * inset, cell - 2 * inset, cell * 0.28);
    const n = tail[i + 1];
    if (n && neighbours(c, n)) {
      const x0 = Math.min(c.x, n.x), y0 = Math.min(c.y, n.y);
      if (c.y === n.y) path.rect(x0 * cell + cell / 2, y0 * cell + pad, cell, cell - 2 * pad);
      else path.rect(x0 * cell + pad, y0 * cell + cell / 2, cell - 2 * pad, cell);
    }
  }
  ctx.fill(path);
}

function drawEyes(ctx, p, cell) {
  const cx = (p.x + 0.5) * cell, cy = (p.y + 0.5) * cell;
  const fx = p.dx, fy = p.dy;          // forward
  const sx = -fy, sy = fx;             // sideways
  for (const side of [-1, 1]) {
    const ex = cx + (fx * 0.16 + sx * side * 0.22) * cell;
    const ey = cy + (fy * 0.16 + sy * side * 0.22) * cell;
    if (p.gameOver) {
      const r = cell * 0.09;
      ctx.strokeStyle = '#1a1a1a';
      ctx.lineWidth = Math.max(1, cell * 0.07);
      ctx.beginPath();
      ctx.moveTo(ex - r, ey - r); ctx.lineTo(ex + r, ey + r);
      ctx.moveTo(ex + r, ey - r); ctx.lineTo(ex - r, ey + r);
      ctx.stroke();
      continue;
    }
    ctx.fillStyle = '#ffffff';
    ctx.beginPath();
    ctx.arc(ex, ey, cell * 0.12, 0, Math.PI * 2);
    ctx.fill();
    ctx.fillStyle = '#111318';
    ctx.beginPath();
    ctx.arc(ex + fx * cell * 0.05, ey + fy * cell * 0.05, cell * 0.06, 0, Math.PI * 2);
    ctx.fill();
  }
}

function drawSnake(ctx, p, cell, isMe) {
  const color = COLORS[p.color] || '#ffffff';
  ctx.save();
  if (p.gameOver) ctx.globalAlpha = OVER_ALPHA;
  if (isMe) {
    if (!p.gameOver) {  // a soft halo in the snake's colour, then the white outline
      ctx.globalAlpha = 0.22;
      ctx.fillStyle = color;
      drawBody(ctx, p.tail, cell, cell * 0.3);
      ctx.globalAlpha = 1;
    }
    ctx.fillStyle = '#ffffff';
    drawBody(ctx, p.tail, cell, Math.max(1.5, cell * 0.1));
  }
  ctx.fillStyle = color;
  drawBody(ctx, p.tail, cell, 0);
  drawEyes(ctx, p, cell);
  ctx.restore();
}

// An arrow one cell ahead of the own head, in the direction of motion (across an
// edge when the snake is about to wrap), and a ring spreading from the head at
// `ring` (0 to 1) of its pulse, or none.
function drawMarker(ctx, p, size, cell, ring) {
  const cx = (p.x + 0.5) * cell, cy = (p.y + 0.5) * cell;
  ctx.save();
  if (ring !== null) {
    ctx.strokeStyle = `rgba(255,255,255,${0.6 * (1 - ring)})`;
    ctx.lineWidth = Math.max(1.5, cell * 0.09);
    ctx.beginPath();
    ctx.arc(cx, cy, cell * (0.6 + 1.4 * ring), 0, Math.PI * 2);
    ctx.stroke();
  }

  const ax = ((p.x + p.dx + size) % size + 0.5) * cell, ay = ((p.y + p.dy + size) % size + 0.5) * cell;
  const fx = p.dx, fy = p.dy, sx = -fy, sy = fx;
  const a = cell * 0.42, b = cell * 0.36;  // the arrow's half length and half width
  ctx.fillStyle = 'rgba(255,255,255,0.9)';
  ctx.beginPath();
  ctx.moveTo(ax + fx * a, ay + fy * a);
  ctx.lineTo(ax - fx * a * 0.6 + sx * b, ay - fy * a * 0.6 + sy * b);
  ctx.lineTo(ax - fx * a * 0.15, ay - fy * a * 0.15);
  ctx.lineTo(ax - fx * a * 0.6 - sx * b, ay - fy * a * 0.6 - sy * b);
  ctx.closePath();
  ctx.fill();
  ctx.restore();
}

// A "you" tag beside the head, off its line of motion (above or below a snake
// going sideways, to the right or left of one going up or down), inside the board.
function drawYouTag(ctx, p, size, cell) {
  ctx.save();
  ctx.font = `600 ${Math.round(cell * 0.8)}px system-ui, sans-serif`;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  const w = ctx.measureText('you').width + cell * 0.7, h = cell * 1.1;
  let cx = (p.x + 0.5) * cell, cy = (p.y + 0.5) * cell;
  if (p.dx !== 0) cy += (p.y > 1 ? -1.2 : 1.2) * cell;
  else cx += (p.x < size - 3 ? 1 : -1) * (w / 2 + cell * 0.7);
  cx = Math.min(Math.max(cx, w / 2 + 2), size * cell - w / 2 - 2);
  ctx.fillStyle = 'rgba(255,255,255,0.92)';
  roundRect(ctx, cx - w / 2, cy - h / 2, w, h, h / 2);
  ctx.fillStyle = '#111318';
  ctx.fillText('you', cx, cy + 1);
  ctx.restore();
}

// The board and its items, drawn again only when they change.
class Ground {
  constructor() { this._canvas = null; this._key = null; }

  get(size, cell, items, key) {
    const side = size * cell;
    if (!this._canvas) this._canvas = document.createElement('canvas');
    if (this._key !== key || this._canvas.width !== side) {
      this._canvas.width = this._canvas.height = side;
      const ctx = this._canvas.getContext('2d');
      drawBoard(ctx, size, cell);
      drawItems(ctx, items, size, cell);
      this._key = key;
    }
    return this._canvas;
  }
}
const ground = new Ground();

// view: { size, items: Map index → type, itemsKey (changes whenever the items
// do), players, meId, intro: how far into its first seconds the own snake is
// (0 to 1), or null after them }
export function drawField(ctx, view) {
  const cell = ctx.canvas.width / view.size;
  ctx.drawImage(ground.get(view.size, cell, view.items, view.itemsKey), 0, 0);
  const me = view.players.find((p) => p.id === view.meId);
  // The over snakes below the live ones, the own snake on top.
  const others = view.players.filter((p) => p !== me);
  const order = [...others.filter((p) => p.gameOver), ...others.filter((p) => !p.gameOver)];
  if (me) order.push(me);
  for (const p of order) drawSnake(ctx, p, cell, p === me);
  if (me && !me.gameOver) {
    const intro = view.intro;
    drawMarker(ctx, me, view.size, cell, intro === null ? null : (intro * 2.5) % 1);
    if (intro !== null) drawYouTag(ctx, me, view.size, cell);
  }
}
