// A static file server for the built page on the loopback address (where
// a browser runs service workers without HTTPS), for the browser test and
// the first-frame benchmark. Serves the page's folder, and beside it
// minimal_canvas.html from this folder, the page it is measured against.
//
// Where the build wrote a Brotli or gzip copy beside a file and the
// browser takes that encoding, the copy goes out, as the page's own server
// sends it (frontends/web/page_server.py).
//
// servePage(folder) resolves to { server, url, log, offline, refused,
// workerBuild }: `log` lists what was asked, in order ({ name, bytes,
// encoding }, bytes as sent);
// with `offline` set the server answers nothing (the connection is cut)
// and notes each request in `refused`; with `workerBuild` set it serves
// the service worker as if from another build (its cache named so).
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};
// The build's compressed copies beside a file, the one preferred first.
const ENCODINGS = { br: '.br', gzip: '.gz' };

// The encodings an Accept-Encoding header takes (those without q=0).
function acceptedEncodings(header) {
  const taken = new Set();
  for (const item of (header || '').split(',')) {
    const [name, ...params] = item.trim().split(';');
    let q = 1;
    for (const param of params) {
      const [key, value] = param.trim().split('=');
      if (key === 'q') q = Number(value) || 0;
    }
    if (name && q > 0) taken.add(name.trim().toLowerCase());
  }
  return taken;
}

// The encoding of the copy of `file` to send, or null for the file itself.
function copyFor(file, acceptEncoding) {
  const taken = acceptedEncodings(acceptEncoding);
  for (const encoding of Object.keys(ENCODINGS)) {
    if (taken.has(encoding) && fs.existsSync(file + ENCODINGS[encoding])) return encoding;
  }
  return null;
}

const minimalPage = path.join(path.dirname(fileURLToPath(import.meta.url)), 'minimal_canvas.html');

export function servePage(folder) {
  const root = path.resolve(folder);
  const state = { log: [], offline: false, refused: [], workerBuild: null };
  state.server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (state.offline) {
      state.refused.push(name);
      req.socket.destroy();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file =
      name === '/minimal_canvas.html' ? minimalPage : path.join(root, path.normalize(name));
    if (file !== minimalPage && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    // The build's Brotli or gzip copy, as frontends/web/page_server.py
    // sends it, to a browser that takes it; the worker of another build is
    // made from the file itself.
    const rewritten = name === '/service_worker.js' && state.workerBuild;
    const encoding = rewritten ? null : copyFor(file, req.headers['accept-encoding']);
    fs.readFile(encoding ? file + ENCODINGS[encoding] : file, (err, data) => {
      if (err) {
        state.log.push({ name, bytes: 0 });
        res.writeHead(404).end();
        return;
      }
      if (rewritten) {
        data = Buffer.from(
          data.toString().replace(/'paint13-[0-9a-f]+'/, `'paint13-${state.workerBuild}'`),
        );
      }
      state.log.push({ name, bytes: data.length, encoding });
      const headers = {
        'content-type': TYPES[path.extname(file)] || 'application/octet-stream',
        'cache-control': 'no-store',
        vary: 'Accept-Encoding',
      };
      if (encoding) headers['content-encoding'] = encoding;
      res.writeHead(200, headers);
      res.end(data);
    });
  });
  return new Promise((resolve) =>
    state.server.listen(0, '127.0.0.1', () => {
      state.url = `http://127.0.0.1:${state.server.address().port}/`;
      resolve(state);
    }),
  );
}
