// The browser build plays the same game: the lab compiled to wasm (run by
// node) gives the same state, hash by hash, after every action of a
// scripted play as the native lab.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const {execFileSync} = require("node:child_process");
const {nativeLab, webLab, levelsFile} = require("./web-paths");

// Levels with plain candies (1), blockers (25), collectibles (47) and belts
// and ghosts (66); the swaps are moves each board allows (on 25 the first is
// its lesson's, the only one its mask lets through).
const plays = [
  {level: 1, seed: 7, swaps: ["3,2,right", "0,1,down", "0,2,right", "0,1,right"]},
  {level: 25, seed: 3, swaps: ["1,3,down", "1,0,down", "0,0,down"]},
  {level: 47, seed: 11, swaps: ["0,5,right", "1,2,right", "1,6,right"]},
  {level: 66, seed: 2, swaps: ["0,3,right", "0,3,right", "0,3,down"]},
];

function play(command, prefix, p) {
  const args = [...prefix, "play", "--levels", levelsFile, "--level", String(p.level),
                "--seed", String(p.seed), "--trace"];
  for (const s of p.swaps) args.push("--swap", s);
  return JSON.parse(execFileSync(command, args, {encoding: "utf8", stdio: ["ignore", "pipe", "pipe"]}));
}

for (const p of plays) {
  test(`level ${p.level}, seed ${p.seed}: the wasm lab's states match the native lab's`, () => {
    const native = play(nativeLab(), [], p);
    const web = play(process.execPath, ["--no-experimental-fetch", webLab()], p);
    assert.ok(native.steps.length === p.swaps.length, "the native play made every action");
    assert.ok(native.score > 0, "the scripted swaps are moves that score");
    assert.deepStrictEqual(web.steps.map((s) => s.hash), native.steps.map((s) => s.hash));
    assert.deepStrictEqual(web, native);
  });
}
