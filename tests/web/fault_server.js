// The page's folder served with the faults of a bad network or a bad server,
// on top of page_server.js's (missing, short, garbage), which it passes on:
//   stall          half the file's bytes with its full length, then nothing
//   stall-headers  nothing at all, not even the headers
//   reset          half the file's bytes, then the connection reset
//   gzip-encoding  the file (a .gz) sent with Content-Encoding: gzip
//   {body}         other content in the file's place (a Buffer or a string)
// close() ends the connections it holds open.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const pageServer = require('./page_server.js');

const ownKinds = new Set(['stall', 'stall-headers', 'reset', 'gzip-encoding']);

async function serve(folder, faults = {}) {
  const passed = Object.fromEntries(
      Object.entries(faults).filter(([, kind]) => typeof kind === 'string' && !ownKinds.has(kind)));
  const inner = await pageServer.serve(folder, passed);
  const sockets = new Set();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname.slice(1)) || 'index.html';
    const fault = faults[name];
    if (fault && typeof fault === 'object') {
      response.writeHead(200, {'Content-Type': name.endsWith('.json') ? 'application/json' : 'text/plain'});
      response.end(fault.body);
      return;
    }
    if (!ownKinds.has(fault)) {
      const forward = http.request({port: inner.address().port, host: '127.0.0.1', path: request.url,
                                    method: request.method, headers: request.headers}, (answer) => {
        response.writeHead(answer.statusCode, answer.headers);
        answer.pipe(response);
      });
      forward.on('error', () => response.destroy());
      request.pipe(forward);
      return;
    }
    if (fault === 'stall-headers') return;
    const bytes = fs.readFileSync(path.join(folder, name));
    if (fault === 'gzip-encoding') {
      response.writeHead(200, {'Content-Type': 'application/octet-stream', 'Content-Encoding': 'gzip'});
      response.end(bytes);
      return;
    }
    response.writeHead(200, {'Content-Type': 'application/octet-stream', 'Content-Length': bytes.length});
    response.write(bytes.subarray(0, bytes.length >> 1), () => {
      if (fault === 'reset') setTimeout(() => request.socket.resetAndDestroy(), 50);
    });
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  const close = server.close.bind(server);
  server.close = () => {
    for (const socket of sockets) socket.destroy();
    close();
    inner.close();
  };
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = {serve};
