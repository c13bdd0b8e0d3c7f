// Debian's chromium, headless, through puppeteer-core: a fresh profile per
// launch, nothing of the network beyond the local server.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const chromium = process.env.SWEETFALL_CHROMIUM || "/usr/bin/chromium";

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "sweetfall-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                // WebGL on the CPU: with no GPU, chromium draws WebGL with SwiftShader.
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--autoplay-policy=no-user-gesture-required",
                `--user-data-dir=${profile}`, "--window-size=480,800"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args,
                                          defaultViewport: {width: 480, height: 800}});
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {browser, close, profile};
}

module.exports = {launch, chromium};
