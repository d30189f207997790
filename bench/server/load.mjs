// The load benchmark's driver: starts `workers` load_worker.mjs processes against a
// running server (pid and port given), samples the server's resident memory before
// the players join and while they are idle, asks the server for its tick lateness
// (SIGUSR1, the stats build), and prints the figures.
//
// One percent of the players (at least 20) are held by one more, lightly loaded
// "probe" process: they play like the others, but their turn-to-message times are
// not inflated by a generator process that is itself busy with a thousand sockets.
// The busy workers' own figures are printed too (bulkTurnToMessage*). Those workers
// run under SCHED_IDLE, so that they take from the server only the CPU it leaves;
// the probe runs at real-time priority where that is allowed, so that the moment a
// message arrives is the moment it is timed.
//   node load.mjs PORT SERVER_PID PLAYERS WORKERS [activeSeconds]
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [port, pid, players, workers, activeS = '30'] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const count = Number(players), nWorkers = Number(workers);
const rampMs = Math.max(5000, count * 2), idleMs = 6000, activeMs = Number(activeS) * 1000;

const rssKiB = () => {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const statsLine = async (logFile) => {
  const before = fs.readFileSync(logFile, 'utf8').length;
  process.kill(Number(pid), 'SIGUSR1');
  for (let i = 0; i < 50; i++) {
    await sleep(20);
    const text = fs.readFileSync(logFile, 'utf8').slice(before);
    const m = /stats: (.*)/.exec(text);
    if (m) return Object.fromEntries(m[1].split(' ').map((kv) => kv.split('=')));
  }
  return {};
};
const logFile = process.env.SERVER_LOG;

const rss0 = rssKiB();
const results = [];
const idle = [];
const procs = [];
const probeRealTime = spawnSync('chrt', ['-f', '1', 'true']).status === 0;
const command = (probe) => (probe ? (probeRealTime ? ['chrt', '-f', '1', 'node'] : ['node']) : ['chrt', '-i', '0', 'node']);
const probes = Math.min(count, Math.max(20, Math.round(count / 100)));
const bulk = count - probes;
for (let w = 0; w <= nWorkers; w++) {
  const probe = w === nWorkers;
  const share = probe ? probes : Math.floor(bulk / nWorkers) + (w < bulk % nWorkers ? 1 : 0);
  const [program, ...args] = command(probe);
  const child = spawn(program, [...args, path.join(here, 'load_worker.mjs'),
    JSON.stringify({ port: Number(port), count: share, rampMs, idleMs, activeMs, probe })],
  { stdio: ['ignore', 'pipe', 'inherit'] });
  let buf = '';
  child.stdout.on('data', (d) => {
    buf += d;
    let nl;
    while ((nl = buf.indexOf('\n')) >= 0) {
      const line = JSON.parse(buf.slice(0, nl));
      buf = buf.slice(nl + 1);
      (line.phase === 'idle' ? idle : results).push(line);
    }
  });
  procs.push(new Promise((r) => child.on('exit', r)));
}

await sleep(rampMs + idleMs / 2 + 500);
for (let i = 0; i < 100 && idle.length < nWorkers + 1; i++) await sleep(20);  // every worker's idle count
const rssIdle = rssKiB();
const connectedIdle = idle.reduce((s, x) => s + x.connected, 0);
await statsLine(logFile);  // resets the lateness figures before the active phase
await sleep(idleMs / 2 - 500 + activeMs - 500);
const stats = await statsLine(logFile);
const rssActive = rssKiB();
await Promise.all(procs);

const sorted = (rs) => rs.flatMap((r) => r.samples).sort((a, b) => a - b);
const probeSamples = sorted(results.filter((r) => r.probe));
const bulkSamples = sorted(results.filter((r) => !r.probe));
const pctOf = (all, q) => all.length ? all[Math.min(all.length - 1, Math.floor(q * all.length))] : NaN;
const pct = (q) => pctOf(probeSamples, q);
const sum = (k) => results.reduce((s, r) => s + r[k], 0);
const figures = {
  players: count,
  connectedWhenIdle: connectedIdle,
  roomsAtEnd: Number(stats.rooms),
  messagesPerSecond: Math.round(sum('messagesPerSecond')),
  turnsPerSecond: Math.round(sum('turns') / (activeMs / 1000)),
  turnsSeen: sum('seenTurns'),
  rejoins: sum('rejoins'),
  failedConnections: sum('failed'),
  turnToMessageP50ms: +pct(0.5).toFixed(2),
  turnToMessageP99ms: +pct(0.99).toFixed(2),
  probeSamples: probeSamples.length,
  probeRealTime,
  bulkTurnToMessageP50ms: +pctOf(bulkSamples, 0.5).toFixed(2),
  bulkTurnToMessageP99ms: +pctOf(bulkSamples, 0.99).toFixed(2),
  probeLoopDelayP99ms: +Math.max(...results.filter((r) => r.probe).map((r) => r.loopDelayP99ms)).toFixed(2),
  bulkLoopDelayP99ms: +Math.max(...results.filter((r) => !r.probe).map((r) => r.loopDelayP99ms)).toFixed(2),
  tickLatenessP50ms: Number(stats.lateness_p50_ms),
  tickLatenessP99ms: Number(stats.lateness_p99_ms),
  ticksInActivePhase: Number(stats.ticks),
  rssBeforeMiB: +(rss0 / 1024).toFixed(1),
  rssIdleMiB: +(rssIdle / 1024).toFixed(1),
  rssActiveMiB: +(rssActive / 1024).toFixed(1),
  rssPerIdleConnectionKB: +(((rssIdle - rss0) * 1024) / Math.max(1, connectedIdle) / 1000).toFixed(2),
};
console.log(JSON.stringify(figures));
