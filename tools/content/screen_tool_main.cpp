// screen-tool: brings art from the scene's BIN and ANS files into the screen
// source form and back out, and draws screens as PNG pictures.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ans.h"
#include "bin.h"
#include "file_io.h"
#include "png_export.h"
#include "sauce_comments.h"
#include "screen_source.h"
#include "screen_writer.h"

using namespace content;

namespace {

constexpr const char *USAGE =
    "usage: screen-tool COMMAND ARGUMENTS\n"
    "  export-bin SOURCE.screen OUT.bin [SAUCE OPTIONS]   BIN with SAUCE (FileType 40)\n"
    "  export-ans SOURCE.screen OUT.ans [SAUCE OPTIONS]   ANS with SAUCE (80 columns)\n"
    "  export-png SOURCE.screen OUT.png                   the screen as the VGA shows it\n"
    "  import-bin IN.bin OUT.screen [--width 80]          --width: for a BIN without SAUCE\n"
    "  import-ans IN.ans OUT.screen\n"
    "  render-all CONTENT_DIR OUT_DIR                     every CONTENT_DIR/NAME.screen as OUT_DIR/NAME.png\n"
    "SAUCE OPTIONS: --title T --author A --group G --date CCYYMMDD; each defaults to the\n"
    "source's \"# sauce FIELD: value\" comment, the date to today.\n";

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_FAILED = 1;

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Command {
    std::string name;
    std::vector<std::string> paths;
    std::map<std::string, std::string> options;  // "--title" -> "Glacier"
};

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
    ParsedScreen parsed = parse_screen(read_file(path));
    for (const Fault &fault : parsed.faults) std::fprintf(stderr, "%s\n", describe(path, fault).c_str());
    if (!parsed.complete()) throw FormatError(path + ": not a valid screen source");
    return parsed;
}

std::string today()
{
    const std::time_t now = std::time(nullptr);
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", std::gmtime(&now));
    return date;
}

const std::pair<const char *, std::string Sauce::*> SAUCE_OPTIONS[] = {
    {"--title", &Sauce::title}, {"--author", &Sauce::author}, {"--group", &Sauce::group}, {"--date", &Sauce::date}};

std::vector<std::string> sauce_option_names()
{
    std::vector<std::string> names;
    for (const auto &option : SAUCE_OPTIONS) names.push_back(option.first);
    return names;
}

Sauce sauce_for_export(const ParsedScreen &source, const Command &command)
{
    Sauce sauce = sauce_from_comments(source.comments);
    for (const auto &[option, member] : SAUCE_OPTIONS) {
        const auto given = command.options.find(option);
        if (given != command.options.end()) sauce.*member = utf8_to_cp437(given->second);
    }
    if (sauce.date.empty()) sauce.date = today();
    return sauce;
}

void export_bin_command(const Command &command)
{
    expect(command, 2, sauce_option_names());
    const ParsedScreen source = load_source(command.paths[0]);
    write_file_atomically(command.paths[1], export_bin(source.image, sauce_for_export(source, command)));
}

void export_ans_command(const Command &command)
{
    expect(command, 2, sauce_option_names());
    const ParsedScreen source = load_source(command.paths[0]);
    const ExportedAns ans = export_ans(source.image, sauce_for_export(source, command));
    if (ans.substituted_cells)
        std::fprintf(stderr,
                     "%s: %d cells hold LF, CR, SUB or ESC, which an ANS cannot carry; written as "
                     "look-alike glyphs\n",
                     command.paths[1].c_str(), ans.substituted_cells);
    write_file_atomically(command.paths[1], ans.bytes);
}

void write_imported(const Imported &imported, const Command &command)
{
    std::vector<std::string> comments = {" Imported by screen-tool from " +
                                         std::filesystem::path(command.paths[0]).filename().string() + "."};
    if (imported.sauce) {
        const auto fields = sauce_as_comments(*imported.sauce);
        comments.insert(comments.end(), fields.begin(), fields.end());
    }
    const WrittenScreen written = write_screen(imported.image, comments);
    if (written.nul_cells_as_spaces)
        std::fprintf(stderr, "%s: %d cells of character 0 in a colour written as spaces\n",
                     command.paths[1].c_str(), written.nul_cells_as_spaces);
    write_file_atomically(command.paths[1], written.text);
}

int width_option(const Command &command)
{
    const auto given = command.options.find("--width");
    if (given == command.options.end()) return BIN_WIDTH_WITHOUT_SAUCE;
    const std::string &text = given->second;
    int width = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    if (error != std::errc() || end != text.data() + text.size()) throw UsageError("--width needs a number");
    return width;
}

void import_bin_command(const Command &command)
{
    expect(command, 2, {"--width"});
    const std::string file = read_file(command.paths[0]);
    try {
        write_imported(import_bin(file, width_option(command)), command);
    } catch (const FormatError &error) {
        throw FormatError(command.paths[0] + ": " + error.what());
    }
}

void import_ans_command(const Command &command)
{
    expect(command, 2, {});
    const std::string file = read_file(command.paths[0]);
    try {
        write_imported(import_ans(file), command);
    } catch (const FormatError &error) {
        throw FormatError(command.paths[0] + ": " + error.what());
    }
}

void export_png_command(const Command &command)
{
    expect(command, 2, {});
    export_png(load_source(command.paths[0]).image, command.paths[1]);
}

void render_all_command(const Command &command)
{
    expect(command, 2, {});
    std::vector<std::filesystem::path> sources;
    for (const auto &entry : std::filesystem::directory_iterator(command.paths[0]))
        if (entry.path().extension() == ".screen") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    std::filesystem::create_directories(command.paths[1]);
    bool all = true;
    for (const auto &source : sources) {
        const std::string out = command.paths[1] + "/" + source.stem().string() + ".png";
        try {
            export_png(load_source(source.string()).image, out);
            std::printf("%s\n", out.c_str());
        } catch (const std::runtime_error &error) {
            std::fprintf(stderr, "screen-tool: %s\n", error.what());
            all = false;
        }
    }
    if (!all) throw FormatError("some screens were not rendered");
}

using Handler = void (*)(const Command &);
const std::map<std::string, Handler> COMMANDS = {
    {"export-bin", export_bin_command},
    {"export-ans", export_ans_command},
    {"import-bin", import_bin_command},
    {"import-ans", import_ans_command},
    {"export-png", export_png_command},
    {"render-all", render_all_command},
};

}  // namespace

int main(int argc, char **argv)
{
    try {
        const Command command = parse_command(argc, argv);
        const auto handler = COMMANDS.find(command.name);
        if (handler == COMMANDS.end()) throw UsageError("unknown command " + command.name);
        handler->second(command);
    } catch (const UsageError &error) {
        std::fprintf(stderr, "screen-tool: %s\n%s", error.what(), USAGE);
        return EXIT_USAGE;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "screen-tool: %s\n", error.what());
        return EXIT_FAILED;
    }
    return 0;
}
