// Two headless Chromium pages play in one room: each sees both snakes, and a turn
// made with a key on one page shows in the other page's drawing.
// Prints { sameRoom, bothSeen, turnSeen, pixelMatches, error }.
//   node browser.mjs PORT SCREENSHOT.png
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [port, shot] = [process.argv[2], process.argv[3]];
const out = { sameRoom: false, bothSeen: false, turnSeen: false, pixelMatches: false, error: null };
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wendle-chromium-'));
// A fresh profile folder each run (playwright passes it as --user-data-dir).
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const url = `http://127.0.0.1:${port}/`;
try {
  const a = await browser.newPage();
  await a.goto(url);
  await a.waitForFunction(() => window.wendle.state !== null, null, { timeout: 10000 });
  const b = await browser.newPage();
  await b.goto(url);
  const two = () => window.wendle.state && window.wendle.state.room.players.length === 2;
  await a.waitForFunction(two, null, { timeout: 10000 });
  await b.waitForFunction(two, null, { timeout: 10000 });
  const sa = await a.evaluate(() => window.wendle.state);
  const sb = await b.evaluate(() => window.wendle.state);
  out.sameRoom = sa.room.id === sb.room.id;
  out.bothSeen = true;

  // A turns across its motion with a key; B's drawing must show A going that way.
  const meA = sa.room.players.find((p) => p.id === sa.playerId);
  const key = meA.dx !== 0 ? 'ArrowUp' : 'ArrowRight';
  const want = meA.dx !== 0 ? [0, -1] : [1, 0];
  await a.bringToFront();
  await a.keyboard.press(key);
  await b.waitForFunction(([id, dx, dy]) => {
    const p = window.wendle.state.room.players.find((q) => q.id === id);
    return p && p.dx === dx && p.dy === dy;
  }, [sa.playerId, want[0], want[1]], { timeout: 10000 });
  out.turnSeen = true;

  // The pixel at A's head on B's canvas has A's colour.
  out.pixelMatches = await b.evaluate((id) => {
    const st = window.wendle.state;
    const p = st.room.players.find((q) => q.id === id);
    const cv = document.getElementById('field');
    const cell = cv.width / st.room.size;
    const px = cv.getContext('2d').getImageData(Math.floor((p.x + 0.5) * cell), Math.floor((p.y + 0.5) * cell), 1, 1).data;
    const hex = '#' + [px[0], px[1], px[2]].map((v) => v.toString(16).padStart(2, '0')).join('');
    const colors = ['#4caf50', '#2196f3', '#ffc107', '#e91e63', '#9c27b0', '#00bcd4'];
    return p.gameOver || hex === colors[p.color];
  }, sa.playerId);
  if (shot) await b.screenshot({ path: shot });
} catch (e) {
  out.error = String(e && e.message || e);
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(JSON.stringify(out));
