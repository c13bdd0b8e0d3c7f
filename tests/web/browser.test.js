// The game in headless Chromium, served from a local server: the pre-level
// dialog, Play, a move made by dragging pieces (with the mouse, then with a
// finger), the match's sounds decoded, a win through the debug key, and
// after a reload level 2 open from the saved progress. Each step's
// screenshot is checked for its main parts and kept in build/web/screenshots
// (in SWEETFALL_SCREENSHOT_DIR when set: docs/images has a run's). Then
// the bad cases: the asset pack missing or damaged, IndexedDB blocked, the
// WebGL context lost.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const {PNG} = require("pngjs");
const {startServer} = require("./server");
const {launch} = require("./browser");
const {webDir} = require("./web-paths");

const images = process.env.SWEETFALL_SCREENSHOT_DIR || path.join(webDir, "screenshots");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- looking at screenshots ----
function meanColour(png, x, y, w, h) {
  const sum = [0, 0, 0];
  for (let j = y; j < y + h; ++j)
    for (let i = x; i < x + w; ++i) {
      const at = (j * png.width + i) * 4;
      for (let c = 0; c < 3; ++c) sum[c] += png.data[at + c];
    }
  return sum.map((v) => v / (w * h));
}
// Colours of a region quantised to 4 bits a channel: a drawn board has
// many, a blank or one-colour area few.
function colourCount(png, x, y, w, h) {
  const seen = new Set();
  for (let j = y; j < y + h; j += 2)
    for (let i = x; i < x + w; i += 2) {
      const at = (j * png.width + i) * 4;
      seen.add((png.data[at] >> 4) << 8 | (png.data[at + 1] >> 4) << 4 | png.data[at + 2] >> 4);
    }
  return seen.size;
}
const isGreen = ([r, g, b]) => g > 120 && g > r + 30 && g > b + 30;
const isPink = ([r, g, b]) => r > 180 && r > g + 40 && b > g;

async function shot(page, name) {
  const bytes = await page.screenshot({path: path.join(images, name)});
  return PNG.sync.read(Buffer.from(bytes));
}

// ---- driving the page ----
async function probe(page) {
  return page.evaluate(() =>
    window.Module && Module.calledRun ? JSON.parse(Module.ccall("sweetfall_probe", "string", [], [])) : null);
}
async function until(page, what, check, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await probe(page);
    if (last && check(last)) return last;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}; last probe: ${JSON.stringify(last)}`);
}
async function drag(page, x, y, dx, dy) {
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let i = 1; i <= 4; ++i) await page.mouse.move(x + (dx * i) / 4, y + (dy * i) / 4);
  await page.mouse.up();
}
async function fingerDrag(page, x, y, dx, dy) {
  await page.touchscreen.touchStart(x, y);
  for (let i = 1; i <= 4; ++i) await page.touchscreen.touchMove(x + (dx * i) / 4, y + (dy * i) / 4);
  await page.touchscreen.touchEnd();
}
// Level 1's 7 x 7 board: cell centres 61.4 px apart from (55, 236).
const cell = (row, col) => [55 + col * 61.4, 236 + row * 61.4];
// Drags pieces one cell right, row by row, until a drag makes a move.
async function makeAMove(page, how = drag) {
  const before = await probe(page);
  for (const row of [4, 3, 5, 2, 6, 1, 0])
    for (let col = 0; col < 6; ++col) {
      const [x, y] = cell(row, col);
      await how(page, x, y, 45, 0);
      await sleep(300);
      const now = await probe(page);
      if (now.moves < before.moves) return until(page, "the board to settle", (p) => p.score > before.score);
    }
  throw new Error("no drag on the board made a move");
}
function messages(page) {
  return page.evaluate(() => document.getElementById("messages").innerText);
}
async function openPage(browser, url, beforeLoad) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(url);
  return {page, errors};
}

test("the browser game: pre-level dialog, Play, a move, a win, and level 2 open after a reload",
     {timeout: 180000}, async (t) => {
  const server = await startServer(webDir);
  const chrome = await launch();
  t.after(async () => { await chrome.close(); await server.close(); });
  fs.mkdirSync(images, {recursive: true});

  const started = Date.now();
  const {page, errors} = await openPage(chrome.browser, server.url + "index.html?level=1");
  await page.waitForFunction("window.sweetfallFirstFrameMs", {timeout: 30000});
  const firstFrameMs = await page.evaluate("window.sweetfallFirstFrameMs");
  t.diagnostic(`first frame ${firstFrameMs.toFixed(0)} ms after navigation (${Date.now() - started} ms wall)`);

  await until(page, "the pre-level dialog", (p) => p.scene === "map" && p.levelDialog);
  await sleep(1200);  // the dialog's pop-in
  let png = await shot(page, "web-1-level-dialog.png");
  assert.ok(isGreen(meanColour(png, 200, 515, 80, 25)), "the green Play button");
  assert.ok(isPink(meanColour(png, 180, 100, 40, 20)), "the dialog's pink ribbon");

  await page.mouse.click(240, 528);
  const game = await until(page, "the game scene", (p) => p.scene === "game" && p.moves > 0);
  assert.strictEqual(game.score, 0);
  await sleep(3500);  // the goal dialog closes by itself
  png = await shot(page, "web-2-game.png");
  assert.ok(colourCount(png, 30, 210, 420, 420) > 40, "the board of candies is drawn");

  const moved = await makeAMove(page);
  assert.ok(moved.score > 0 && moved.moves < game.moves, JSON.stringify(moved));
  // The sounds of the match were decoded by the browser (MP3 through decodeAudioData).
  const decoded = await page.evaluate(async () => {
    const buffers = await Promise.all(Array.from(Module.sweetfallAudio.buffers.values()));
    return {asked: buffers.length, decoded: buffers.filter((b) => b && b.duration > 0).length};
  });
  assert.ok(decoded.asked > 0 && decoded.decoded === decoded.asked, JSON.stringify(decoded));
  await sleep(800);
  png = await shot(page, "web-3-move.png");
  assert.ok(colourCount(png, 30, 210, 420, 420) > 40, "the board is still drawn after the move");

  await page.keyboard.press("Digit0");  // the debug key: a win at the next end test
  await makeAMove(page);
  await until(page, "the win dialog", (p) => p.winDialog && p.topLevel >= 2, 60000);
  await sleep(2500);
  png = await shot(page, "web-4-win.png");
  assert.ok(colourCount(png, 40, 150, 400, 500) > 20, "the win dialog is drawn");
  // The win's flush has gone on to IndexedDB once no copy is running.
  await page.waitForFunction(() => Module.sweetfallSync && !Module.sweetfallSync.running, {timeout: 10000});
  await sleep(300);

  // A plain start now: the loading and start scenes, a tap, the map.
  await page.goto(server.url + "index.html");
  await page.waitForFunction("window.sweetfallFirstFrameMs", {timeout: 30000});
  const saved = await until(page, "the start after the reload", (p) => p.scene !== "none");
  assert.strictEqual(saved.topLevel, 2, "the won level 1 opened level 2, kept over the reload");
  await sleep(4500);
  await page.mouse.click(240, 400);
  await until(page, "the map", (p) => p.scene === "map", 15000);
  await sleep(2000);
  png = await shot(page, "web-5-reloaded-map.png");
  assert.ok(colourCount(png, 0, 100, 480, 600) > 30, "the map is drawn");
  assert.strictEqual(await messages(page), "", "no warning on the page");
  assert.deepStrictEqual(errors, []);
});

test("a finger plays as the mouse does: Play tapped, pieces dragged until a move scores",
     {timeout: 120000}, async (t) => {
  const server = await startServer(webDir);
  const chrome = await launch();
  t.after(async () => { await chrome.close(); await server.close(); });
  const {page, errors} = await openPage(chrome.browser, server.url + "index.html?level=1");
  await until(page, "the pre-level dialog", (p) => p.levelDialog);
  await sleep(1200);
  await page.touchscreen.tap(240, 528);
  const game = await until(page, "the game scene", (p) => p.scene === "game" && p.moves > 0);
  await sleep(3500);
  const moved = await makeAMove(page, fingerDrag);
  assert.ok(moved.score > 0 && moved.moves < game.moves, JSON.stringify(moved));
  assert.deepStrictEqual(errors, []);
});

test("bad input gives a clear line on the page", {timeout: 180000}, async (t) => {
  const server = await startServer(webDir);
  const chrome = await launch();
  t.after(async () => { await chrome.close(); await server.close(); });

  await t.test("a missing asset pack", async () => {
    server.overrides.set("/sweetfall.data", {status: 404});
    const {page} = await openPage(chrome.browser, server.url);
    await page.waitForFunction(() => document.getElementById("messages").innerText !== "");
    assert.match(await messages(page), /asset pack .*missing on the server \(HTTP 404\)/);
    server.overrides.clear();
    await page.close();
  });

  await t.test("a damaged asset pack", async () => {
    server.overrides.set("/sweetfall.data", {body: (b) => {
      const c = Buffer.from(b);
      c[c.length >> 1] ^= 0xff;
      return c;
    }});
    const {page} = await openPage(chrome.browser, server.url);
    await page.waitForFunction(() => document.getElementById("messages").innerText !== "");
    assert.match(await messages(page), /asset pack is damaged/);
    server.overrides.clear();
    await page.close();
  });

  await t.test("IndexedDB blocked: the game plays without saving and says so", async () => {
    const {page} = await openPage(chrome.browser, server.url + "index.html?level=1", () => {
      Object.defineProperty(window, "indexedDB", {get() {
        return {open() { throw new DOMException("The user denied permission", "SecurityError"); }};
      }});
    });
    await until(page, "the pre-level dialog", (p) => p.levelDialog);
    assert.match(await messages(page), /blocks saved data .*progress will not be kept/);
    await shot(page, "web-6-storage-blocked.png");
    await page.close();
  });

  await t.test("a lost WebGL context is said, and drawing goes on once it is back", async () => {
    const {page} = await openPage(chrome.browser, server.url + "index.html?level=1");
    await until(page, "the pre-level dialog", (p) => p.levelDialog);
    await page.evaluate(() => {
      window.loseContext = document.getElementById("canvas").getContext("webgl")
        .getExtension("WEBGL_lose_context");
      window.loseContext.loseContext();
    });
    await page.waitForFunction(() => document.getElementById("messages").innerText !== "");
    assert.match(await messages(page), /WebGL context lost/);
    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction(() => document.getElementById("messages").innerText === "",
                               {timeout: 10000});
    await sleep(1500);
    const png = await shot(page, "web-7-context-restored.png");
    assert.ok(isGreen(meanColour(png, 200, 515, 80, 25)), "the dialog is drawn again");
    await page.close();
  });
});
