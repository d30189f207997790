// The load benchmark's driver: starts `workers` load_worker.mjs processes against a
// running server (pid and port given), samples the server's resident memory before
// the players join and while they are held, asks the server for its tick lateness
// (SIGUSR1, the stats build), and prints the figures.
//
// One percent of the players (at least 20) are held by one more, lightly loaded
// "probe" process: they play like the others, but their turn-to-message times are
// not inflated by a generator process that is itself busy with a thousand sockets.
// The busy workers' own figures are printed too (bulkTurnToMessage*). Those workers
// run under SCHED_IDLE, so that they take from the server only the CPU it leaves
// (unless they are pinned to other cores than the server's);
// the probe runs at real-time priority where that is allowed, so that the moment a
// message arrives is the moment it is timed.
//
// With churn (CHURN unset or 1) the players join during the arrival (PLAYERS * 2
// ms), turn from the start, and join again whenever their snake or room is over;
// the figures cover the arrival (arrival*) and the active phase after it, and the
// headline turn-to-message figures take both. With CHURN=0 they stay idle for 6 s
// after the arrival, and only the active phase is timed.
//   node load.mjs PORT SERVER_PID PLAYERS WORKERS [activeSeconds]
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [port, pid, players, workers, activeS = '30'] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const churn = (process.env.CHURN ?? '1') !== '0';
const count = Number(players), nWorkers = Number(workers);
const rampMs = Math.max(5000, count * 2), idleMs = churn ? 0 : 6000, activeMs = Number(activeS) * 1000;

const rssKiB = () => {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
};
// The server's network threads (its main thread runs the first loop) and tick threads.
const serverThreads = () => {
  const tasks = fs.readdirSync(`/proc/${pid}/task`);
  const named = (name) => tasks.filter((t) => fs.readFileSync(`/proc/${pid}/task/${t}/comm`, 'utf8').trim() === name);
  return { network: 1 + named('wendle-net').length, tick: named('wendle-tick').length };
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const statsLine = async (logFile) => {
  const before = fs.readFileSync(logFile, 'utf8').length;
  process.kill(Number(pid), 'SIGUSR1');
  for (let i = 0; i < 50; i++) {
    await sleep(20);
    const text = fs.readFileSync(logFile, 'utf8').slice(before);
    // Every "...stats:" line the signal printed (an older build may print more than one).
    const lines = [...text.matchAll(/^\w*stats: (.*)$/gm)];
    if (lines.length && text.endsWith('\n'))
      return Object.fromEntries(lines.flatMap((m) => m[1].split(' ').map((kv) => kv.split('='))));
  }
  return {};
};
const logFile = process.env.SERVER_LOG;

const loadBefore = os.loadavg()[0];
await statsLine(logFile);  // resets the lateness figures: the arrival counts
const rss0 = rssKiB();
const t0 = Date.now();
const results = [];
const held = [];
const procs = [];
const probeRealTime = spawnSync('chrt', ['-f', '1', 'true']).status === 0;
// Pinned apart from the server (run_load.sh on 8 cores or more), the busy workers
// take nothing from it and run as ordinary processes: under SCHED_IDLE the other
// jobs of a shared machine could starve them.
const pinnedApart = (process.env.PINNING ?? 'none') !== 'none';
const bulkCommand = pinnedApart ? ['node'] : ['chrt', '-i', '0', 'node'];
const command = (probe) => (probe ? (probeRealTime ? ['chrt', '-f', '1', 'node'] : ['node']) : bulkCommand);
const probes = Math.min(count, Math.max(20, Math.round(count / 100)));
const bulk = count - probes;
for (let w = 0; w <= nWorkers; w++) {
  const probe = w === nWorkers;
  const share = probe ? probes : Math.floor(bulk / nWorkers) + (w < bulk % nWorkers ? 1 : 0);
  const [program, ...args] = command(probe);
  const child = spawn(program, [...args, path.join(here, 'load_worker.mjs'),
    JSON.stringify({ port: Number(port), count: share, rampMs, idleMs: 6000, activeMs, probe, churn })],
  { stdio: ['ignore', 'pipe', 'inherit'] });
  let buf = '';
  child.stdout.on('data', (d) => {
    buf += d;
    let nl;
    while ((nl = buf.indexOf('\n')) >= 0) {
      const line = JSON.parse(buf.slice(0, nl));
      buf = buf.slice(nl + 1);
      (line.phase === 'idle' ? held : results).push(line);
    }
  });
  procs.push(new Promise((r) => child.on('exit', r)));
}

// When the workers count the connections they hold: half-way through the idle
// phase, or a second before the end under churn.
const heldAtMs = churn ? rampMs + activeMs - 1000 : rampMs + idleMs / 2;
await sleep(rampMs - (Date.now() - t0));
const arrivalStats = await statsLine(logFile);
if (!churn) await statsLine(logFile);  // the idle phase is not timed
await sleep(heldAtMs - (Date.now() - t0));
// Every worker's count: a worker starved of CPU (they run under SCHED_IDLE) may be
// late with it, and without it the figures per connection would be wrong.
for (let i = 0; i < 500 && held.length < nWorkers + 1; i++) await sleep(20);
const rssHeld = rssKiB();
const connectedHeld = held.length === nWorkers + 1 ? held.reduce((s, x) => s + x.connected, 0) : null;
await sleep(rampMs + idleMs + activeMs - 300 - (Date.now() - t0));
const stats = await statsLine(logFile);
const rssActive = rssKiB();
const loadAfter = os.loadavg()[0];
await Promise.all(procs);

const sorted = (rs, key) => rs.flatMap((r) => r[key]).sort((a, b) => a - b);
const pctOf = (all, q) => (all.length ? +all[Math.min(all.length - 1, Math.floor(q * all.length))].toFixed(2) : NaN);
const probeRs = results.filter((r) => r.probe), bulkRs = results.filter((r) => !r.probe);
const probeArrival = sorted(probeRs, 'arrival'), probeActive = sorted(probeRs, 'active');
const probeAll = [...probeArrival, ...probeActive].sort((a, b) => a - b);
const bulkAll = sorted(bulkRs, 'arrival').concat(sorted(bulkRs, 'active')).sort((a, b) => a - b);
const joinMs = sorted(results, 'joinMs');
const sum = (k) => results.reduce((s, r) => s + r[k], 0);
const serverKeys = ['joins', 'rooms_examined_per_join', 'join_hold_p50_ms', 'join_hold_p99_ms', 'join_hold_max_ms',
  'tick_hold_p99_ms', 'tick_hold_max_ms', 'handover_delay_p99_ms', 'handover_delay_max_ms', 'request_to_joined_p99_ms',
  'request_to_joined_max_ms'];
const figures = {
  // Which build ran (run_load.sh's comparison: A or B, and its path).
  build: process.env.BUILD_LABEL ?? 'A',
  buildPath: process.env.BUILD_PATH,
  players: count,
  churn,
  // The server's threads: ordinary, or real-time (WENDLE_REALTIME=1); which cores
  // the server and the clients were pinned to.
  scheduling: process.env.SCHEDULING ?? 'ordinary',
  pinning: process.env.PINNING ?? 'none',
  serverThreads: serverThreads(),
  loadAverage: `${loadBefore.toFixed(2)}..${loadAfter.toFixed(2)}`,
  connectionsHeld: connectedHeld,
  roomsAtEnd: Number(stats.rooms),
  joinsPerSecondArrival: Math.round(sum('arrivalJoins') / (rampMs / 1000)),
  joinsPerSecond: Math.round(sum('activeJoins') / (activeMs / 1000)),
  messagesPerSecond: Math.round(sum('messagesPerSecond')),
  turnsSeen: sum('seenTurns'),
  failedConnections: sum('failed'),
  droppedClients: sum('dropped'),
  turnToMessageP50ms: pctOf(churn ? probeAll : probeActive, 0.5),
  turnToMessageP99ms: pctOf(churn ? probeAll : probeActive, 0.99),
  arrivalP99ms: churn ? pctOf(probeArrival, 0.99) : undefined,
  activeP99ms: pctOf(probeActive, 0.99),
  probeSamples: churn ? probeAll.length : probeActive.length,
  probeRealTime,
  bulkTurnToMessageP50ms: pctOf(churn ? bulkAll : sorted(bulkRs, 'active'), 0.5),
  bulkTurnToMessageP99ms: pctOf(churn ? bulkAll : sorted(bulkRs, 'active'), 0.99),
  joinToFirstMessageP99ms: pctOf(joinMs, 0.99),
  probeLoopDelayP99ms: +Math.max(...probeRs.map((r) => r.loopDelayP99ms)).toFixed(2),
  bulkLoopDelayP99ms: +Math.max(...bulkRs.map((r) => r.loopDelayP99ms)).toFixed(2),
  tickLatenessP50ms: Number(stats.lateness_p50_ms),
  tickLatenessP99ms: Math.max(Number(stats.lateness_p99_ms), churn ? Number(arrivalStats.lateness_p99_ms) : 0),
  arrivalTickLatenessP99ms: churn ? Number(arrivalStats.lateness_p99_ms) : undefined,
  ticksInActivePhase: Number(stats.ticks),
  rssBeforeMiB: +(rss0 / 1024).toFixed(1),
  rssHeldMiB: +(rssHeld / 1024).toFixed(1),
  rssActiveMiB: +(rssActive / 1024).toFixed(1),
  // null when a worker's count did not come
  rssPerConnectionKB: connectedHeld ? +(((rssHeld - rss0) * 1024) / connectedHeld / 1000).toFixed(2) : null,
  rssTotalPerConnectionKB: connectedHeld ? +((rssHeld * 1024) / connectedHeld / 1000).toFixed(2) : null,
  // The server's own figures (stats build), for the arrival and for the rest.
  server: Object.fromEntries(Object.entries(churn ? { arrival: arrivalStats, active: stats } : { active: stats })
    .map(([phase, st]) => [phase, Object.fromEntries(serverKeys.map((k) => [k, Number(st[k])]))])),
};
console.log(JSON.stringify(figures));
