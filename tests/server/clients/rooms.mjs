// Joins `count` players one after another (each waits for its first state message)
// and prints { rooms: [roomId of each], players: [playerId of each] }.
//   node rooms.mjs PORT COUNT [PATH]
import WebSocket from 'ws';

const [port, count, path = '/ws'] = [process.argv[2], Number(process.argv[3]), process.argv[4]];
const rooms = [], players = [], sockets = [];
setTimeout(() => { console.log(JSON.stringify({ error: 'timed out', rooms })); process.exit(1); }, 20000).unref();

function join() {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(`ws://127.0.0.1:${port}${path}`);
    sockets.push(ws);
    ws.once('message', (data) => {
      const state = JSON.parse(data.toString());
      rooms.push(state.room.id);
      players.push(state.playerId);
      resolve();
    });
    ws.once('error', reject);
  });
}
for (let i = 0; i < count; i++) await join();
console.log(JSON.stringify({ rooms, players }));
for (const ws of sockets) ws.terminate();
process.exit(0);
