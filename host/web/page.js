// The page around the emulated PC, which runs in a worker (worker.js, with
// dusk.js and dusk.wasm): it lays the picture out, passes key events on by
// their physical position (KeyboardEvent.code), and shows what the program
// wrote when it ends. All the viewer's logic is in the program; the key table
// and the picture are the emulated PC's.
"use strict";

const duskPage = (() => {
  const WIDTH = 720, HEIGHT = 400;          // the picture, in pixels
  const MONITOR_ASPECT = 4 / 3;             // a VGA monitor's picture
  const MAX_PRESCALE = 6;                   // the integer upscale's limit
  // BAND_LINES and the events' kinds are page_constants.js's.
  // Keys the program reads, whose own meaning in the browser is suppressed.
  const PROGRAM_KEYS = new Set([
    "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "PageUp", "PageDown", "Home", "End",
    "Tab", "Enter", "NumpadEnter", "Escape", "F9"]);

  // Opened from disk (file://) the browser refuses the worker: the page says
  // how to serve it rather than stay black.
  function startMachine() {
    try {
      return new Worker("worker.js");
    } catch (e) {
      if (e.name !== "SecurityError") throw e;
      document.getElementById("unserved").hidden = false;
      return null;
    }
  }

  const params = new URLSearchParams(location.search);
  const fixedScale = Number(params.get("scale")) || 0;   // N: the picture N times 400 device lines
  const squareBox = document.getElementById("square");
  squareBox.checked = params.has("square");

  const stage = document.getElementById("stage");
  const screen = document.getElementById("screen");
  // The picture in bands of 16 lines, a canvas each, drawn by the worker: a
  // change makes only its own bands' pixels new to the browser, not the whole
  // upscaled picture's.
  const bands = Array.from({ length: HEIGHT / BAND_LINES }, () => screen.appendChild(document.createElement("canvas")));
  const machine = startMachine();
  if (!machine) return { state: { state: "unserved", output: null, status: null } };
  const send = (what, data, transfer) => machine.postMessage({ what, ...data }, transfer);

  // What runs here; the machine's own figures are the worker's (stats()).
  const state = { state: "running", output: null, status: null };

  // ---- keys and the page's events

  function keyEvent(e, kind) {
    if (state.state !== "running") return;  // the keys are the page's own
    if (e.code === "F11") return;  // the browser's full screen
    if (PROGRAM_KEYS.has(e.code) && !e.altKey && !e.metaKey) e.preventDefault();
    // the worker's clock has another origin: the key's time on the common one
    const typed = performance.timeOrigin + e.timeStamp;
    const at = kind === KEY_DOWN ? typed : 0;
    send("key", { kind: kind | (e.ctrlKey ? CTRL_HELD : 0), code: e.code, at, typed });
  }

  addEventListener("keydown", e => keyEvent(e, KEY_DOWN));
  addEventListener("keyup", e => keyEvent(e, KEY_UP));
  addEventListener("blur", () => send("event", { kind: FOCUS_LOST }));
  document.addEventListener("visibilitychange", () => {
    send("event", { kind: FOCUS_LOST });
    send("visibility", { isHidden: document.hidden });
  });

  // ---- the picture's place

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
    const { ratio, width, height, k, left, top } = place();
    Object.assign(screen.style, {
      left: left / ratio + "px", top: top / ratio + "px",
      width: width / ratio + "px", height: height / ratio + "px",
    });
    bands.forEach((canvas, b) => {
      const y0 = Math.round(b * height / bands.length), y1 = Math.round((b + 1) * height / bands.length);
      Object.assign(canvas.style, { top: y0 / ratio + "px", height: (y1 - y0) / ratio + "px" });
    });
    return k;
  }

  addEventListener("resize", () => send("scale", { scale: relayout() }));
  squareBox.addEventListener("change", () => {
    squareBox.blur();  // keys are the program's again
    send("scale", { scale: relayout() });
  });
  const offscreen = bands.map(canvas => canvas.transferControlToOffscreen());
  send("start", { canvases: offscreen, scale: relayout() }, offscreen);

  // ---- the end of a run

  const ended = document.getElementById("ended");
  const again = document.getElementById("again");

  function showEnd(bytes, status) {
    Object.assign(state, { state: "ended", output: Array.from(bytes), status });
    document.getElementById("output").textContent = new TextDecoder("latin1").decode(bytes);
    document.getElementById("bytes").textContent = bytes.length + " bytes: " +
      Array.from(bytes, b => b.toString(16).padStart(2, "0")).join(" ");
    document.getElementById("status").textContent =  // below 0: switched off
      status < 0 ? "The PC was switched off." : "Exit status " + status + ".";
    ended.hidden = false;
    again.focus();
  }

  again.addEventListener("click", () => {
    ended.hidden = true;
    again.blur();
    state.state = "running";
    send("scale", { scale: relayout() });
    send("again");
  });
  document.getElementById("switch-off").addEventListener("click", e => {
    e.target.blur();
    send("event", { kind: SWITCH_OFF });
  });

  // ---- the worker's messages

  let statsWanted = [];   // resolves of stats() calls waiting for the worker
  machine.onmessage = ({ data }) => {
    if (data.what === "ended") showEnd(data.bytes, data.status);
    if (data.what === "stats") {
      for (const resolve of statsWanted) resolve({ ...data.stats, ...state });
      statsWanted = [];
    }
  };

  // The machine's figures (frames latched and presented, the key latencies)
  // with the run's state, asked of the worker only when wanted, so that
  // nothing crosses to this side at each frame.
  function stats() {
    return new Promise(resolve => {
      statsWanted.push(resolve);
      if (statsWanted.length === 1) send("stats");
    });
  }

  return { stats, state, clearKeyTimes: () => send("clearKeyTimes") };
})();
