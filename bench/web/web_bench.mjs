// The web build's figures, as a user meets them: the download (every file of
// the page gzipped, as a static host sends it), the CPU of chromium's
// processes on the menu beside the same chromium on a blank page, both
// running side by side through the same seconds (and, for the floor this
// browser sets, beside pages that only change a few lines of a canvas at
// every refresh, as the menu's pulse does, drawn by the page or by a worker,
// and one that only runs an empty requestAnimationFrame loop), the emulated
// frame rate over those seconds, and the time from a key event to the drawing
// of the frame that shows its effect (Down on the tutorial, where nothing
// else changes).
//
// usage: node bench/web/web_bench.mjs SITE [SECONDS [PRESSES]]
//   (after `npm ci --prefix tests/web` and a build of the web preset)
import { readFileSync, readdirSync } from "node:fs";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { execFileSync } from "node:child_process";
import { launch, openViewer, serve, sleep } from "../../tests/web/browser.mjs";

const site = process.argv[2];
const seconds = Number(process.argv[3] || 10);
const presses = Number(process.argv[4] || 40);
const PAGE_FILES = ["index.html", "page.css", "page_constants.js", "page.js", "worker.js", "dusk.js", "dusk.wasm", "icon.png"];
const VIEWPORT = { width: 1280, height: 860 };  // the picture 1109x832 at 4:3 above the footer
const FRAME_HZ = 70.086;
const FRAME_MS = 1000 / FRAME_HZ;
const REFRESH_MS = 1000 / 60;
const GOALS = { downloadKB: 400, cpuPercent: 3, latencyMs: FRAME_MS + REFRESH_MS };
const TUTORIAL_KEYS = ["End", "ArrowDown", "ArrowDown", "ArrowDown", "Enter"];
const HOLD_MS = 60, BETWEEN_MS = 250;
const KEY_RUN = 40;  // Down presses, then as many Up, and so on: fewer than the tutorial's rows below its top
// 16 lines of a 720x400 canvas changed at every refresh.
const CHANGE_16_LINES = `const d = new ImageData(720, 16), pixels = new Uint32Array(d.data.buffer);
  let v = 0;
  (function f() { pixels.fill(0xff000000 | (v = (v + 1) & 255)); x.putImageData(d, 0, 192); requestAnimationFrame(f); })();`;
const CANVAS = `<body style="margin:0;background:#000"><canvas id=c width=720 height=400></canvas><script>`;
// This browser's floor: what pages that do no more than that cost.
const FLOORS = [
  ["a page changing 16 canvas lines a refresh",
    `${CANVAS} const x = c.getContext("2d"); ${CHANGE_16_LINES}</script>`],
  ["the same drawn by a worker",
    `${CANVAS} const o = c.transferControlToOffscreen();
      const w = new Worker(URL.createObjectURL(new Blob([
        "onmessage = e => { const x = e.data.getContext('2d'); " + ${JSON.stringify(CHANGE_16_LINES)} + " };"])));
      w.postMessage(o, [o]);</script>`],
  ["an empty requestAnimationFrame loop", `<body><script>(function f() { requestAnimationFrame(f); })();</script>`],
];
const TICKS_PER_SECOND = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));

function downloadBytes() {
  let raw = 0, gzipped = 0;
  for (const file of PAGE_FILES) {
    const bytes = readFileSync(path.join(site, file));
    raw += bytes.length;
    gzipped += gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gzipped };
}

// CPU ticks (user and system) of `root` and every process under it.
function treeTicks(root) {
  const parents = new Map(), ticks = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, "utf8");
    } catch {
      continue;  // gone meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    parents.set(Number(entry), Number(fields[1]));
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  const under = pid => pid === root || (parents.has(pid) && pid > 1 && under(parents.get(pid)));
  let total = 0;
  for (const [pid, t] of ticks) if (under(pid)) total += t;
  return total;
}

async function tap(page, key) {
  await page.keyboard.down(key);
  await sleep(HOLD_MS);
  await page.keyboard.up(key);
  await sleep(BETWEEN_MS);
}

async function keyLatency(browser, url) {
  const page = await openViewer(browser, url, VIEWPORT);
  for (const key of TUTORIAL_KEYS) await tap(page, key);
  await page.evaluate(() => duskPage.clearKeyTimes());
  for (let i = 0; i < presses; ++i) await tap(page, Math.floor(i / KEY_RUN) % 2 ? "ArrowUp" : "ArrowDown");
  const times = (await page.evaluate(async () => (await duskPage.stats()).keyToPresent)).sort((a, b) => a - b);
  await page.close();
  return times;
}

const { url, stop } = await serve(site);
const blank = await launch();
const viewer = await launch();
const floors = [];
for (const _ of FLOORS) floors.push(await launch());
const browsers = [blank, viewer, ...floors];
const unable = browsers.find(b => !b.browser);
if (unable) {
  console.log(`skipped: ${unable.reason}`);
  process.exit(0);
}
const blankPage = await blank.browser.newPage();
await blankPage.setViewport(VIEWPORT);
await blankPage.goto("about:blank");
for (const [i, [, html]] of FLOORS.entries()) {
  const page = await floors[i].browser.newPage();
  await page.setViewport(VIEWPORT);
  await page.setContent(html);
}
const menu = await openViewer(viewer.browser, url, VIEWPORT);
await sleep(1000);

const stats = () => menu.evaluate(async () => {
  const { frameNumber, latchedAt } = await duskPage.stats();
  return { number: frameNumber, at: latchedAt };
});
const pids = browsers.map(b => b.browser.process().pid);
const t0 = performance.now(), ticks0 = pids.map(treeTicks), f0 = await stats();
await sleep(seconds * 1000);
const t1 = performance.now(), ticks1 = pids.map(treeTicks), f1 = await stats();
const wall = (t1 - t0) / 1000;
const [blankCpu, viewerCpu, ...floorCpu] = pids.map((_, i) => 100 * (ticks1[i] - ticks0[i]) / TICKS_PER_SECOND / wall);
const rate = (f1.number - f0.number) / ((f1.at - f0.at) / 1000);
await menu.close();

const latency = await keyLatency(viewer.browser, url);
for (const b of browsers) await b.close();
stop();

const size = downloadBytes();
const quantile = q => latency[Math.min(latency.length - 1, Math.floor(q * latency.length))];
const max = latency[latency.length - 1];
const rows = [
  ["download, gzipped (HTML, CSS, JS, WASM)", `${(size.gzipped / 1024).toFixed(1)} KB (raw ${(size.raw / 1024).toFixed(1)} KB)`,
    `at most ${GOALS.downloadKB} KB`, size.gzipped / 1024 <= GOALS.downloadKB],
  [`CPU on the menu beside a blank page, ${seconds} s`,
    `${(viewerCpu - blankCpu).toFixed(1)}% of a core (menu ${viewerCpu.toFixed(1)}%, blank ${blankCpu.toFixed(1)}%; ` +
    `beside the blank, the floor: ${FLOORS.map(([name], i) => `${name} ${(floorCpu[i] - blankCpu).toFixed(1)}%`).join(", ")})`,
    `at most ${GOALS.cpuPercent}%`, viewerCpu - blankCpu <= GOALS.cpuPercent],
  [`emulated frames a second over ${seconds} s`, `${rate.toFixed(3)} (${((rate / FRAME_HZ - 1) * 100).toFixed(3)}%)`,
    "70.086 within 0.5%", Math.abs(rate / FRAME_HZ - 1) < 0.005],
  [`key event to the drawing of its frame, ${latency.length} Down and Up presses`,
    `min ${latency[0].toFixed(1)} ms, median ${quantile(0.5).toFixed(1)} ms, p90 ${quantile(0.9).toFixed(1)} ms, ` +
    `max ${max.toFixed(1)} ms`,
    `at most ${GOALS.latencyMs.toFixed(1)} ms`, max <= GOALS.latencyMs],
];
for (const [what, figure, goal, met] of rows) console.log(`${met ? "met " : "MISS"}  ${what}: ${figure} (goal ${goal})`);
process.exit(rows.every(r => r[3]) ? 0 : 1);
