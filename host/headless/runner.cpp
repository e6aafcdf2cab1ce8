/*
 * Plays a key script against a program on the emulated PC and turns the run into files.
 * headless_main settles the options, the script and the art, and refuses at the first thing wrong
 * before it calls run, which opens the outputs and builds the machine. As the machine runs it
 * calls ScriptedFrontEnd::frame, where log, trace, pictures, the decision to stop and the keys are
 * handled. run then reads what the front end recorded, may let the machine go on for later
 * pictures, and commits the outputs or discards them.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "headless.h"
#include "common/output/output_file.h"
#include "host/files/file_pack.h"
#include "pc/emu/machine.h"
#include "pc/emu/picture.h"
#include "pc/pc.h"
#include "script.h"
#include "trace.h"

namespace host {
namespace {

// At 70.0866 frames a second this is about 1427 seconds of emulated time, some 24 minutes. It
// stops a run whose script has no end line and whose program does not exit. HELP quotes the number
// as text, so change both together.
constexpr uint64_t DEFAULT_FRAME_LIMIT = 100000;

const char USAGE[] = R"(usage: dusk-headless [options] SCRIPT [--pack FOLDER | FILE | FOLDER ...]
       dusk-headless --help | --version
)";

// The newline after the opening bracket belongs to the string and leaves a blank line between
// USAGE and this text.
const char HELP[] = R"(
Runs the program on the emulated PC in virtual time (70.0866 frames a second
of emulated time, as fast as the host can) under a key script.

options:
  --script FILE   the key script (the same as giving SCRIPT; /dev/null for
                  a run without keys)
FILE or FOLDER: art to show in place of the pack, as dusk shows it (one file
alone; several, or a folder, as a list); what is wrong with a file is said on
standard error. A folder with a pack description (pack.txt) is that pack.
  --pack FOLDER   the pack that FOLDER's description makes, in place of the
                  shipped one
  --trace FILE    write the trace to FILE ("-": standard output)
  --stdout FILE   write the program's standard output bytes to FILE
                  (default: the runner's own standard output)
  --png N:FILE    write the picture of frame N as a PNG, 720x400 (640x400 in
                  8-dot cells; repeatable;
                  a frame the run never reached is an error; a frame after
                  the program's end shows the screen it left)
  --frames N      end the run when frame N begins (default 100000)
  --log FILE      write the access log (every port access, BIOS call,
                  vector change, interrupt and text-buffer write) to FILE,
                  as the run goes
  --help, -h      this text
  --version       the version
An output that is a FIFO or a device is written in place, a symlink's target
is replaced; the outputs of a run that fails (status 2) are not left behind.
No output may be the key script or another output's file.

key script: one item a line; '#' starts a comment; blank lines are skipped;
64 MiB at most.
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
the one before. The first byte sent at frame 0 reaches the machine before the
program has hooked the keyboard, so the BIOS's own handler takes it, as it
takes a key pressed while a program loads; the bytes after it, one a
millisecond, reach the program. Send keys from frame 1 on for the program to
see them whole. Keys: a-z 0-9 f1-f12 esc tab enter backspace space lshift
rshift lctrl rctrl lalt ralt capslock numlock scrolllock minus equals lbracket
rbracket semicolon apostrophe grave backslash comma period slash oem102
kp0-kp9 kp. kp+ kp- kp* kp/ kpenter grey-insert grey-delete grey-home
grey-end grey-pgup grey-pgdn grey-up grey-down grey-left grey-right (also
insert delete home end pgup pgdn up down left right) printscreen sysrq pause
break (grey keys send their E0-prefixed codes; pause and break send
everything at the press and cannot be released). The keyboard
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

// An empty path means that the option was not given. A picture's place in pictures is also the
// place of its file in Outputs::pictures, so the order must not change after parsing.
struct Options {
    std::string script_path, trace_path, stdout_path, log_path, pack_folder;
    std::vector<std::string> art_paths;
    std::vector<std::pair<uint64_t, std::string>> pictures;
    uint64_t frame_limit = DEFAULT_FRAME_LIMIT;
    bool help = false, version = false;
};

// Reads from left to right and stops at the first mistake, with the reason in error. --help and
// --version stop it too: what follows them is not looked at, but a mistake before them is still
// refused. An option given twice keeps its last value, except --png, which adds a picture.
bool parse_options(int argc, char **argv, Options &options, std::string &error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            (arg == "--version" ? options.version : options.help) = true;
            return true;
        }
        // This list and the branches below must agree. The last branch takes whatever is left to
        // be --png, so an option added only here would be read as FRAME:FILE.
        bool takes_value = arg == "--script" || arg == "--trace" || arg == "--stdout" || arg == "--png" ||
                           arg == "--frames" || arg == "--log" || arg == "--pack";
        if (!takes_value) {
            if (arg.size() > 1 && arg[0] == '-') return error = "unknown option " + shown(arg), false;
            options.art_paths.push_back(arg);
            continue;
        }
        if (++i == argc) return error = arg + " needs a value", false;
        std::string value = argv[i];
        if (arg == "--script") options.script_path = value;
        else if (arg == "--trace") options.trace_path = value;
        else if (arg == "--stdout") options.stdout_path = value;
        else if (arg == "--log") options.log_path = value;
        else if (arg == "--pack") options.pack_folder = value;
        else if (arg == "--frames") {
            if (!parse_frame_number(value, options.frame_limit)) return error = "bad frame count " + shown(value), false;
        } else {
            // The first colon splits the value, so 12:a:b.png is frame 12 in the file a:b.png. An
            // empty file name is refused here, an empty number by parse_frame_number.
            size_t colon = value.find(':');
            uint64_t frame;
            if (colon == std::string::npos || colon + 1 == value.size() ||
                !parse_frame_number(value.substr(0, colon), frame)) {
                return error = "--png wants FRAME:FILE, not " + shown(value), false;
            }
            options.pictures.emplace_back(frame, value.substr(colon + 1));
        }
    }
    // The first plain argument is the script, unless --script named it.
    if (options.script_path.empty() && !options.art_paths.empty()) {
        options.script_path = options.art_paths.front();
        options.art_paths.erase(options.art_paths.begin());
    }
    // Must come after the script has been taken out of art_paths, or SCRIPT --pack FOLDER would be
    // refused because of the script itself.
    if (!options.pack_folder.empty() && !options.art_paths.empty())
        return error = "--pack shows one pack folder, not other files besides", false;
    return true;
}

// The virtual-clock front end that plays the script.
class ScriptedFrontEnd : public emu::VirtualClockFrontEnd {
public:
    // Script, options and picture files are kept by reference and must outlive the front end.
    ScriptedFrontEnd(const Script &script, const Options &options, Trace *trace, std::vector<common::OutputFile> &pictures,
                     common::OutputFile *log)
        : script_(script), options_(options), trace_(trace), picture_files_(pictures), log_(log) {}

    // The machine's constructor takes the front end, so the pointer can only be set afterwards.
    // frame uses it unchecked, so attach must come before the machine runs.
    void attach(emu::Machine &machine) { machine_ = &machine; }
    bool ended() const { return ended_; }
    bool pictures_ok() const { return pictures_ok_; }
    uint64_t frames_shown() const { return frames_shown_; }
    // After the program's end the machine runs on, untraced, showing the
    // screen the program left, until frame `last` begins.
    void hold_until(uint64_t last) {
        // From here frame takes its holding branch: pictures are still written, but no keys are
        // sent and ended_ stays as it was. Without trace_ and log_ those files get nothing more.
        holding_ = true;
        hold_until_ = last;
        trace_ = nullptr;
        log_ = nullptr;
        machine_->set_logging(false);
    }
    // Writes out what the access log holds and empties it.
    void write_log() {
        // Called at each frame and once after the program's run, for what came since the last
        // frame. Emptying the log each time keeps entries from piling up in memory or being
        // written twice.
        if (!log_) return;
        std::FILE *out = log_->stream();
        for (const emu::LogEntry &e : machine_->log()) {
            std::fprintf(out, "%llu %s %04x %x", (unsigned long long)e.time, kind_name(e.kind), e.port, e.value);
            if (e.kind == emu::LogEntry::BIOS_INT10) std::fprintf(out, " bx=%04x cx=%04x dx=%04x", e.bx, e.cx, e.dx);
            std::fputc('\n', out);
        }
        machine_->clear_log();
    }

    // The order matters. A frame is logged, traced and pictured before the run may stop at it, so
    // --frames 10 still shows frame 10 and leaves frames_shown_ at 11. Keys come last, so the
    // frame that ends the run sends none.
    void frame(const emu::Frame &frame) override {
        write_log();
        if (trace_) trace_->frame(frame);
        for (size_t i = 0; i < options_.pictures.size(); ++i) {
            if (options_.pictures[i].first == frame.number) write_picture(frame, picture_files_[i]);
        }
        frames_shown_ = frame.number + 1;
        // The frame limit holds here too. For a picture of frame 200000 under the default limit
        // the hold stops at frame 100000, and failed_output reports the picture as never shown.
        if (holding_) {
            if (frame.number >= hold_until_ || frame.number >= options_.frame_limit) machine_->power_off();
            return;
        }
        if (frame.number >= script_.end_frame || frame.number >= options_.frame_limit) {
            ended_ = true;
            machine_->power_off();
            return;
        }
        const KeyEvents &events = script_.events;
        // Sends what is due by now in script order and leaves next_event_ at the first later
        // event. With events at frames 3, 3 and 8, frame 3 sends two and frame 8 the third.
        for (; next_event_ < events.size() && events.frame(next_event_) <= frame.number; ++next_event_) {
            machine_->key_bytes(events.bytes(next_event_), events.length(next_event_));
            if (trace_) trace_->keys(frame.number, events.bytes(next_event_), events.length(next_event_));
        }
    }

private:
    static const char *kind_name(emu::LogEntry::Kind kind) {
        // The value of the kind is the index, so the names must keep the order of
        // emu::LogEntry::Kind, and a kind added there needs a name here.
        static const char *const NAMES[] = {"in",     "out",  "outw",      "int10", "getvect",   "setvect", "stdout",
                                            "unknown", "irq", "videocopy", "videobyte", "biosdata"};
        return NAMES[kind];
    }

    // A failure does not stop the run. It is kept in pictures_ok_, and failed_output turns it into
    // a refusal afterwards.
    void write_picture(const emu::Frame &frame, common::OutputFile &file) {
        if (!picture_) picture_.reset(new emu::Picture);
        emu::render(frame, *picture_);
        std::string png;
        if (!emu::encode_png(&picture_->rgb[0][0][0], emu::PICTURE_HEIGHT, png, picture_->width) || !file.write(png.data(), png.size()))
            pictures_ok_ = false;
    }

    const Script &script_;
    const Options &options_;
    Trace *trace_;
    std::vector<common::OutputFile> &picture_files_;
    common::OutputFile *log_;
    emu::Machine *machine_ = nullptr;
    size_t next_event_ = 0;
    bool ended_ = false;
    bool holding_ = false;
    uint64_t hold_until_ = 0;
    bool pictures_ok_ = true;
    // One more than the number of the last frame shown, 0 before the first. A frame was shown if
    // its number is below this.
    uint64_t frames_shown_ = 0;
    std::unique_ptr<emu::Picture> picture_;
};

// What runs once the program has ended: nothing but waiting, as at DOS's
// prompt, so that the screen stays as the program left it.
int screen_left() {
    // The loop has no way out of its own: the run ends when frame powers the machine off.
    for (;;) pc_interrupt_window();
}

// Gives 0 without pictures, as for a picture of frame 0. run then holds on only if the program
// ended before frame 0 was shown.
uint64_t last_picture_frame(const Options &options) {
    uint64_t last = 0;
    for (const auto &picture : options.pictures) last = std::max(last, picture.first);
    return last;
}

int refuse(const std::string &reason) {
    std::fprintf(stderr, "dusk-headless: %s\n", reason.c_str());
    return EXIT_REFUSED;
}

// Every output the options name, opened before the run so that one that
// cannot be written stops it before anything runs.
struct Outputs {
    common::OutputFile trace, program_stdout, log;
    std::vector<common::OutputFile> pictures;

    // The vector gets its full size here and must not grow later, because all hands out pointers
    // to its elements.
    explicit Outputs(size_t picture_count) : pictures(picture_count) {}
    bool open(const Options &options, std::string &error) {
        std::vector<std::pair<common::OutputFile *, std::string>> wanted = {
            {&trace, options.trace_path},
            {&program_stdout, options.stdout_path.empty() ? common::STANDARD_OUTPUT : options.stdout_path},
            {&log, options.log_path}};
        for (size_t i = 0; i < pictures.size(); ++i) wanted.push_back({&pictures[i], options.pictures[i].second});
        for (auto &[file, path] : wanted) {
            if (path.empty() || file->open(path)) continue;
            error = file->error();
            return false;
        }
        return true;
    }
    std::vector<common::OutputFile *> all() {
        std::vector<common::OutputFile *> files = {&trace, &program_stdout, &log};
        for (common::OutputFile &picture : pictures) files.push_back(&picture);
        return files;
    }
    void discard() {
        for (common::OutputFile *file : all()) file->discard();
    }
};

// Why an output would be written over the key script or over another
// output's file, or "" when none would. Outputs that all go to standard
// output follow each other in it.
std::string clashing_output(const Options &options) {
    struct Output {
        const char *option;
        std::string path;
    };
    // The same outputs, with the same default for --stdout, as in Outputs::open. An output added
    // there is checked for clashes only if it is listed here too.
    std::vector<Output> outputs = {
        {"--trace", options.trace_path},
        {"--stdout", options.stdout_path.empty() ? common::STANDARD_OUTPUT : options.stdout_path},
        {"--log", options.log_path}};
    for (const auto &picture : options.pictures) outputs.push_back({"--png", picture.second});
    const auto name = [](const std::string &path) { return path == common::STANDARD_OUTPUT ? "standard output" : path; };
    // Each output is compared with those before it, so a pair is looked at once and the message
    // names the later one first, in the order of the list above.
    for (size_t i = 0; i < outputs.size(); ++i) {
        const std::string &path = outputs[i].path;
        if (path.empty()) continue;
        if (path != common::STANDARD_OUTPUT && common::same_regular_file(path, options.script_path))
            return path + ": is the key script " + options.script_path + "; the output must go to another file";
        for (size_t j = 0; j < i; ++j) {
            const std::string &other = outputs[j].path;
            // Two outputs may share standard output when both are given as such. Standard output
            // against a named file is still compared, since it may be redirected to that file.
            if (other.empty() || (other == common::STANDARD_OUTPUT && path == common::STANDARD_OUTPUT)) continue;
            if (common::same_regular_file(other, path))
                return name(path) + " (" + outputs[i].option + ") is the file of " + outputs[j].option + " too (" +
                       name(other) + "); each output must go to a file of its own";
        }
    }
    return "";
}

// The first reason the run's outputs are not whole, or "".
std::string failed_output(const ScriptedFrontEnd &front_end, const Options &options, Outputs &outputs) {
    for (size_t i = 0; i < options.pictures.size(); ++i) {
        if (options.pictures[i].first >= front_end.frames_shown())
            return options.pictures[i].second + ": frame " + std::to_string(options.pictures[i].first) + " was never shown";
    }
    for (common::OutputFile *file : outputs.all()) {
        if (!file->error().empty()) return file->error();
    }
    // The files' own errors are looked at first, because pictures_ok is also false after a failed
    // write, which this message would not describe.
    return front_end.pictures_ok() ? "" : "a picture cannot be encoded";
}

int run(const Options &options, const Script &script, int (*entry)()) {
    Outputs outputs(options.pictures.size());
    std::string error;
    if (!outputs.open(options, error)) return refuse(error);
    std::unique_ptr<Trace> trace(outputs.trace.is_open() ? new Trace(outputs.trace.stream()) : nullptr);
    ScriptedFrontEnd front_end(script, options, trace.get(), outputs.pictures,
                               outputs.log.is_open() ? &outputs.log : nullptr);
    emu::Machine machine(script.start, front_end);
    front_end.attach(machine);
    machine.set_logging(outputs.log.is_open());
    int status = machine.run(entry);
    if (status == emu::RUN_POWERED_OFF) status = EXIT_RUN_ENDED;
    // The word depends on how the run stopped, not on the number: a program that itself exits with
    // 124 is still traced as exit 124.
    if (trace) trace->end(front_end.ended() || machine.rebooted() ? "ended" : "exit", status);
    const std::vector<uint8_t> &bytes = machine.stdout_bytes();
    outputs.program_stdout.write(bytes.data(), bytes.size());
    // Must come before hold_until, which lets go of the log file.
    front_end.write_log();
    const uint64_t last_picture = last_picture_frame(options);
    // If the program ends after frame 40 was shown, frames_shown is 41: a picture of frame 60
    // needs the hold, one of frame 40 does not. A run cut short by the script, the limit or a
    // reboot is not held, so its missing pictures become errors.
    if (!front_end.ended() && !machine.rebooted() && last_picture >= front_end.frames_shown()) {
        front_end.hold_until(last_picture);
        machine.run(screen_left);
    }
    error = failed_output(front_end, options, outputs);
    if (!error.empty()) {
        outputs.discard();
        return refuse(error);
    }
    // Comes after failed_output, so outputs that are not whole are discarded and never committed.
    if (!common::commit_all(outputs.all(), error)) return refuse(error);
    return status;
}

}  // namespace
}  // namespace host

int headless_main(int argc, char **argv, int (*entry)(), const pack_table *pack) {
    host::Options options;
    std::string error;
    if (!host::parse_options(argc, argv, options, error)) return host::refuse(error + " (see --help)");
    if (options.help) {
        std::printf("%s%s", host::USAGE, host::HELP);
        return 0;
    }
    if (options.version) {
        std::printf("dusk-headless %s\n", DUSK_VERSION);
        return 0;
    }
    if (options.script_path.empty()) {
        std::fprintf(stderr, "dusk-headless: no key script given\n%s(dusk-headless --help tells more)\n", host::USAGE);
        return host::EXIT_REFUSED;
    }
    // Has to come before run opens the outputs, because by then one of them could already take the
    // place of the script.
    error = host::clashing_output(options);
    if (!error.empty()) return host::refuse(error);
    host::Script script;
    if (!host::read_script(options.script_path, script, error)) return host::refuse(error);
    // Must live until run returns, since script.start.pack points to its table.
    std::unique_ptr<files::FilePack> art_pack;
    if (!options.art_paths.empty() || !options.pack_folder.empty()) {
        const bool described = !options.pack_folder.empty();
        art_pack = files::FilePack::make(described ? std::vector{options.pack_folder} : options.art_paths, error,
                                         described);
        if (!art_pack) return host::refuse(error);
        for (const std::string &note : art_pack->notes()) std::fprintf(stderr, "dusk-headless: %s\n", note.c_str());
        pack = &art_pack->table();
    }
    script.start.pack = pack;
    if (!options.pictures.empty() && !emu::load_font()) return host::EXIT_REFUSED;
    return host::run(options, script, entry);
}
