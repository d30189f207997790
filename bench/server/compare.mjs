// run_load.sh's comparison of two builds: reads the figure lines of the runs of one
// size and scheduling (load.mjs's, each with its build's label, A or B) and prints
// one line with each build's median of every figure below and the ratio A/B.
//   node compare.mjs LINES_FILE
import fs from 'node:fs';

const KEYS = ['turnToMessageP50ms', 'turnToMessageP99ms', 'bulkTurnToMessageP99ms', 'tickLatenessP99ms',
  'failedConnections', 'droppedClients', 'joinsPerSecond', 'rssPerConnectionKB', 'messagesPerSecond'];
const runs = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((l) => l.startsWith('{'))
  .map((l) => JSON.parse(l));
const median = (values) => {
  const v = values.filter((x) => typeof x === 'number' && !Number.isNaN(x)).sort((a, b) => a - b);
  if (!v.length) return null;
  const mid = Math.floor(v.length / 2);
  return +(v.length % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2).toFixed(3);
};
const of = (label) => runs.filter((r) => r.build === label);
const medians = (label) => Object.fromEntries(KEYS.map((k) => [k, median(of(label).map((r) => r[k]))]));
const a = medians('A'), b = medians('B');
const ratio = Object.fromEntries(KEYS.map((k) => [k, a[k] !== null && b[k] ? +(a[k] / b[k]).toFixed(3) : null]));
console.log(JSON.stringify({
  compare: true,
  players: runs[0]?.players,
  scheduling: runs[0]?.scheduling,
  runsEach: { A: of('A').length, B: of('B').length },
  A: of('A')[0]?.buildPath,
  B: of('B')[0]?.buildPath,
  // every A run's and every B run's p99 turn-to-message, in the order they ran
  turnToMessageP99msRuns: { A: of('A').map((r) => r.turnToMessageP99ms), B: of('B').map((r) => r.turnToMessageP99ms) },
  medianA: a,
  medianB: b,
  ratioAtoB: ratio,
}));
