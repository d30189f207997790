// Asks for each target exactly as given (a raw request, so that "//host" or
// quotes reach the server unchanged), follows a redirect once as a browser would
// (the Location resolved by the WHATWG URL rules against the request's URL), and
// prints [{ status, location, body, landedHost, landedPath, landedStatus }] in order.
//   node follow.mjs PORT '["/target", ...]'
import net from 'node:net';

const port = Number(process.argv[2]);
const targets = JSON.parse(process.argv[3]);
const origin = `http://127.0.0.1:${port}`;
setTimeout(() => { console.log(JSON.stringify({ error: 'timed out' })); process.exit(1); }, 20000).unref();

function get(target) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => {
      socket.write(`GET ${target} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: close\r\n\r\n`, 'latin1');
    });
    const chunks = [];
    socket.on('data', (d) => chunks.push(d));
    socket.on('error', reject);
    socket.on('end', () => {
      const raw = Buffer.concat(chunks).toString('latin1');
      const headEnd = raw.indexOf('\r\n\r\n');
      const lines = raw.slice(0, headEnd).split('\r\n');
      const location = lines.find((l) => /^location:/i.test(l));
      resolve({
        status: Number(lines[0].split(' ')[1]),
        location: location === undefined ? null : location.slice(location.indexOf(':') + 1).trim(),
        body: raw.slice(headEnd + 4),
      });
    });
  });
}

const results = [];
for (const target of targets) {
  const first = await get(target);
  const result = { status: first.status, location: first.location, body: first.body };
  if (first.location !== null) {
    const landed = new URL(first.location, origin + target);
    result.landedHost = landed.host;
    result.landedPath = landed.pathname + landed.search;
    result.landedStatus = (await get(result.landedPath)).status;
  }
  results.push(result);
}
console.log(JSON.stringify(results));
process.exit(0);
