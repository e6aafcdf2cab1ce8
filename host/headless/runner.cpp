#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "headless.h"
#include "pc/emu/machine.h"
#include "pc/emu/picture.h"
#include "script.h"
#include "trace.h"

namespace host {
namespace {

constexpr uint64_t DEFAULT_FRAME_LIMIT = 100000;

const char HELP[] = R"(usage: dusk-headless [options] [SCRIPT]

Runs the program on the emulated PC in virtual time (70.0866 frames a second
of emulated time, as fast as the host can) under a key script.

options:
  --script FILE   the key script (the same as giving SCRIPT)
  --trace FILE    write the trace to FILE ("-": standard output)
  --stdout FILE   write the program's standard output bytes to FILE
                  (default: the runner's own standard output)
  --png N:FILE    write the picture of frame N as a 720x400 PNG (repeatable;
                  a frame the run never reached is an error)
  --frames N      end the run when frame N begins (default 100000)
  --log FILE      write the access log (every port access, BIOS call,
                  vector change, interrupt and text-buffer write) to FILE
  --help          this text

key script: one item a line; '#' starts a comment; blank lines are skipped.
  start mode 80x25|80x50|graphics    the mode the program finds (80x25)
  start cursor ROW COL               the cursor position (0 0)
  start attr HH                      the attribute of the cell under the cursor
  start fill HH HH                   every cell: character, attribute (hex)
  start text ROW COL HH TEXT         TEXT in attribute HH from ROW, COL
  start type-ahead TEXT              characters already in the BIOS keyboard buffer
  start stdout-fails                 every write to standard output fails
  FRAME press KEY                    KEY's make bytes when frame FRAME begins
  FRAME release KEY                  KEY's break bytes
  FRAME bytes HH HH ...              raw bytes, hex
  FRAME end                          the run ends when frame FRAME begins
FRAME is a decimal frame number (0 is the first frame), never smaller than
the one before. Keys: a-z 0-9 f1-f12 esc tab enter backspace space lshift
rshift lctrl rctrl lalt ralt capslock numlock scrolllock minus equals lbracket
rbracket semicolon apostrophe grave backslash comma period slash oem102
kp0-kp9 kp. kp+ kp- kp* kp/ kpenter grey-insert grey-delete grey-home
grey-end grey-pgup grey-pgdn grey-up grey-down grey-left grey-right
printscreen sysrq pause break (grey keys send their E0-prefixed codes; pause
and break send everything at the press and cannot be released). The keyboard
sends one byte a millisecond, each after the program acknowledged the last.

trace: lines in time order.
  frame N dac60=R,G,B prs=P pan=P cursor=SS-EE@L display=on|off
      when frame N's display begins: DAC entry 60 (6-bit), preset row scan,
      pixel panning, cursor start and end registers (hex) and location
      (cell), and the palette address source bit
  row N RR HEX
      rows 00 to 25 of the text buffer (160 bytes each, character then
      attribute, hex), after the frame line of frame 0 and of every frame
      whose text differs from the last one shown
  keys N HH ...      the bytes sent to the keyboard when frame N began
  exit S             the program ended with exit status S
  ended S            the run ended before the program (status S = 124)

exit status: the program's own; 124 when the run ended before the program
(an end line, the frame limit, a Ctrl-Alt-Del through the BIOS); 2 when the
options or the script are refused (nothing runs; the reason is given as
FILE:LINE: reason) or an output cannot be written.
)";

struct Options {
    std::string script_path, trace_path, stdout_path, log_path;
    std::vector<std::pair<uint64_t, std::string>> pictures;
    uint64_t frame_limit = DEFAULT_FRAME_LIMIT;
    bool help = false;
};

bool parse_options(int argc, char **argv, Options &options, std::string &error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            options.help = true;
            return true;
        }
        bool takes_value = arg == "--script" || arg == "--trace" || arg == "--stdout" || arg == "--png" ||
                           arg == "--frames" || arg == "--log";
        if (!takes_value) {
            if (arg.size() > 1 && arg[0] == '-') return error = "unknown option " + arg, false;
            if (!options.script_path.empty()) return error = "more than one script", false;
            options.script_path = arg;
            continue;
        }
        if (++i == argc) return error = arg + " needs a value", false;
        std::string value = argv[i];
        if (arg == "--script") options.script_path = value;
        else if (arg == "--trace") options.trace_path = value;
        else if (arg == "--stdout") options.stdout_path = value;
        else if (arg == "--log") options.log_path = value;
        else if (arg == "--frames") {
            if (!parse_frame_number(value, options.frame_limit)) return error = "bad frame count " + value, false;
        } else {
            size_t colon = value.find(':');
            uint64_t frame;
            if (colon == std::string::npos || colon + 1 == value.size() ||
                !parse_frame_number(value.substr(0, colon), frame)) {
                return error = "--png wants FRAME:FILE, not " + value, false;
            }
            options.pictures.emplace_back(frame, value.substr(colon + 1));
        }
    }
    return true;
}

// The virtual-clock front end that plays the script.
class ScriptedFrontEnd : public emu::VirtualClockFrontEnd {
public:
    ScriptedFrontEnd(const Script &script, const Options &options, Trace *trace)
        : script_(script), options_(options), trace_(trace) {}

    void attach(emu::Machine &machine) { machine_ = &machine; }
    bool ended() const { return ended_; }
    bool pictures_ok() const { return pictures_ok_; }
    uint64_t frames_shown() const { return frames_shown_; }

    void frame(const emu::Frame &frame) override {
        if (trace_) trace_->frame(frame);
        for (const auto &[number, path] : options_.pictures) {
            if (number == frame.number) write_picture(frame, path);
        }
        frames_shown_ = frame.number + 1;
        if (frame.number >= script_.end_frame || frame.number >= options_.frame_limit) {
            ended_ = true;
            machine_->power_off();
            return;
        }
        while (next_event_ < script_.events.size() && script_.events[next_event_].frame <= frame.number) {
            const KeyEvent &event = script_.events[next_event_++];
            machine_->key_bytes(event.bytes.data(), event.bytes.size());
            if (trace_) trace_->keys(frame.number, event.bytes);
        }
    }

private:
    void write_picture(const emu::Frame &frame, const std::string &path) {
        if (!picture_) picture_.reset(new emu::Picture);
        emu::render(frame, *picture_);
        if (!emu::write_png(*picture_, path)) pictures_ok_ = false;
    }

    const Script &script_;
    const Options &options_;
    Trace *trace_;
    emu::Machine *machine_ = nullptr;
    size_t next_event_ = 0;
    bool ended_ = false;
    bool pictures_ok_ = true;
    uint64_t frames_shown_ = 0;
    std::unique_ptr<emu::Picture> picture_;
};

const char *kind_name(emu::LogEntry::Kind kind) {
    static const char *const NAMES[] = {"in",     "out",  "outw",      "int10", "getvect",   "setvect", "stdout",
                                        "unknown", "irq", "videocopy", "videobyte", "biosdata"};
    return NAMES[kind];
}

bool write_log(const emu::Machine &machine, const std::string &path) {
    std::FILE *out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    for (const emu::LogEntry &e : machine.log()) {
        std::fprintf(out, "%llu %s %04x %x", (unsigned long long)e.time, kind_name(e.kind), e.port, e.value);
        if (e.kind == emu::LogEntry::BIOS_INT10) std::fprintf(out, " bx=%04x cx=%04x dx=%04x", e.bx, e.cx, e.dx);
        std::fputc('\n', out);
    }
    return std::fclose(out) == 0;
}

bool write_bytes(const std::vector<uint8_t> &bytes, const std::string &path) {
    std::FILE *out = path.empty() ? stdout : std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return (out == stdout ? std::fflush(out) == 0 : std::fclose(out) == 0) && ok;
}

std::FILE *open_trace(const std::string &path) {
    if (path.empty()) return nullptr;
    return path == "-" ? stdout : std::fopen(path.c_str(), "w");
}

int refuse(const std::string &reason) {
    std::fprintf(stderr, "dusk-headless: %s\n", reason.c_str());
    return EXIT_REFUSED;
}

int run(const Options &options, const Script &script, int (*entry)()) {
    std::FILE *trace_file = open_trace(options.trace_path);
    if (!options.trace_path.empty() && !trace_file) return refuse(options.trace_path + ": cannot be written");
    std::unique_ptr<Trace> trace(trace_file ? new Trace(trace_file) : nullptr);
    ScriptedFrontEnd front_end(script, options, trace.get());
    emu::Machine machine(script.start, front_end);
    front_end.attach(machine);
    machine.set_logging(!options.log_path.empty());
    int status = machine.run(entry);
    if (status == emu::RUN_POWERED_OFF) status = EXIT_RUN_ENDED;
    if (trace) trace->end(front_end.ended() || machine.rebooted() ? "ended" : "exit", status);
    bool ok = trace_file == nullptr || (trace_file == stdout ? std::fflush(stdout) : std::fclose(trace_file)) == 0;
    if (!ok) return refuse(options.trace_path + ": cannot be written");
    if (!write_bytes(machine.stdout_bytes(), options.stdout_path)) return refuse(options.stdout_path + ": cannot be written");
    if (!options.log_path.empty() && !write_log(machine, options.log_path)) return refuse(options.log_path + ": cannot be written");
    if (!front_end.pictures_ok()) return EXIT_REFUSED;
    for (const auto &picture : options.pictures) {
        if (picture.first >= front_end.frames_shown()) {
            return refuse(picture.second + ": frame " + std::to_string(picture.first) + " was never shown");
        }
    }
    return status;
}

}  // namespace
}  // namespace host

int headless_main(int argc, char **argv, int (*entry)()) {
    host::Options options;
    std::string error;
    if (!host::parse_options(argc, argv, options, error)) return host::refuse(error + " (see --help)");
    if (options.help) {
        std::fputs(host::HELP, stdout);
        return 0;
    }
    host::Script script;
    if (!options.script_path.empty() && !host::read_script(options.script_path, script, error)) {
        return host::refuse(error);
    }
    if (!options.pictures.empty() && !emu::load_font()) return host::EXIT_REFUSED;
    return host::run(options, script, entry);
}
