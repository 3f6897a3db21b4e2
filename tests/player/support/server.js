// A static file server over one folder, for opening the player over http.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.xml': 'application/octet-stream', '.png': 'image/png', '.jpg': 'image/jpeg', '.mp3': 'audio/mpeg',
};

// `requests` lists every URL asked for, query included. `held` lists the
// beginnings of URLs whose answers wait until `release(beginning)` (a slow
// network): the test says when they arrive, whatever the machine's speed.
function serve(root, options) {
  const requests = [];
  const held = new Set((options && options.held) || []);
  const isHeld = (url) => [...held].some((b) => url.startsWith(b));
  let waiting = [];
  const server = http.createServer((req, res) => {
    if (isHeld(req.url)) waiting.push([req, res]);
    else answer(req, res);
  });
  // Answers such URLs, now and from now on; every URL when not given.
  function release(beginning) {
    if (beginning === undefined) held.clear(); else held.delete(beginning);
    const due = waiting;
    waiting = [];
    for (const [req, res] of due) {
      if (isHeld(req.url)) waiting.push([req, res]);
      else answer(req, res);
    }
  }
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
      release,
      close: () => { release(); return new Promise((r) => server.close(r)); },
    }));
  });
}

module.exports = { serve };
