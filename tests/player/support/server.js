// A static file server over one folder, for opening the player over http.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.xml': 'application/octet-stream', '.png': 'image/png', '.jpg': 'image/jpeg', '.mp3': 'audio/mpeg',
};

// `requests` lists every URL asked for, query included. `delay(url)` may
// hold an answer back for that many milliseconds (a slow network).
function serve(root, options) {
  const requests = [];
  const delay = (options && options.delay) || (() => 0);
  const server = http.createServer((req, res) => setTimeout(() => answer(req, res), delay(req.url)));
  function answer(req, res) {
    requests.push(req.url);
    const url = new URL(req.url, 'http://localhost');
    const file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      res.end(body);
    });
  }
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: 'http://127.0.0.1:' + server.address().port + '/',
      requests,
      close: () => new Promise((r) => server.close(r)),
    }));
  });
}

module.exports = { serve };
