// A small static server for build/web on 127.0.0.1, on a free port. Tests
// can make it answer one file with a status or with other bytes, to see
// the page cope with a missing or damaged download.
"use strict";
const http = require("node:http");
const fs = require("node:fs");
const path = require("node:path");

const types = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
               ".json": "application/json", ".data": "application/octet-stream"};

function startServer(dir) {
  const overrides = new Map();  // "/file" -> {status} or {body}
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let name = decodeURIComponent(url.pathname);
    if (name === "/") name = "/index.html";
    const o = overrides.get(name);
    if (o && o.status) { res.writeHead(o.status); res.end(); return; }
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404); res.end(); return; }
      if (o && o.body) body = o.body(body);
      res.writeHead(200, {"Content-Type": types[path.extname(file)] || "application/octet-stream",
                          "Content-Length": body.length, "Cache-Control": "no-cache"});
      res.end(body);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({url: `http://127.0.0.1:${server.address().port}/`, overrides,
               close: () => new Promise((r) => server.close(r))});
    });
  });
}

module.exports = {startServer};
