// The browser tests' and the benchmark's set-up: the web build's site served
// by host/web/serve.py on a free port, and Debian's chromium, headless, with
// a fresh profile, driven by puppeteer-core. Both stop with the run.
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const SOURCE = path.resolve(here, "../..");

// Flags that keep chromium off the network this machine cannot reach, where
// it would otherwise hang on the hosts it calls by itself.
const QUIET_FLAGS = [
  "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];

// chromium on PATH, or CHROMIUM; null when there is none.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    const found = spawnSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" });
    if (found.status === 0) return found.stdout.trim();
  }
  return null;
}

// Serves `site`; resolves with the URL and a stop function.
export function serve(site) {
  const server = spawn("python3", [path.join(SOURCE, "host/web/serve.py"), site],
    { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    server.on("error", reject);
    server.on("exit", code => reject(new Error(`serve.py ended with ${code}`)));
    server.stdout.once("data", data => {
      resolve({ url: data.toString().trim(), stop: () => server.kill() });
    });
  });
}

// Starts chromium; null with a reason when it cannot start.
export async function launch(extraFlags = []) {
  const executablePath = findChromium();
  if (!executablePath) return { browser: null, reason: "no chromium on PATH" };
  const profile = mkdtempSync(path.join(tmpdir(), "dusk-chromium-"));
  const args = [...QUIET_FLAGS, `--user-data-dir=${profile}`, ...extraFlags];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // chromium refuses root otherwise
  try {
    const browser = await puppeteer.launch({ executablePath, args, headless: true, pipe: true });
    const close = async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    };
    return { browser, close, reason: null };
  } catch (e) {
    rmSync(profile, { recursive: true, force: true });
    return { browser: null, reason: `chromium cannot start: ${e.message.split("\n")[0]}` };
  }
}

// A frame by which the program has drawn its menu.
const MENU_DRAWN = 10;

// A page of the viewer at `size`, its menu shown.
export async function openViewer(browser, url, size, query = "") {
  const page = await browser.newPage();
  await page.setViewport(size);
  await page.goto(url + query);
  await page.waitForFunction(async drawn => (await duskPage.stats()).presentedNumber >= drawn, {}, MENU_DRAWN);
  return page;
}

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
