// The page around the emulated PC (dusk.js, dusk.wasm): it presents the
// newest picture on each display refresh, passes key events on by their
// physical position (KeyboardEvent.code), keeps the sleeps of the machine's
// real clock, and shows what the program wrote when it ends. All the viewer's
// logic is in the program; the key table and the picture are the emulated PC's.
"use strict";

const duskPage = (() => {
  const WIDTH = 720, HEIGHT = 400;          // the picture, in pixels
  const MONITOR_ASPECT = 4 / 3;             // a VGA monitor's picture
  const MAX_PRESCALE = 6;                   // the integer upscale's limit
  // The events web_main.cpp reads, and its bit for Ctrl held.
  const KEY_DOWN = 1, KEY_UP = 2, FOCUS_LOST = 3, SWITCH_OFF = 4, CTRL_HELD = 8;
  // Keys the program reads, whose own meaning in the browser is suppressed.
  const PROGRAM_KEYS = new Set([
    "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "PageUp", "PageDown", "Home", "End",
    "Tab", "Enter", "NumpadEnter", "Escape", "F9"]);

  const params = new URLSearchParams(location.search);
  const fixedScale = Number(params.get("scale")) || 0;   // N: the picture N times 400 device lines
  const squareBox = document.getElementById("square");
  squareBox.checked = params.has("square");

  const screen = document.getElementById("screen");
  const screenCtx = screen.getContext("2d");
  const picture = document.createElement("canvas");     // the picture at 1x
  picture.width = WIDTH;
  picture.height = HEIGHT;
  const pictureCtx = picture.getContext("2d");
  const prescaled = document.createElement("canvas");   // at an integer scale, nearest neighbour
  const prescaledCtx = prescaled.getContext("2d");

  // What tests and benchmarks read.
  const stats = {
    latched: 0, latchedAt: 0, frameNumber: -1, presentedNumber: -1,
    lastKeyAt: 0, keyToPresent: [], state: "running", output: null, status: null,
  };

  // ---- the machine's events and sleeps

  const events = [];
  let wake = null;        // ends the pending sleep early
  let shown = null;       // resolves waitShown
  let restart = null;     // resolves waitRestart

  function queue(kind, code) {
    events.push({ kind, code });
    if (wake) wake();
  }

  // A timer ends a little late, never early: the machine's clock reports a
  // late wake-up as the time it asked for, where an early one would have it
  // ask again and spin.
  function sleep(ms) {
    if (events.length) return 1;
    return new Promise(resolve => {
      let timer = 0;
      const end = value => {
        wake = null;
        clearTimeout(timer);
        resolve(value);
      };
      wake = () => end(1);
      if (ms >= 0) timer = setTimeout(() => end(0), Math.ceil(ms));
    });
  }

  const nextEvent = () => events.shift();

  function keyEvent(e, kind) {
    if (stats.state !== "running") return;  // the keys are the page's own
    if (e.code === "F11") return;  // the browser's full screen
    if (PROGRAM_KEYS.has(e.code) && !e.altKey && !e.metaKey) e.preventDefault();
    if (kind === KEY_DOWN) stats.lastKeyAt = e.timeStamp;
    queue(kind | (e.ctrlKey ? CTRL_HELD : 0), e.code);
  }

  addEventListener("keydown", e => keyEvent(e, KEY_DOWN));
  addEventListener("keyup", e => keyEvent(e, KEY_UP));
  addEventListener("blur", () => queue(FOCUS_LOST));
  document.addEventListener("visibilitychange", () => {
    queue(FOCUS_LOST);
    if (!document.hidden && shown) shown();
  });

  function waitShown() {
    const since = performance.now();
    return new Promise(resolve => {
      shown = () => {
        shown = null;
        resolve(performance.now() - since);
      };
      if (!document.hidden) shown();
    });
  }

  // ---- frames and their presentation

  let image = null;                 // the picture's pixels, in the machine's memory
  let dirtyFirst = HEIGHT, dirtyLast = 0;
  let layout = null;

  function frame(heap, pointer, first, last, number) {
    if (!image || image.data.buffer !== heap.buffer || image.pointer !== pointer) {
      image = new ImageData(new Uint8ClampedArray(heap.buffer, pointer, WIDTH * HEIGHT * 4), WIDTH, HEIGHT);
      image.pointer = pointer;
      first = 0;
      last = HEIGHT;
    }
    if (first < last) {
      dirtyFirst = Math.min(dirtyFirst, first);
      dirtyLast = Math.max(dirtyLast, last);
    }
    stats.latched++;
    stats.latchedAt = performance.now();
    stats.frameNumber = number;
  }

  // Where the picture goes on the screen canvas, in device pixels: as large as
  // fits (or `scale` times 400 lines), at 4:3 or with square pixels, centred.
  function place() {
    const ratio = devicePixelRatio || 1;
    const w = Math.round(screen.clientWidth * ratio), h = Math.round(screen.clientHeight * ratio);
    const aspect = squareBox.checked ? WIDTH / HEIGHT : MONITOR_ASPECT;
    let height = fixedScale ? fixedScale * HEIGHT : Math.min(h, w / aspect);
    if (!squareBox.checked || !fixedScale) height = Math.floor(height);
    const width = Math.round(height * aspect);
    const k = Math.min(MAX_PRESCALE, Math.max(1, Math.ceil(Math.max(width / WIDTH, height / HEIGHT))));
    return { w, h, width, height, k, left: Math.floor((w - width) / 2), top: Math.floor((h - height) / 2) };
  }

  function relayout() {
    layout = place();
    screen.width = layout.w;
    screen.height = layout.h;
    prescaled.width = WIDTH * layout.k;
    prescaled.height = HEIGHT * layout.k;
    prescaledCtx.imageSmoothingEnabled = false;
    screenCtx.imageSmoothingEnabled = true;
    screenCtx.imageSmoothingQuality = "high";
    screenCtx.fillStyle = "#000";
    screenCtx.fillRect(0, 0, layout.w, layout.h);
    dirtyFirst = 0;
    dirtyLast = HEIGHT;
  }

  // Lines first to last - 1 of the picture, through the integer upscale, onto
  // the screen; the band is widened by a line each side for the smooth scale.
  function draw(first, last) {
    const { k, left, top, width, height } = layout;
    pictureCtx.putImageData(image, 0, 0, 0, first, WIDTH, last - first);
    prescaledCtx.drawImage(picture, 0, first, WIDTH, last - first, 0, first * k, WIDTH * k, (last - first) * k);
    const s = height / HEIGHT;
    const y0 = Math.max(top, Math.floor(top + (first - 1) * s));
    const y1 = Math.min(top + height, Math.ceil(top + (last + 1) * s));
    const sy0 = (y0 - top) / s * k, sy1 = (y1 - top) / s * k;
    screenCtx.drawImage(prescaled, 0, sy0, WIDTH * k, sy1 - sy0, left, y0, width, y1 - y0);
  }

  function present(now) {
    requestAnimationFrame(present);
    if (!image || dirtyFirst >= dirtyLast) return;
    draw(dirtyFirst, dirtyLast);
    dirtyFirst = HEIGHT;
    dirtyLast = 0;
    stats.presentedNumber = stats.frameNumber;
    if (stats.lastKeyAt) {
      stats.keyToPresent.push(performance.now() - stats.lastKeyAt);
      stats.lastKeyAt = 0;
    }
  }

  relayout();
  addEventListener("resize", relayout);
  squareBox.addEventListener("change", () => {
    squareBox.blur();  // keys are the program's again
    relayout();
  });
  requestAnimationFrame(present);

  // ---- the end of a run

  const ended = document.getElementById("ended");
  const again = document.getElementById("again");

  function showEnd(bytes, status) {
    stats.state = "ended";
    stats.output = Array.from(bytes);
    stats.status = status;
    document.getElementById("output").textContent = new TextDecoder("latin1").decode(bytes);
    document.getElementById("bytes").textContent = bytes.length + " bytes: " +
      Array.from(bytes, b => b.toString(16).padStart(2, "0")).join(" ");
    document.getElementById("status").textContent =
      status < 0 ? "The PC was switched off." : "Exit status " + status + ".";
    ended.hidden = false;
    again.focus();
  }

  function waitRestart() {
    return new Promise(resolve => { restart = resolve; });
  }

  again.addEventListener("click", () => {
    ended.hidden = true;
    again.blur();
    stats.state = "running";
    events.length = 0;
    relayout();
    if (restart) restart();
  });
  document.getElementById("switch-off").addEventListener("click", e => {
    e.target.blur();
    queue(SWITCH_OFF);
  });

  return {
    sleep, nextEvent, frame, waitShown, waitRestart,
    hidden: () => document.hidden,
    ended: showEnd,
    stats,
  };
})();
