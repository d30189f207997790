// The browser client (static/) as players see it, in headless Chromium against
// real servers over real WebSockets; one browser, one server per scenario:
//   share:  two pages share a room; a key on one page turns the snake on the other.
//   motion: between two messages the snakes step on their own, where the server has them.
//   over:   a lone snake ends; the page says the room is over without "isClosed",
//           and "Play again" joins a new room without reloading.
//   touch:  a phone: a swipe and a tap turn the snake; an L-shaped stroke makes two turns.
//   lost:   the server stops answering, then dies: the page says so and the board stops.
// Prints one JSON line: { share: {...}, motion: {...}, ... }, each with `error` and
// `pageErrors`; screenshots go to SHOTDIR/browser-client-<scenario>.png.
//   node browser.mjs '{"shots":"DIR","share":{"port":1},"motion":{"port":2},...,"lost":{"port":5,"pid":123}}'
import { chromium } from 'playwright-core';
import path from 'node:path';

const opt = JSON.parse(process.argv[2]);
const COLORS = ['#4caf50', '#2196f3', '#ffc107', '#e91e63', '#9c27b0', '#00bcd4'];
const UP = 1, RIGHT = 2, DOWN = 3, LEFT = 4;
const MOTION = { [UP]: [0, -1], [RIGHT]: [1, 0], [DOWN]: [0, 1], [LEFT]: [-1, 0] };
const WAIT = { timeout: 20000 };  // generous: a busy machine can take seconds to open a page
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const shot = (name) => path.join(opt.shots, `browser-client-${name}.png`);

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-renderer-backgrounding',
    '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows'],
});

// A page of the client with every state message it receives recorded from the
// WebSocket itself (the truth the page is judged against) and its errors kept.
async function openPage(context, port, result) {
  const t0 = Date.now();
  const page = await context.newPage();
  // How long opening the page took, step by step (on a busy machine, seconds).
  (result.marks ??= []).push(['newPage', Date.now() - t0]);
  page.on('pageerror', (e) => result.pageErrors.push(String(e.message || e)));
  page.received = [];  // { at: Date.now(), message }
  page.sockets = [];
  page.on('websocket', (ws) => {
    page.sockets.push(ws);
    ws.on('framereceived', (f) => page.received.push({ at: Date.now(), message: JSON.parse(f.payload) }));
  });
  await page.goto(`http://127.0.0.1:${port}/`);
  result.marks.push(['goto', Date.now() - t0]);
  await page.waitForFunction(() => window.wendle.phase === 'playing', null, WAIT);
  result.marks.push(['playing', Date.now() - t0]);
  return page;
}

const own = (page) => page.evaluate(() => {
  const d = window.wendle.drawn;
  return d && d.players.find((p) => p.id === window.wendle.state.playerId);
});

// Waits until the page's latest message shows the own snake (or `id`) moving (dx, dy).
function waitMotion(page, [dx, dy], id = null) {
  return page.waitForFunction(([id, dx, dy]) => {
    const st = window.wendle.state;
    const p = st && st.room.players.find((q) => q.id === (id || st.playerId));
    return p && p.dx === dx && p.dy === dy;
  }, [id, dx, dy], WAIT);
}

async function scenario(body) {
  const result = { error: null, pageErrors: [] };
  const started = Date.now();
  const context = await browser.newContext(body.contextOptions || {});
  try {
    await body(context, result);
  } catch (e) {
    result.error = String(e && e.stack || e);
  } finally {
    await context.close();
    result.ms = Date.now() - started;
  }
  return result;
}

async function share(context, result) {
  const a = await openPage(context, opt.share.port, result);
  const b = await openPage(context, opt.share.port, result);
  const two = () => window.wendle.state.room.players.length === 2;
  await a.waitForFunction(two, null, WAIT);
  await b.waitForFunction(two, null, WAIT);
  const sa = await a.evaluate(() => window.wendle.state);
  const sb = await b.evaluate(() => window.wendle.state);
  result.sameRoom = sa.room.id === sb.room.id;

  // A turns across its motion with a key; B's messages and drawing show A going that way.
  const meA = sa.room.players.find((p) => p.id === sa.playerId);
  const key = meA.dx !== 0 ? 'ArrowUp' : 'ArrowRight';
  const want = meA.dx !== 0 ? [0, -1] : [1, 0];
  await a.bringToFront();
  await a.keyboard.press(key);
  await waitMotion(b, want, sa.playerId);
  result.turnSeen = true;
  await b.waitForFunction(([id, dx, dy]) => {
    const p = window.wendle.drawn.players.find((q) => q.id === id);
    return p.dx === dx && p.dy === dy;
  }, [sa.playerId, ...want], WAIT);

  // The pixel at the centre of A's head as B drew it has A's colour, once B's own
  // "you" tag and ring, which may lie over A's head, are gone.
  await b.waitForFunction(() => !window.wendle.drawn.intro, null, WAIT);
  result.headPixel = await b.evaluate((id) => {
    const d = window.wendle.drawn;
    const p = d.players.find((q) => q.id === id);
    const cv = document.getElementById('field');
    const cell = cv.width / window.wendle.state.room.size;
    const px = cv.getContext('2d').getImageData(Math.floor((p.x + 0.5) * cell), Math.floor((p.y + 0.5) * cell), 1, 1)
      .data;
    return { hex: '#' + [px[0], px[1], px[2]].map((v) => v.toString(16).padStart(2, '0')).join(''), color: p.color,
             gameOver: p.gameOver };
  }, sa.playerId);
  result.pixelMatches = result.headPixel.gameOver || result.headPixel.hex === COLORS[result.headPixel.color];
  await b.screenshot({ path: path.join(opt.shots, 'browser-client.png') });
}

// Where the server had the head at server time t, known afterwards from the next
// message `next` of a snake that went straight: it stepped at next.updatedAt,
// and every `speed` before that.
function trueHead(next, t, size) {
  const stepsAfter = next.updatedAt > t ? Math.floor((next.updatedAt - t) / next.speed) + 1 : 0;
  return [(next.x - stepsAfter * next.dx + 64 * size) % size, (next.y - stepsAfter * next.dy + 64 * size) % size];
}

function nearStep(next, t, slack) {
  const k = Math.round((next.updatedAt - t) / next.speed);
  return Math.abs(next.updatedAt - k * next.speed - t) <= slack;
}

async function motion(context, result) {
  const page = await openPage(context, opt.motion.port, result);
  const first = (await page.evaluate(() => window.wendle.state)).now;
  await page.evaluate(() => { window.wendle.trace = []; });
  // At least two whole intervals of about a second between messages, and frames
  // enough to judge (a busy machine draws fewer: then it watches longer).
  await page.waitForFunction((first) => {
    const t = window.wendle.trace;
    const messages = new Set(t.filter((f) => f.messageNow > first).map((f) => f.messageNow)).size;
    return messages >= 3 && (t.length >= 60 || messages >= 7);
  }, first, { timeout: 15000 });
  await page.screenshot({ path: shot('motion') });
  const { trace, id, size } = await page.evaluate(() => {
    const w = window.wendle;
    return { trace: w.trace.splice(0), id: w.state.playerId, size: w.state.room.size };
  });
  const messages = page.received.map((r) => r.message).sort((x, y) => x.now - y.now);
  const mine = (m) => m.room.players.find((p) => p.id === id);
  const turned = messages.some((m) => mine(m).dx !== mine(messages[0]).dx || mine(m).dy !== mine(messages[0]).dy);
  result.messages = messages.length;
  result.frames = trace.length;

  // Every frame whose tick has a later message is judged against the server's own
  // positions; within 60 ms of a step the clock estimate may put it either side.
  const SLACK = 60;
  result.judged = 0;
  result.wrong = [];
  for (const f of trace) {
    const next = messages.find((m) => m.now > f.serverTime);
    if (!next || turned) continue;
    const want = trueHead(mine(next), f.serverTime, size);
    const got = f.heads[id];
    result.judged++;
    if ((got[0] !== want[0] || got[1] !== want[1]) && !nearStep(mine(next), f.serverTime, SLACK))
      result.wrong.push({ serverTime: f.serverTime, got, want });
  }
  result.wrong = result.wrong.slice(0, 5);

  // Between two messages the head visits one cell after another: the most distinct
  // cells drawn under one message, and the largest advance between two frames
  // less than a step apart.
  const byMessage = new Map();
  for (const f of trace) {
    if (!byMessage.has(f.messageNow)) byMessage.set(f.messageNow, new Set());
    byMessage.get(f.messageNow).add(f.heads[id].join(','));
  }
  result.cellsUnderOneMessage = Math.max(...[...byMessage.values()].map((s) => s.size));
  const me = mine(messages[0]);
  result.bigJumps = 0;
  for (let i = 1; i < trace.length; i++) {
    const [a, b] = [trace[i - 1], trace[i]];
    if (b.serverTime - a.serverTime >= me.speed) continue;  // a slow frame may see two steps
    const along = ((b.heads[id][0] - a.heads[id][0]) * me.dx + (b.heads[id][1] - a.heads[id][1]) * me.dy + size) % size;
    if (along > 1) result.bigJumps++;
  }
  result.speed = me.speed;
  result.turned = turned;
}

const KEY = { [UP]: 'ArrowUp', [RIGHT]: 'ArrowRight', [DOWN]: 'ArrowDown', [LEFT]: 'ArrowLeft' };
const reverse = (d) => ({ [UP]: DOWN, [DOWN]: UP, [LEFT]: RIGHT, [RIGHT]: LEFT })[d];

// Ends the own snake with the keys, as a player would. A snake of three cells
// cannot run into itself, and the server takes a turn only once the snake has
// stepped since the last one; so the snake is first led to a food (turning
// toward it when its column or row comes up), and then, four cells long, turned
// three times a step apart into its own last cell (the page sends each turn once
// the one before shows). Anything it runs into on the way ends it too.
async function endOwnSnake(page) {
  const deadline = Date.now() + 60000;
  const look = () => page.evaluate(() => {
    const w = window.wendle;
    const p = w.drawn && w.drawn.players.find((q) => q.id === w.state.playerId);
    return p && { ...p, size: w.state.room.size, food: w.state.room.items.filter((it) => it.t === 2).map((it) => it.i) };
  });
  const toward = (from, to, size, more, less) => ((to - from + size) % size <= size / 2 ? more : less);
  let p = await look();
  while (!p.gameOver && p.length < 4 && Date.now() < deadline) {
    const dist = (i) => Math.min((i % p.size - p.x + p.size) % p.size, (p.x - i % p.size + p.size) % p.size) +
                        Math.min((Math.floor(i / p.size) - p.y + p.size) % p.size, (p.y - Math.floor(i / p.size) + p.size) % p.size);
    const food = p.food.sort((a, b) => dist(a) - dist(b))[0];
    if (food !== undefined) {
      const [fx, fy] = [food % p.size, Math.floor(food / p.size)];
      if (p.dx !== 0 && p.x === fx && p.y !== fy) await page.keyboard.press(KEY[toward(p.y, fy, p.size, DOWN, UP)]);
      else if (p.dy !== 0 && p.y === fy && p.x !== fx) await page.keyboard.press(KEY[toward(p.x, fx, p.size, RIGHT, LEFT)]);
    }
    await sleep(10);
    p = await look();
  }
  // A turn of the way there may still wait for its step: a turn left waiting when
  // the snake ends is taken at the closing tick, which then writes to the page.
  await sleep(600);
  p = await look();
  for (let attempt = 0; attempt < 4 && !p.gameOver; attempt++) {
    const first = p.dx !== 0 ? UP : RIGHT;
    const back = reverse(p.dx !== 0 ? (p.dx > 0 ? RIGHT : LEFT) : (p.dy > 0 ? DOWN : UP));
    for (const d of [first, back, reverse(first)]) await page.keyboard.press(KEY[d]);
    try {
      await page.waitForFunction(() => {
        const st = window.wendle.state;
        return st.room.players.find((q) => q.id === st.playerId).gameOver;
      }, null, { timeout: 3000 });
      return;
    } catch { /* a turn came a step late: the loop did not close; try again */ }
    p = await look();
  }
  if (!p.gameOver) throw new Error(`the snake did not end: ${JSON.stringify(p)}`);
}

async function over(context, result) {
  const page = await openPage(context, opt.over.port, result);
  await page.evaluate(() => { window.samePage = true; });
  const before = await page.evaluate(() => window.wendle.state);
  await page.bringToFront();
  await endOwnSnake(page);
  await page.waitForFunction(() => window.wendle.phase === 'roomOver', null, WAIT);
  await sleep(300);  // the closing tick has long been and gone
  const seen = await page.evaluate(() => ({
    closed: window.wendle.closed, phase: window.wendle.phase, status: document.getElementById('status').textContent,
    card: document.getElementById('overlay').hidden ? null : document.getElementById('overlay-title').textContent,
  }));
  result.roomOverShown = seen.phase === 'roomOver' && seen.card === 'Room over';
  result.status = seen.status;
  result.isClosedArrived = seen.closed || page.received.some((r) => r.message.room.isClosed);
  await page.screenshot({ path: shot('room-over') });

  await page.locator('#overlay button.again').click();
  await page.waitForFunction((old) => {
    const w = window.wendle;
    return w.phase === 'playing' && w.state.playerId !== old;
  }, before.playerId, WAIT);
  const after = await page.evaluate(() => ({ state: window.wendle.state, samePage: window.samePage === true,
                                              connects: window.wendle.connects }));
  result.newRoom = after.state.room.id !== before.room.id;
  result.noReload = after.samePage && after.connects === 2;
  result.oldSocketClosed = page.sockets.length === 2 && page.sockets[0].isClosed();
  await sleep(400);
  await page.screenshot({ path: shot('play-again') });
}

// One quick finger stroke through the given points (CSS pixels).
async function stroke(cdp, points) {
  const touch = (type, p) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p[0], y: p[1] }] : [] });
  await touch('touchStart', points[0]);
  for (const p of points.slice(1)) await touch('touchMove', p);
  await touch('touchEnd', null);
}

// The first message over the page's WebSocket that `pred` accepts, as it arrived
// (the frames themselves, not what the page made of them); waits for it if needed.
async function waitMessage(page, pred) {
  const seen = page.received.find((r) => pred(r.message));
  if (seen) return seen.message;
  const frame = await page.sockets.at(-1).waitForEvent('framereceived',
    { predicate: (f) => pred(JSON.parse(f.payload)), timeout: WAIT.timeout });
  return JSON.parse(frame.payload);
}

const ownIn = (m) => m.room.players.find((q) => q.id === m.playerId);

async function touch(context, result) {
  const page = await openPage(context, opt.touch.port, result);
  const cdp = await context.newCDPSession(page);
  const box = await page.locator('#field').boundingBox();
  const mid = [box.x + box.width / 2, box.y + box.height / 2];
  result.coarseHelp = await page.evaluate(() => document.getElementById('help').textContent.includes('Swipe'));

  // A swipe across the motion.
  let p = await own(page);
  const swipe = p.dx !== 0 ? UP : RIGHT;
  await stroke(cdp, [mid, [mid[0] + 60 * MOTION[swipe][0], mid[1] + 60 * MOTION[swipe][1]]]);
  await waitMotion(page, MOTION[swipe]);
  result.swipeTurned = true;

  // A tap six cells to the side of the head, where the board goes on.
  p = await own(page);
  const cellPx = box.width / 32;
  let tap, at;
  if (p.dx !== 0) {
    tap = p.y + 6 < 32 ? DOWN : UP;
    at = [p.x + 0.5, p.y + 0.5 + (tap === DOWN ? 6 : -6)];
  } else {
    tap = p.x + 6 < 32 ? RIGHT : LEFT;
    at = [p.x + 0.5 + (tap === RIGHT ? 6 : -6), p.y + 0.5];
  }
  await page.touchscreen.tap(box.x + at[0] * cellPx, box.y + at[1] * cellPx);
  await waitMotion(page, MOTION[tap]);
  result.tapTurned = true;

  // An L-shaped stroke: a turn, then, in the same stroke, the turn back the other
  // way. Sent at once, the second would reverse the snake onto itself. It comes
  // while the tap's turn may still wait for its step, so up to three turns queue.
  p = await own(page);
  const [first, second] = p.dx !== 0 ? [UP, p.dx > 0 ? LEFT : RIGHT] : [RIGHT, p.dy > 0 ? UP : DOWN];
  const corner = [mid[0] + 40 * MOTION[first][0], mid[1] + 40 * MOTION[first][1]];
  const since = (await page.evaluate(() => window.wendle.state)).now;
  await stroke(cdp, [mid, corner, [corner[0] + 40 * MOTION[second][0], corner[1] + 40 * MOTION[second][1]]]);
  const going = ([dx, dy]) => (m) => m.now > since && ownIn(m).dx === dx && ownIn(m).dy === dy;
  const firstShown = await waitMessage(page, going(MOTION[first]));
  const secondShown = await waitMessage(page, going(MOTION[second]));
  // Reversed onto its neck, the snake would collide at its next step: the
  // server's first word of a step since the second turn says how it went.
  const after = await waitMessage(page, (m) => m.now >= secondShown.now && ownIn(m).updatedAt >= secondShown.now);
  result.lStrokeTurnedTwice = !ownIn(after).gameOver;
  // How far apart the server took the two turns, in steps (one when on time).
  result.lStrokeSteps = Math.round((ownIn(secondShown).updatedAt - ownIn(firstShown).updatedAt) / ownIn(after).speed);
  await page.screenshot({ path: shot('touch') });
}
touch.contextOptions = { hasTouch: true, isMobile: true, viewport: { width: 390, height: 760 }, deviceScaleFactor: 2 };

async function lost(context, result) {
  const page = await openPage(context, opt.lost.port, result);
  // A server that stops answering (as behind a dead network link, where nothing closes).
  process.kill(opt.lost.pid, 'SIGSTOP');
  await page.waitForFunction(() => window.wendle.phase === 'stalled', null, WAIT);
  const a = await own(page);
  await sleep(500);
  const b = await own(page);
  result.stalledFrozen = a.x === b.x && a.y === b.y;
  result.stalledText = await page.evaluate(() => document.getElementById('overlay-title').textContent);
  await page.screenshot({ path: shot('stalled') });

  // Then it dies, and its connections close.
  process.kill(opt.lost.pid, 'SIGKILL');
  await page.waitForFunction(() => window.wendle.phase === 'lost', null, WAIT);
  result.lostText = await page.evaluate(() => [document.getElementById('overlay-title').textContent,
    document.getElementById('status').textContent]);
  const c = await own(page);
  result.lostFrozen = c.x === b.x && c.y === b.y;
  await page.screenshot({ path: shot('lost') });

  // Reconnecting to a server that is gone says so.
  await page.locator('#overlay button.again').click();
  await page.waitForFunction(() => window.wendle.phase === 'unreachable', null, WAIT);
  result.reconnectRefused = true;
}

// Motion first, on its own (it judges frames, and a starved page draws few), then
// the others side by side (each has its own server and browser context).
const out = {};
if (opt.motion) out.motion = await scenario(motion);
await Promise.all(Object.entries({ share, over, touch, lost })
  .filter(([name]) => opt[name])
  .map(async ([name, body]) => { out[name] = await scenario(body); }));
await browser.close();
console.log(JSON.stringify(out));
