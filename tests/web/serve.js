// A static file server on loopback for browser tests: the page's folder at /, the repository's
// tests/ at /tests/. Binary files go out as they are; nothing is cached.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png',
  '.script': 'text/plain', '.txt': 'text/plain' };

function serve(roots, { cors = false, onRequest = null } = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (onRequest && req.method === 'GET') onRequest(url.pathname);
    let file = null;
    for (const [prefix, dir] of roots) {
      if (!url.pathname.startsWith(prefix)) continue;
      const rel = decodeURIComponent(url.pathname.slice(prefix.length)) || 'index.html';
      const p = path.resolve(dir, rel);
      if (!p.startsWith(path.resolve(dir))) break;
      if (fs.existsSync(p) && fs.statSync(p).isFile()) { file = p; break; }
    }
    const headers = { 'Cache-Control': 'no-store' };
    if (cors) headers['Access-Control-Allow-Origin'] = '*';
    if (!file) { res.writeHead(404, headers); res.end('not found'); return; }
    headers['Content-Type'] = types[path.extname(file)] || 'application/octet-stream';
    res.writeHead(200, headers);
    if (req.method === 'HEAD') { res.end(); return; }
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve };
