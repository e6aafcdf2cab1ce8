// The emulated PC's side of the page (dusk.js, dusk.wasm), in a worker of its
// own: it keeps the sleeps of the machine's real clock, takes the key events
// page.js passes on, and draws the newest picture into the bands' canvases at
// each display refresh. In a worker a changed canvas reaches the screen
// without a turn of the page's own rendering, which in a software-rendered
// browser saves a point or two of a core (bench/web).
"use strict";

importScripts("page_constants.js");  // BAND_LINES, the events' kinds
const WIDTH = 720, HEIGHT = 400;        // the picture's lines, in pixels (of which `width` show)
const KEY_BYTES_MS = 5;                 // a key's bytes reach the program within this

// What tests and benchmarks read, through page.js.
const stats = {
  latched: 0, latchedAt: 0, frameNumber: -1, presented: 0, presentedNumber: -1,
  lastKeyAt: 0, keyToPresent: [],
};

// ---- the machine's events and sleeps

const events = [];
let hidden = false;
let wake = null;        // ends the pending sleep early
let shown = null;       // resolves waitShown
let restart = null;     // resolves waitRestart

function queue(kind, code, typed) {
  events.push({ kind, code, typed });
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

// For a moment after a key event the sleeps are spent in message turns, one
// after another until the deadline or the moment's end (the machine, woken
// early, sleeps the rest on a timer), on time to a fraction of a millisecond:
// the keyboard sends a byte a millisecond, and a late timer would keep a key's
// second byte from the program's look for a frame. Between two turns the
// page's messages come in, so that however fast keys come, none waits behind
// a sleep (a sleep spent spinning would hold them all back). Turns one after
// another crowd out the worker's refreshes, so a new moment of them begins no
// sooner than as long again after the last: under a flood of keys, which the
// keyboard coalesces anyway, half the time is the refreshes'.
let keysUntil = 0;
let deadline = Infinity;  // of the pending sleep
let turnsUntil = 0;       // its end, when it is spent in turns
let refreshing = false;   // woken by a refresh, which draws once it sleeps again

turn.port1.onmessage = () => {
  if (performance.now() >= turnsUntil) endSleep(0);
  else turn.port2.postMessage(0);
};

function sleep(ms) {
  if (refreshing) present();
  if (events.length) return 1;
  const now = performance.now();
  return new Promise(resolve => {
    resume = resolve;
    wake = () => endSleep(1);
    deadline = ms < 0 ? Infinity : now + ms;
    turnsUntil = Math.min(deadline, keysUntil);
    if (ms >= 0 && now < keysUntil) turn.port2.postMessage(0);
    else if (ms >= 0) timer = setTimeout(() => turn.port2.postMessage(0), Math.ceil(ms));
  });
}

const nextEvent = () => events.shift();

function waitShown() {
  const since = performance.now();
  return new Promise(resolve => {
    shown = () => {
      shown = null;
      resolve(performance.now() - since);
    };
    if (!hidden) shown();
  });
}

// ---- frames and their drawing

let image = null;                 // the picture's pixels, in the machine's memory
const dirty = { first: HEIGHT, last: 0, left: WIDTH, right: 0 };  // to draw
let bands = [];                   // a canvas and its context for each 16 lines
let k = 1;                        // the whole factor of the upscale
let width = WIDTH;                // of the picture's lines, the pixels that show: 640 in 8-dot cells
// The picture as it is, which the bands take in k times its size.
const picture = new OffscreenCanvas(WIDTH, HEIGHT).getContext("2d");

function widen(first, last, left, right) {
  dirty.first = Math.min(dirty.first, first);
  dirty.last = Math.max(dirty.last, last);
  dirty.left = Math.min(dirty.left, left);
  dirty.right = Math.max(dirty.right, right);
}

function frame(heap, pointer, shown, first, last, left, right, number) {
  if (shown !== width) {  // the bands keep their place on the page, their pixels the picture's
    width = shown;
    resizeBands();
  }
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

// A new size clears the canvases: only a new factor is worth it (a resize
// that keeps it would leave them blank until the next change).
function scaleBy(factor) {
  if (factor === k && bands.every(({ ctx }) => ctx.canvas.width === width * k)) return;
  k = factor;
  resizeBands();
}

function resizeBands() {
  for (const { ctx } of bands) {
    ctx.canvas.width = width * k;
    ctx.canvas.height = BAND_LINES * k;
    ctx.imageSmoothingEnabled = false;
  }
  widen(0, HEIGHT, 0, width);
}

// Lines first to last - 1, columns left to right - 1 of the picture, each
// pixel made k x k by nearest neighbour, into the bands they fall in: a
// change's own part of the canvases, and no more, is new.
function draw({ first, last, left, right }) {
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
  stats.presented++;
  stats.presentedNumber = stats.frameNumber;
  if (stats.lastKeyAt) {
    painted.port2.postMessage(stats.lastKeyAt);
    stats.lastKeyAt = 0;
  }
}

// A message posted as a frame is drawn arrives once the browser has done its
// work on that frame (the canvases' pixels); the key's time is on the page's
// clock, whose origin is not this worker's.
const painted = new MessageChannel();
painted.port1.onmessage = ({ data: keyAt }) =>
  stats.keyToPresent.push(performance.timeOrigin + performance.now() - keyAt);

// At each refresh a machine whose sleep is over is first woken to catch up
// with the clock, so that a frame it should have latched by now is latched,
// and drawn in this refresh (as it sleeps again), however late its timer.

function refresh() {
  requestAnimationFrame(refresh);
  if (resume && performance.now() >= deadline) {
    refreshing = true;
    endSleep(0);
  } else {
    present();
  }
}

// ---- the page's messages

const fromPage = {
  start({ canvases, scale }) {
    bands = canvases.map(canvas => ({ ctx: canvas.getContext("2d") }));
    scaleBy(scale);
    requestAnimationFrame(refresh);
    importScripts("dusk.js");
    start_dusk({ page: { sleep, nextEvent, frame, waitShown, waitRestart, hidden: () => hidden, ended } });
  },
  key({ kind, code, at, typed }) {
    if (at) stats.lastKeyAt = at;
    const now = performance.now();
    if (now >= keysUntil + KEY_BYTES_MS) keysUntil = now + KEY_BYTES_MS;
    queue(kind, code, typed);
  },
  event({ kind }) { queue(kind); },
  visibility({ isHidden }) {
    hidden = isHidden;
    if (!hidden && shown) shown();
  },
  scale({ scale }) { scaleBy(scale); },
  again() {
    events.length = 0;
    widen(0, HEIGHT, 0, WIDTH);
    if (restart) restart();
  },
  stats() { postMessage({ what: "stats", stats }); },
  clearKeyTimes() { stats.keyToPresent.length = 0; },
};

onmessage = e => fromPage[e.data.what](e.data);

function ended(bytes, status) {
  postMessage({ what: "ended", bytes, status });
}

function waitRestart() {
  return new Promise(resolve => { restart = resolve; });
}
