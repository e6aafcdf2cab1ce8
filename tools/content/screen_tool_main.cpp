// screen-tool: brings art from the scene's BIN and ANS files into the screen
// source form and back out, draws screens as PNG pictures and prints them on
// a terminal.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/start/standard_descriptors.h"
#include "ans.h"
#include "bin.h"
#include "file_io.h"
#include "png_export.h"
#include "render.h"
#include "sauce_comments.h"
#include "screen_source.h"
#include "screen_writer.h"
#include "terminal_show.h"

using namespace content;

namespace {

// Goes to standard output when help is asked for, and to standard error after a usage error.
constexpr const char *USAGE =
    "usage: screen-tool COMMAND ARGUMENTS\n"
    "  export-bin SOURCE.screen OUT.bin [SAUCE OPTIONS]   BIN with SAUCE (FileType 40)\n"
    "  export-ans SOURCE.screen OUT.ans [SAUCE OPTIONS]   ANS with SAUCE (80 columns)\n"
    "  export-png SOURCE.screen OUT.png                   the screen as the VGA shows it\n"
    "  import-bin IN.bin OUT.screen [--width 80]          --width: for a BIN without SAUCE\n"
    "  import-ans IN.ans OUT.screen\n"
    "  render FILE OUT.png [--width N] [--font NAME]      any art file as the VGA shows it\n"
    "  render-all CONTENT_DIR OUT_DIR                     every CONTENT_DIR/NAME.screen as OUT_DIR/NAME.png\n"
    "  show FILE [--width 80]                             prints a .screen, .ans or .bin on this terminal\n"
    "  --help | --version\n"
    "SAUCE OPTIONS: --title T --author A --group G --date CCYYMMDD; each defaults to the\n"
    "source's \"# sauce FIELD: value\" comment, the date to today.\n"
    "An output of \"-\" is standard output; an output that is a FIFO or a device is\n"
    "written in place, a symlink's target is replaced, and a failed command leaves\n"
    "the old output as it was. show prints 24-bit colour where COLORTERM is\n"
    "truecolor or 24bit, the xterm 256 colours otherwise.\n"
    "render reads ANS, BIN, XB, ADF, IDF, PCB, TND and CP437 text, with SAUCE;\n"
    "--width: for a BIN without SAUCE (80 when not given); --font: a ROM font by\n"
    "its SAUCE name (IBM VGA, IBM VGA50, IBM EGA, IBM EGA43) in the file's place.\n";

// A script can tell a wrong command line (2) from a command that failed (1).
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_FAILED = 1;

constexpr InputLimit SOURCE_LIMIT{MAX_SOURCE_BYTES, "a screen source"};
constexpr InputLimit BIN_LIMIT{MAX_BIN_BYTES, "a BIN of a screen"};
constexpr InputLimit ANS_LIMIT{MAX_ANS_BYTES, "an ANS of a screen"};

// A mistake in the command line rather than in a file. main answers it with the usage text and
// EXIT_USAGE, so throw it only for what the user typed.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Command {
    std::string name;
    std::vector<std::string> paths;
    // An option given twice keeps its last value.
    std::map<std::string, std::string> options;  // "--title" -> "Glacier"
};

// Splits the arguments without knowing the commands; expect() later checks the result against what
// one command takes. Every argument that starts with "--" takes the next one as its value,
// whatever that looks like, so "--title --author" stores "--author" as the title. A lone "-" does
// not start with "--" and stays a path.
Command parse_command(int argc, char **argv)
{
    if (argc < 2) throw UsageError("no command");
    Command command{argv[1], {}, {}};
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            command.paths.push_back(arg);
        } else if (i + 1 < argc) {
            command.options[arg] = argv[++i];
        } else {
            throw UsageError(arg + " needs a value");
        }
    }
    return command;
}

// Handlers call this first: they index paths[0] and paths[1] without a check of their own, and no
// file is touched when the command line is wrong.
void expect(const Command &command, size_t paths, const std::vector<std::string> &allowed)
{
    if (command.paths.size() != paths) throw UsageError(command.name + " takes " + std::to_string(paths) + " paths");
    for (const auto &option : command.options)
        if (std::find(allowed.begin(), allowed.end(), option.first) == allowed.end())
            throw UsageError(command.name + " has no option " + option.first);
}

// A source that must be free of faults; they are printed as file:line:column.
ParsedScreen load_source(const std::string &path)
{
    ParsedScreen parsed = parse_screen(read_file(path, SOURCE_LIMIT));
    // Printed before the throw, because the exception's own message says only that the source is
    // not valid.
    report_faults(path, parsed.faults, parsed.more_faults);
    if (!parsed.complete()) throw FormatError(path + ": not a valid screen source");
    return parsed;
}

// The date is taken in UTC, so near midnight it can differ from the local one. Eight digits and
// the terminator fit the buffer.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", std::gmtime(&now));
    return date;
}

// Ties each option to the Sauce field it sets. Both the list of allowed options and the overriding
// in sauce_for_export come from this table, so a new text field needs only an entry here.
const std::pair<const char *, std::string Sauce::*> SAUCE_OPTIONS[] = {
    {"--title", &Sauce::title}, {"--author", &Sauce::author}, {"--group", &Sauce::group}, {"--date", &Sauce::date}};

std::vector<std::string> sauce_option_names()
{
    std::vector<std::string> names;
    for (const auto &option : SAUCE_OPTIONS) names.push_back(option.first);
    return names;
}

// Settles the fields in order of precedence: the source's comments first, then the options over
// them, and today's date only if neither gave one.
Sauce sauce_for_export(const ParsedScreen &source, const Command &command)
{
    Sauce sauce = sauce_from_comments(source.comments);
    for (const auto &[option, member] : SAUCE_OPTIONS) {
        // An option given as an empty string still counts as given and clears the comment's value.
        const auto given = command.options.find(option);
        if (given != command.options.end()) sauce.*member = utf8_to_cp437(given->second);
    }
    const auto date = command.options.find("--date");
    // The date as typed is tested here so that a bad one, such as 19970230, counts as a usage
    // error. The second test below then fails only for a date from the source's comments, which is
    // a fault of the file.
    if (date != command.options.end() && !is_sauce_date(date->second))
        throw UsageError("--date needs a real date as CCYYMMDD, not \"" + date->second + "\"");
    // An empty --date was refused above, so the date is empty here only when the source gives
    // none.
    if (sauce.date.empty()) sauce.date = today();
    if (!is_sauce_date(sauce.date))
        throw FormatError(command.paths[0] + ": its \"# sauce date:\" needs a real date as CCYYMMDD, not \"" +
                          sauce.date + "\"");
    return sauce;
}

// Writes the one output of a command, never over its input.
void write_output(const Command &command, const std::string &bytes)
{
    // Needs both paths, so only commands that passed expect() with 2 may call this. The check
    // comes first because the write replaces what the output path names.
    check_not_input(command.paths[0], command.paths[1]);
    write_outputs({{command.paths[1], bytes}});
}

void export_bin_command(const Command &command)
{
    expect(command, 2, sauce_option_names());
    const ParsedScreen source = load_source(command.paths[0]);
    const std::string bin = export_bin(source.image, sauce_for_export(source, command));
    write_output(command, bin);
}

void export_ans_command(const Command &command)
{
    expect(command, 2, sauce_option_names());
    const ParsedScreen source = load_source(command.paths[0]);
    const ExportedAns ans = export_ans(source.image, sauce_for_export(source, command));
    // A warning, not a failure: the file is still written. It goes to standard error because the
    // ANS itself may be going to standard output.
    if (ans.substituted_cells)
        std::fprintf(stderr,
                     "%s: %d cells hold LF, CR, SUB or ESC, which an ANS cannot carry; written as "
                     "look-alike glyphs\n",
                     command.paths[1].c_str(), ans.substituted_cells);
    write_output(command, ans.bytes);
}

// Shared end of both imports: turns the image and its SAUCE text into a screen source and writes
// it.
void write_imported(const Imported &imported, const Command &command)
{
    // Only the file name is recorded, so the source reads the same whichever folder the import was
    // run on.
    std::vector<std::string> comments = {" Imported by screen-tool from " +
                                         std::filesystem::path(command.paths[0]).filename().string() + "."};
    // sauce_for_export reads these comments back, which is how title, author, group and date
    // survive an import followed by an export.
    if (imported.sauce) {
        const auto fields = sauce_as_comments(*imported.sauce);
        comments.insert(comments.end(), fields.begin(), fields.end());
    }
    const WrittenScreen written = write_screen(imported.image, comments);
    if (written.nul_cells_as_spaces)
        std::fprintf(stderr, "%s: %d cells of character 0 in a colour written as spaces\n",
                     command.paths[1].c_str(), written.nul_cells_as_spaces);
    write_output(command, written.text);
}

// `otherwise` is returned only when the option is absent; a malformed value throws instead of
// falling back to it.
int width_option(const Command &command, int otherwise = BIN_WIDTH_WITHOUT_SAUCE)
{
    const auto given = command.options.find("--width");
    if (given == command.options.end()) return otherwise;
    const std::string &text = given->second;
    int width = 0;
    // The whole text must be the number: "80x" stops before its end, "" and "wide" give an error,
    // and so does a value too large for int. "0" and "-5" parse but fail the test for at least 1.
    // No upper limit is set here.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    if (error != std::errc() || end != text.data() + text.size() || width < 1)
        throw UsageError("--width needs a number of columns");
    return width;
}

// A BIN or ANS file read as an image; its faults name the file.
Imported import_file(const std::string &path, Imported (*import)(const std::string &, const Command &),
                     InputLimit limit, const Command &command)
{
    // Outside the try, since a FileError already names the file; only the importer's FormatError
    // needs the path put in front.
    const std::string file = read_file(path, limit);
    try {
        return import(file, command);
    } catch (const FormatError &error) {
        throw FormatError(path + ": " + error.what());
    }
}

// These two give the importers the one signature import_file takes. Only a BIN has a use for the
// command's options.
Imported bin_of(const std::string &file, const Command &command) { return import_bin(file, width_option(command)); }
Imported ans_of(const std::string &file, const Command &) { return import_ans(file); }

void import_bin_command(const Command &command)
{
    expect(command, 2, {"--width"});
    write_imported(import_file(command.paths[0], bin_of, BIN_LIMIT, command), command);
}

void import_ans_command(const Command &command)
{
    expect(command, 2, {});
    write_imported(import_file(command.paths[0], ans_of, ANS_LIMIT, command), command);
}

void export_png_command(const Command &command)
{
    expect(command, 2, {});
    // export_png writes the file itself and does not pass through write_output, so the check is
    // made here, before anything is read.
    check_not_input(command.paths[0], command.paths[1]);
    export_png(load_source(command.paths[0]).image, command.paths[1]);
}

// The image of a screen source, a BIN or an ANS, told apart by the extension.
Image any_image(const std::string &path, const Command &command)
{
    // The comparison is exact, case included; every other extension is read as a screen source.
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension == ".bin") return import_file(path, bin_of, BIN_LIMIT, command).image;
    if (extension == ".ans") return import_file(path, ans_of, ANS_LIMIT, command).image;
    return load_source(path).image;
}

void show_command(const Command &command)
{
    // The width is accepted for any file but used only for a .bin.
    expect(command, 1, {"--width"});
    const std::string text =
        screen_for_terminal(any_image(command.paths[0], command), common::colour_depth_from(std::getenv("COLORTERM")));
    // fwrite may only fill the buffer, so a full disk or a closed pipe can show up first in the
    // flush.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw FileError("standard output cannot be written");
}

// Draws every screen it can: a bad source is reported and the loop goes on, and the command fails
// at the end if any did.
void render_all_command(const Command &command)
{
    expect(command, 2, {});
    std::vector<std::filesystem::path> sources;
    for (const auto &entry : std::filesystem::directory_iterator(command.paths[0]))
        if (entry.path().extension() == ".screen") sources.push_back(entry.path());
    // Directory iteration has no set order; sorting makes the printed list the same on each run.
    std::sort(sources.begin(), sources.end());
    std::filesystem::create_directories(command.paths[1]);
    bool all = true;
    for (const auto &source : sources) {
        // "title.screen" becomes "title.png" in the output folder.
        const std::string out = command.paths[1] + "/" + source.stem().string() + ".png";
        // FormatError and FileError are both runtime errors and cost only this screen. An
        // exception of another kind, such as std::bad_alloc, ends the whole command.
        try {
            export_png(load_source(source.string()).image, out);
            std::printf("%s\n", out.c_str());
        } catch (const std::runtime_error &error) {
            std::fprintf(stderr, "screen-tool: %s\n", error.what());
            all = false;
        }
    }
    // The causes were printed above; this throw is what makes the exit status 1.
    if (!all) throw FormatError("some screens were not rendered");
}

constexpr InputLimit ART_LIMIT{art::MAX_FILE_BYTES, "an art file"};

// The faults a file's reading met, as FILE: byte N: what.
void report_art_faults(const std::string &path, const art::Art &read)
{
    for (const art::Fault &fault : read.faults) std::fprintf(stderr, "%s: %s\n", path.c_str(), art::describe(fault).c_str());
    if (read.more_faults) std::fprintf(stderr, "%s: %zu more faults not shown\n", path.c_str(), read.more_faults);
}

// Unlike the imports, which refuse a file at its first fault, this reports the faults and still
// draws what was read.
void render_command(const Command &command)
{
    expect(command, 2, {"--width", "--font"});
    const std::string &path = command.paths[0];
    check_not_input(path, command.paths[1]);
    // Width 0 stands for no --width given, since width_option refuses a typed 0.
    art::Art read = art::read_art(read_file(path, ART_LIMIT), path, {std::nullopt, width_option(command, 0)});
    report_art_faults(path, read);
    const auto font = command.options.find("--font");
    if (font != command.options.end()) {
        const std::optional<art::Font> rom = art::rom_font(font->second);
        if (!rom) throw UsageError("--font takes IBM VGA, IBM VGA50, IBM EGA or IBM EGA43, not \"" + font->second + "\"");
        // Replaces the font after reading, so glyphs the file brought are dropped too, while its
        // cells, palette and flags stay as read.
        read.font = *rom;
    }
    // With no rows there would be no band to draw, and a PNG cannot have a height of 0.
    if (read.height == 0) throw FormatError(path + ": nothing to draw");
    std::vector<std::string> notes;
    render_png(read, command.paths[1], notes);
    // Reached only once the picture is in place; when render_png throws, the notes are not
    // printed.
    for (const std::string &note : notes) std::fprintf(stderr, "%s: %s\n", path.c_str(), note.c_str());
}

using Handler = void (*)(const Command &);
// A new command needs its entry here and its line in USAGE. Each handler reports failure by
// throwing.
const std::map<std::string, Handler> COMMANDS = {
    {"export-bin", export_bin_command},
    {"export-ans", export_ans_command},
    {"import-bin", import_bin_command},
    {"import-ans", import_ans_command},
    {"export-png", export_png_command},
    {"render", render_command},
    {"render-all", render_all_command},
    {"show", show_command},
};

// Looks at every argument, even one in the place of an option's value: "--title --help" prints the
// help and runs nothing.
bool asks_for_help(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") return true;
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    // Comes before any file is opened: a POSIX system gives a new file the lowest free descriptor,
    // so with standard error closed an output file could take its number and receive the messages.
    common::fill_closed_standard_descriptors();
    if (asks_for_help(argc, argv)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    // Only as the sole argument; with more after it, "--version" is looked up as a command and
    // refused as unknown.
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("screen-tool %s\n", DUSK_VERSION);
        return 0;
    }
    try {
        const Command command = parse_command(argc, argv);
        const auto handler = COMMANDS.find(command.name);
        if (handler == COMMANDS.end()) throw UsageError("unknown command " + command.name);
        handler->second(command);
    } catch (const UsageError &error) {
        // This handler must stay ahead of the std::exception one, which would otherwise take usage
        // errors as well and return EXIT_FAILED without the usage text.
        std::fprintf(stderr, "screen-tool: %s\n%s", error.what(), USAGE);
        return EXIT_USAGE;
    } catch (const std::exception &error) {
        // Takes everything else derived from std::exception, including errors of std::filesystem,
        // so these too end in a message and a status.
        std::fprintf(stderr, "screen-tool: %s\n", error.what());
        return EXIT_FAILED;
    }
    return 0;
}
