// The viewer in headless chromium: its picture at 1x and 2x with square pixels against
// the headless runner's pictures of the same states, the keys (the highlight,
// a held Down, Esc's end, a lost focus), and the emulated frame rate on the
// real clock.
//
// usage: node --test viewer.test.mjs   (SITE: the web build's site folder,
// HEADLESS: the host build's dusk-headless)
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { launch, openViewer, serve, sleep } from "./browser.mjs";

const SITE = process.env.SITE;
const HEADLESS = process.env.HEADLESS;
const ONE_X = { width: 760, height: 460 };   // room for 720x400 and the footer
const AT_1X = "?square&scale=1";
const TWO_X = { width: 1480, height: 860 };  // room for 1440x800 and the footer
const AT_2X = "?square&scale=2";
const PICTURE = { width: 720, height: 400 };
const CELL = { width: 9, height: 16 };
const FRAME_HZ = 70.086;
const HOLD_MS = 60;      // a key press the program sees in a few frames: one action
const BETWEEN_MS = 250;  // past the program's repeat delay
const SHORT_HOLD_MS = 15;
const PULSE_LAG_FRAMES = 30;

const TUTORIAL_KEYS = ["End", "ArrowDown", "ArrowDown", "ArrowDown", "Enter"];
const TUTORIAL_SCRIPT = ["grey-end", "grey-down", "grey-down", "grey-down", "enter"];
const STILL_KEYS = ["ArrowUp", "Enter"];                 // Sub 0, 16 rows
const STILL_SCRIPT = ["grey-up", "enter"];
const EDITORIAL = { col: 61, row: 12, width: 11 };       // the item selected at start
const RESULTS = { col: 63, row: 13, width: 9 };          // its down link

let server, browser, closeBrowser, skipReason = null, work;

before(async () => {
  for (const [name, file] of [["SITE", SITE + "/index.html"], ["HEADLESS", HEADLESS]]) {
    assert.ok(file && existsSync(file), `${name} names no web build: ${file}`);
  }
  work = mkdtempSync(path.join(tmpdir(), "dusk-web-test-"));
  server = await serve(SITE);
  ({ browser, close: closeBrowser, reason: skipReason } = await launch());
});

after(async () => {
  if (browser) await closeBrowser();
  server?.stop();
  rmSync(work, { recursive: true, force: true });
});

// A test that needs the browser; skipped with the reason when it cannot start.
function browserTest(name, body, size = ONE_X, query = AT_1X) {
  test(name, async t => {
    if (!browser) return t.skip(skipReason);
    const page = await openViewer(browser, server.url, size, query);
    try {
      await body(page);
    } finally {
      await page.close();
    }
  });
}

async function tap(page, key, holdMs = HOLD_MS) {
  await page.keyboard.down(key);
  await sleep(holdMs);
  await page.keyboard.up(key);
  await sleep(BETWEEN_MS);
}

async function tapAll(page, keys) {
  for (const key of keys) await tap(page, key);
}

// The headless runner's run of `lines` (a key script): its PNGs of `frames`
// as data URLs, and each frame's preset row scan from the trace.
function headless(lines, frames) {
  const script = path.join(work, "keys.txt"), trace = path.join(work, "trace.txt");
  writeFileSync(script, lines.join("\n") + "\n");
  const pngs = frames.map(n => path.join(work, `frame-${n}.png`));
  const args = [script, "--trace", trace, "--stdout", "/dev/null"];
  frames.forEach((n, i) => args.push("--png", `${n}:${pngs[i]}`));
  try {
    execFileSync(HEADLESS, args);
  } catch (e) {
    if (e.status !== 124) throw e;  // 124: the script's end came first, as planned
  }
  const presetRowScan = new Map();
  for (const m of readFileSync(trace, "utf8").matchAll(/^frame (\d+) .*prs=(\d+)/gm)) {
    presetRowScan.set(Number(m[1]), Number(m[2]));
  }
  return frames.map((n, i) => ({
    frame: n,
    prs: presetRowScan.get(n),
    url: "data:image/png;base64," + readFileSync(pngs[i]).toString("base64"),
  }));
}

// Key script lines for `names`, 2 frames held and 20 apart, from frame 20 on;
// returns the lines and the first frame after them.
function scriptFor(names) {
  const lines = [];
  let frame = 20;
  for (const name of names) {
    lines.push(`${frame} press ${name}`, `${frame + 2} release ${name}`);
    frame += 20;
  }
  return { lines, next: frame };
}

// Takes a screenshot of the picture as the screen shows it and keeps its
// pixels in the page; returns the number of the newest frame presented by
// then, so the screenshot shows that frame or one a little before it.
async function snapshot(page) {
  const clip = await (await page.$("#screen")).boundingBox();
  const png = await page.screenshot({ clip, encoding: "base64" });
  const frame = await page.evaluate(async () => (await duskPage.stats()).presentedNumber);
  await page.evaluate(async url => {
    const bitmap = await createImageBitmap(await (await fetch(url)).blob());
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    c.getContext("2d").drawImage(bitmap, 0, 0);
    window.testSnapshot = c.getContext("2d").getImageData(0, 0, bitmap.width, bitmap.height).data;
  }, "data:image/png;base64," + png);
  return frame;
}

// The number of pixels in which each picture, each of its pixels made
// `scale` x `scale`, differs from the snapshot.
const differences = (page, pictures, scale = 1) => page.evaluate(async (urls, scale) => {
  const counts = [];
  for (const url of urls) {
    const bitmap = await createImageBitmap(await (await fetch(url)).blob());
    const c = new OffscreenCanvas(bitmap.width * scale, bitmap.height * scale);
    const ctx = c.getContext("2d");
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(bitmap, 0, 0, c.width, c.height);
    const data = ctx.getImageData(0, 0, c.width, c.height).data;
    const shot = window.testSnapshot;
    let n = data.length === shot.length ? 0 : Infinity;
    for (let i = 0; i < data.length && n !== Infinity; i += 4) {
      if (data[i] !== shot[i] || data[i + 1] !== shot[i + 1] || data[i + 2] !== shot[i + 2]) n++;
    }
    counts.push(n);
  }
  return counts;
}, pictures.map(p => p.url), scale);

// Pixels of the VGA's cyan (attribute colour 3) in a menu label's cells.
async function cyanPixels(page, label) {
  await snapshot(page);
  return page.evaluate(({ label, cell, picture }) => {
    const shot = window.testSnapshot;
    let n = 0;
    for (let y = label.row * cell.height; y < (label.row + 1) * cell.height; ++y) {
      for (let x = label.col * cell.width; x < (label.col + label.width) * cell.width; ++x) {
        const i = 4 * (y * picture.width + x);
        if (shot[i] === 0 && shot[i + 1] === 0xAA && shot[i + 2] === 0xAA) n++;
      }
    }
    return n;
  }, { label, cell: CELL, picture: PICTURE });
}

const stats = page => page.evaluate(() => duskPage.stats());

// The page's own requests, the icon of its tab among them, each answered:
// a static host sends 404 for what the site lacks.
test("every file the page asks for is on the site", async t => {
  if (!browser) return t.skip(skipReason);
  const page = await browser.newPage();
  const unanswered = [];
  page.on("response", r => { if (r.status() >= 400) unanswered.push(`${r.status()} ${r.url()}`); });
  page.on("requestfailed", r => unanswered.push(`failed ${r.url()}`));
  try {
    await page.setViewport(ONE_X);
    await page.goto(server.url + AT_1X);
    await page.waitForFunction(async () => (await duskPage.stats()).presentedNumber >= 10);
    const icon = await page.evaluate(async () => (await fetch(document.querySelector("link[rel=icon]").href)).status);
    assert.equal(icon, 200);
    assert.deepEqual(unanswered, []);
  } finally {
    await page.close();
  }
});

// From disk the browser starts no worker: the page says how to serve it.
test("the page opened from disk says how to serve it", async t => {
  if (!browser) return t.skip(skipReason);
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", e => errors.push(e.message));
  try {
    await page.goto(pathToFileURL(path.join(SITE, "index.html")).href);
    const shown = await page.$eval("#unserved", e => (e.hidden ? "" : e.innerText));
    assert.match(shown, /\.\/run\.sh --web/);
    assert.match(shown, /static server/);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

browserTest("the menu at 1x equals the headless runner's picture of a frame just before", async page => {
  await page.waitForFunction(async () => (await duskPage.stats()).presentedNumber >= 100);
  // On the real clock a pass that takes longer than a frame (the first ones,
  // while the browser compiles the program) costs the pulse a step: the menu
  // then shows the picture of a frame a little earlier in the runner's run;
  // and the screenshot may show a frame before the newest.
  const frame = await snapshot(page);
  const earlier = Array.from({ length: PULSE_LAG_FRAMES + 1 }, (_, i) => frame - i);
  const counts = await differences(page, headless([`${frame + 1} end`], earlier));
  assert.ok(counts.includes(0), `frame ${frame}: the fewest pixels differing from a frame before is ${Math.min(...counts)}`);
});

browserTest("a still page at 1x equals the headless runner's picture", async page => {
  await tapAll(page, STILL_KEYS);
  const { lines, next } = scriptFor(STILL_SCRIPT);
  await snapshot(page);
  assert.deepEqual(await differences(page, headless([...lines, `${next + 20} end`], [next + 10])), [0]);
});

browserTest("a still page at 2x equals the headless runner's picture, each pixel doubled", async page => {
  await tapAll(page, STILL_KEYS);
  const { lines, next } = scriptFor(STILL_SCRIPT);
  await snapshot(page);
  assert.deepEqual(await differences(page, headless([...lines, `${next + 20} end`], [next + 10]), 2), [0]);
}, TWO_X, AT_2X);

browserTest("the tutorial at a half-row position at 1x equals the headless runner's picture", async page => {
  await tapAll(page, TUTORIAL_KEYS);
  // The top and every position a held Down passes through, frame by frame.
  const { lines, next } = scriptFor(TUTORIAL_SCRIPT);
  const HELD_FRAMES = 40;
  const frames = Array.from({ length: HELD_FRAMES + 1 }, (_, i) => next + i);
  const positions = headless([...lines, `${next} press grey-down`, `${next + HELD_FRAMES} release grey-down`,
    `${next + HELD_FRAMES + 1} end`], frames);
  // A tap of a frame or so scrolls a step or two: tap until the page rests
  // at a half row.
  for (let taps = 0; taps < 8; ++taps) {
    await tap(page, "ArrowDown", SHORT_HOLD_MS);
    await snapshot(page);
    const counts = await differences(page, positions);
    const at = counts.indexOf(0);
    assert.notEqual(at, -1, `after ${taps + 1} taps the page shows no position of a held Down`);
    if (positions[at].prs === 8) return;
  }
  assert.fail("eight taps of Down never rested at a half-row position");
});

browserTest("Down moves the highlight from the editorial to the results", async page => {
  assert.equal(await cyanPixels(page, EDITORIAL), 0, "the editorial is not lit at start");
  assert.ok(await cyanPixels(page, RESULTS) > 0);
  await tap(page, "ArrowDown");
  assert.ok(await cyanPixels(page, EDITORIAL) > 0);
  assert.equal(await cyanPixels(page, RESULTS), 0, "the results are not lit after Down");
});

// A press and release `ms` apart, the events stamped with those times (the
// page reads them): a tap as short as remote desktops and automation send.
async function stampedTap(client, key, ms) {
  const KEY_CODES = { ArrowDown: 40, ArrowUp: 38 };
  const event = { code: key, key, windowsVirtualKeyCode: KEY_CODES[key] };
  const at = Date.now() / 1000;
  await client.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...event, timestamp: at });
  await sleep(ms);
  await client.send("Input.dispatchKeyEvent", { type: "keyUp", ...event, timestamp: at + ms / 1000 });
  await sleep(BETWEEN_MS);
}

// Down and Up by turns move the highlight between the editorial and the
// results: each press acts once, however short.
for (const [holdMs, presses] of [[6, 20], [30, 10]]) {
  browserTest(`presses of ${holdMs} ms on the menu act once each, every one`, async page => {
    const client = await page.target().createCDPSession();
    for (let i = 0; i < presses; ++i) {
      const [key, lit, left] = i % 2 ? ["ArrowUp", EDITORIAL, RESULTS] : ["ArrowDown", RESULTS, EDITORIAL];
      await stampedTap(client, key, holdMs);
      assert.equal(await cyanPixels(page, lit), 0, `press ${i + 1} (${key}) not seen`);
      assert.ok(await cyanPixels(page, left) > 0, `press ${i + 1} (${key}) seen twice`);
    }
  });
}

// Taps far faster than any hand, dispatched in the page: the machine keeps
// latching its frames, the page keeps presenting them, and the worker keeps up
// with the events (the flood is coalesced, not queued): it answers at once.
browserTest("a flood of 300 taps a second neither stalls the frames nor queues up", async page => {
  const RATE = 300, SECONDS = 5;
  const before = await stats(page);
  const flood = await page.evaluate((rate, seconds) => new Promise(resolve => {
    const TICK_MS = 10;
    let left = rate * seconds, refreshes = 0;
    const started = performance.now();
    (function counted() { if (left > 0) { refreshes++; requestAnimationFrame(counted); } })();
    const tick = setInterval(() => {
      for (let i = 0; i < rate * TICK_MS / 1000 && left > 0; ++i, --left) {
        for (const type of ["keydown", "keyup"]) dispatchEvent(new KeyboardEvent(type, { code: "ArrowDown", key: "ArrowDown" }));
      }
      if (left > 0) return;
      clearInterval(tick);
      resolve({ ms: performance.now() - started, refreshes });
    }, TICK_MS);
  }), RATE, SECONDS);
  const askedAt = Date.now();
  const after = await stats(page);
  const answerMs = Date.now() - askedAt;
  const latched = after.latched - before.latched, presented = after.presented - before.presented;
  assert.ok(answerMs < 250, `the worker answers ${answerMs} ms after the flood`);
  assert.ok(latched >= 0.95 * FRAME_HZ * flood.ms / 1000, `${latched} frames latched in ${flood.ms.toFixed(0)} ms`);
  assert.ok(presented >= 0.8 * flood.refreshes, `${presented} frames presented at ${flood.refreshes} refreshes`);
});

// Two pictures of the tutorial taken `ms` apart differ: it scrolls.
async function scrolling(page, ms) {
  await snapshot(page);
  await page.evaluate(() => { window.testBefore = window.testSnapshot; });
  await sleep(ms);
  await snapshot(page);
  return page.evaluate(() => window.testBefore.some((v, i) => v !== window.testSnapshot[i]));
}

browserTest("a held Down scrolls the tutorial and stops on release", async page => {
  await tapAll(page, TUTORIAL_KEYS);
  await page.keyboard.down("ArrowDown");
  await sleep(100);
  assert.ok(await scrolling(page, 200), "a held Down does not scroll");
  await page.keyboard.up("ArrowDown");
  await sleep(100);
  assert.ok(!(await scrolling(page, 300)), "the page goes on scrolling after the release");
});

browserTest("a held Down stops when another tab takes the focus", async page => {
  await tapAll(page, TUTORIAL_KEYS);
  await page.keyboard.down("ArrowDown");
  await sleep(100);
  assert.ok(await scrolling(page, 200), "a held Down does not scroll");
  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(300);
  await page.bringToFront();
  await other.close();
  await sleep(100);
  assert.ok(!(await scrolling(page, 300)), "the page goes on scrolling after the focus came back");
});

browserTest("Esc on the menu ends with status 18 and the 20 bytes shown", async page => {
  await tap(page, "Escape");
  await page.waitForFunction(() => duskPage.state.state === "ended", { timeout: 5000 });
  const shown = await page.evaluate(() => ({
    output: document.getElementById("output").textContent,
    bytes: document.getElementById("bytes").textContent,
    status: document.getElementById("status").textContent,
    visible: !document.getElementById("ended").hidden,
  }));
  assert.ok(shown.visible);
  assert.equal(shown.output, "dusk tundra 1997\r\n\r\n");
  assert.equal(shown.bytes, "20 bytes: " + [...Buffer.from("dusk tundra 1997\r\n\r\n")]
    .map(b => b.toString(16).padStart(2, "0")).join(" "));
  assert.equal(shown.status, "Exit status 18.");
  // Start again: a new run on the menu.
  await page.click("#again");
  await page.waitForFunction(() => duskPage.state.state === "running" && document.getElementById("ended").hidden);
  await page.waitForFunction(async latched => (await duskPage.stats()).latched > latched + 10, {}, (await stats(page)).latched);
});

// A run unwound by the switch-off hooks the keyboard of the next one: its keys
// reach the program.
for (const [way, switchOff] of [
  ["Ctrl-F9", async page => {
    await page.keyboard.down("Control");
    await tap(page, "F9");
    await page.keyboard.up("Control");
  }],
  ["the Switch off button", page => page.click("#switch-off")],
]) {
  browserTest(`${way} switches the PC off, and the run started again takes keys`, async page => {
    await switchOff(page);
    await page.waitForFunction(() => duskPage.state.state === "ended", { timeout: 5000 });
    assert.equal(await page.$eval("#status", e => e.textContent), "The PC was switched off.");
    assert.equal(await page.$eval("#bytes", e => e.textContent), "0 bytes: ");
    await page.click("#again");
    await page.waitForFunction(async latched => (await duskPage.stats()).latched > latched + 10, {}, (await stats(page)).latched);
    await tap(page, "ArrowDown");
    assert.equal(await cyanPixels(page, RESULTS), 0, "Down after Start again does not reach the program");
    assert.ok(await cyanPixels(page, EDITORIAL) > 0);
  });
}

browserTest("a hidden page stops the machine, which goes on from where it stood", async page => {
  const before = await stats(page);
  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(1000);
  const hidden = await page.evaluate(async () => ({ hidden: document.hidden, frame: (await duskPage.stats()).frameNumber }));
  await page.bringToFront();
  await other.close();
  await sleep(300);
  const after = await stats(page);
  assert.ok(hidden.hidden, "the page is not hidden behind the other tab");
  assert.ok(hidden.frame - before.frameNumber < FRAME_HZ / 2, `${hidden.frame - before.frameNumber} frames while hidden`);
  assert.ok(after.frameNumber - hidden.frame < FRAME_HZ, `${after.frameNumber - hidden.frame} frames in 0.3 s after`);
});

browserTest("the emulated frame rate over 10 s of the real clock is 70.086 within 0.5%", async page => {
  await sleep(500);
  const a = await stats(page);
  await sleep(10000);
  const b = await stats(page);
  const rate = (b.frameNumber - a.frameNumber) / ((b.latchedAt - a.latchedAt) / 1000);
  assert.ok(Math.abs(rate / FRAME_HZ - 1) < 0.005, `${rate.toFixed(3)} frames a second`);
});
