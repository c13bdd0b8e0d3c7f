// Where the tests find the builds: the page in build/web, the wasm lab in
// build/web/node, and a native lab from SWEETFALL_NATIVE_LAB or the first
// native build that has one.
"use strict";
const fs = require("node:fs");
const path = require("node:path");

const root = path.resolve(__dirname, "..", "..");
const webDir = path.join(root, "build", "web");
const levelsFile = path.join(root, "assets", "files", "level", "levels.json");

function nativeLab() {
  if (process.env.SWEETFALL_NATIVE_LAB) return process.env.SWEETFALL_NATIVE_LAB;
  for (const preset of ["asan", "release", "debug"]) {
    const p = path.join(root, "build", preset, "tools", "lab", "sweetfall-lab");
    if (fs.existsSync(p)) return p;
  }
  throw new Error("no native sweetfall-lab: build one or set SWEETFALL_NATIVE_LAB");
}

function webLab() {
  const p = path.join(webDir, "node", "sweetfall-lab.js");
  if (!fs.existsSync(p)) throw new Error("no " + p + ": run scripts/web.sh first");
  return p;
}

module.exports = {root, webDir, levelsFile, nativeLab, webLab};
