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
  const BAND_LINES = 16;                    // picture lines of each canvas
  const KEY_BYTES_MS = 5;                   // a key's bytes reach the program within this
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

  const stage = document.getElementById("stage");
  const screen = document.getElementById("screen");
  // The picture in bands, a canvas each: a change makes only its own bands'
  // pixels new to the browser, not the whole upscaled picture's. Low-latency
  // canvases: in a software-rendered chromium each costs less so (bench/web).
  const bands = Array.from({ length: HEIGHT / BAND_LINES }, () => {
    const canvas = screen.appendChild(document.createElement("canvas"));
    return { canvas, ctx: canvas.getContext("2d", { desynchronized: true }) };
  });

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
  // ask again and spin. The machine goes on in a message's turn, not the
  // timer's own: a timer set from a timer five deep is held to 4 ms.
  const turn = new MessageChannel();
  let timer = 0;
  let resume = null;      // resolves the pending sleep

  function endSleep(value) {
    if (!resume) return;
    const r = resume;
    resume = wake = null;
    clearTimeout(timer);
    r(value);
  }

  turn.port1.onmessage = () => endSleep(0);

  // For a moment after a key event the sleeps are spent here, on time to a
  // fraction of a millisecond: the keyboard sends a byte a millisecond, and a
  // late timer, or a message (which the browser may hold back after an input
  // event until its next refresh), would keep a key's second byte from the
  // program's look for a frame.
  let keysUntil = 0;
  let deadline = Infinity;  // of the pending sleep
  let refreshing = false;   // woken by a refresh, which draws once the machine sleeps again

  function sleep(ms) {
    if (refreshing) present();
    if (events.length) return 1;
    const now = performance.now();
    if (ms >= 0 && now < keysUntil) {
      for (const until = Math.min(now + ms, keysUntil); performance.now() < until;);
      return 0;
    }
    return new Promise(resolve => {
      resume = resolve;
      wake = () => endSleep(1);
      deadline = ms < 0 ? Infinity : now + ms;
      if (ms >= 0) timer = setTimeout(() => turn.port2.postMessage(0), Math.ceil(ms));
    });
  }

  const nextEvent = () => events.shift();

  function keyEvent(e, kind) {
    if (stats.state !== "running") return;  // the keys are the page's own
    if (e.code === "F11") return;  // the browser's full screen
    if (PROGRAM_KEYS.has(e.code) && !e.altKey && !e.metaKey) e.preventDefault();
    if (kind === KEY_DOWN) stats.lastKeyAt = e.timeStamp;
    keysUntil = performance.now() + KEY_BYTES_MS;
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
  const dirty = { first: HEIGHT, last: 0, left: WIDTH, right: 0 };  // to draw
  let layout = null;
  // The picture as it is, which the bands take in k times its size.
  const picture = new OffscreenCanvas(WIDTH, HEIGHT).getContext("2d");

  function widen(first, last, left, right) {
    dirty.first = Math.min(dirty.first, first);
    dirty.last = Math.max(dirty.last, last);
    dirty.left = Math.min(dirty.left, left);
    dirty.right = Math.max(dirty.right, right);
  }

  function frame(heap, pointer, first, last, left, right, number) {
    if (!image || image.data.buffer !== heap.buffer || image.pointer !== pointer) {
      image = new ImageData(new Uint8ClampedArray(heap.buffer, pointer, WIDTH * HEIGHT * 4), WIDTH, HEIGHT);
      image.pointer = pointer;
      widen(0, HEIGHT, 0, WIDTH);
    }
    if (first < last && left < right) widen(first, last, left, right);
    stats.latched++;
    stats.latchedAt = performance.now();
    stats.frameNumber = number;
  }

  // Where the picture goes in the stage, in device pixels: as large as fits
  // (or `scale` times 400 lines), at 4:3 or with square pixels, centred; and
  // the whole factor k of its nearest-neighbour upscale, the smallest that
  // reaches that size, so that the final scale only ever shrinks it a little.
  function place() {
    const ratio = devicePixelRatio || 1;
    const w = Math.round(stage.clientWidth * ratio), h = Math.round(stage.clientHeight * ratio);
    const aspect = squareBox.checked ? WIDTH / HEIGHT : MONITOR_ASPECT;
    const height = fixedScale ? fixedScale * HEIGHT : Math.floor(Math.min(h, w / aspect));
    const width = Math.round(height * aspect);
    const k = Math.min(MAX_PRESCALE, Math.max(1, Math.ceil(Math.max(width / WIDTH, height / HEIGHT))));
    return { ratio, width, height, k, left: Math.floor((w - width) / 2), top: Math.floor((h - height) / 2) };
  }

  // The canvases hold the picture at k times its size; the browser scales
  // them smoothly to their places (the GPU's pass where there is one), each
  // band on whole device lines, so that none leaves a seam.
  function relayout() {
    const { ratio, width, height, k, left, top } = layout = place();
    Object.assign(screen.style, {
      left: left / ratio + "px", top: top / ratio + "px",
      width: width / ratio + "px", height: height / ratio + "px",
    });
    bands.forEach(({ canvas }, b) => {
      const y0 = Math.round(b * height / bands.length), y1 = Math.round((b + 1) * height / bands.length);
      canvas.width = WIDTH * k;
      canvas.height = BAND_LINES * k;
      Object.assign(canvas.style, { top: y0 / ratio + "px", height: (y1 - y0) / ratio + "px" });
    });
    for (const { ctx } of bands) ctx.imageSmoothingEnabled = false;  // a new size resets it
    widen(0, HEIGHT, 0, WIDTH);
  }

  // Lines first to last - 1, columns left to right - 1 of the picture, each
  // pixel made k x k by nearest neighbour (the browser's own scaling, far
  // cheaper than a loop here), into the bands they fall in: a change's own
  // part of the canvases, and no more, is new.
  function draw({ first, last, left, right }) {
    const k = layout.k;
    picture.putImageData(image, 0, 0, left, first, right - left, last - first);
    for (let b = Math.floor(first / BAND_LINES); b * BAND_LINES < last; ++b) {
      const top = Math.max(first, b * BAND_LINES), bottom = Math.min(last, (b + 1) * BAND_LINES);
      bands[b].ctx.drawImage(picture.canvas, left, top, right - left, bottom - top,
        left * k, (top - b * BAND_LINES) * k, (right - left) * k, (bottom - top) * k);
    }
  }

  function present() {
    refreshing = false;
    if (!image || dirty.first >= dirty.last) return;
    draw(dirty);
    Object.assign(dirty, { first: HEIGHT, last: 0, left: WIDTH, right: 0 });
    stats.presentedNumber = stats.frameNumber;
    if (stats.lastKeyAt) {
      painted.port2.postMessage(stats.lastKeyAt);
      stats.lastKeyAt = 0;
    }
  }

  // A message posted as a frame is drawn arrives once the browser has done
  // its work on that frame (the canvases' pixels, the page's painting).
  const painted = new MessageChannel();
  painted.port1.onmessage = ({ data: keyAt }) => stats.keyToPresent.push(performance.now() - keyAt);

  // At each refresh a machine whose sleep is over is first woken to catch up
  // with the clock, so that a frame it should have latched by now is latched,
  // and drawn in this refresh as soon as it sleeps again, however late the
  // browser runs its timer.
  function refresh() {
    requestAnimationFrame(refresh);
    if (resume && performance.now() >= deadline) {
      refreshing = true;
      endSleep(0);
    } else {
      present();
    }
  }

  relayout();
  addEventListener("resize", relayout);
  squareBox.addEventListener("change", () => {
    squareBox.blur();  // keys are the program's again
    relayout();
  });
  requestAnimationFrame(refresh);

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
    document.getElementById("status").textContent =  // below 0: switched off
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
