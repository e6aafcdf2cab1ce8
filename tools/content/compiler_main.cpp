// content-compiler: checks the screen sources against the format and the
// pack's rules, and turns them into the images both builds compile in.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/start/standard_descriptors.h"
#include "cpp_output.h"
#include "file_io.h"
#include "pack.h"
#include "pack_rules.h"
#include "screen_source.h"

using namespace content;

namespace {

constexpr const char *USAGE =
    "usage: content-compiler [--cpp FILE] [--bin-dir DIR] SOURCE.screen...\n"
    "       content-compiler --help | --version\n"
    "Checks every source and reports its faults as file:line:column: reason (the\n"
    "first 50 of a file, then how many more). --cpp writes the images as C++\n"
    "arrays (\"-\": standard output), --bin-dir one NAME.bin of raw rows each; both\n"
    "need all thirteen images of the pack, and on any fault no output is changed.\n";

constexpr int EXIT_FAULTS = 1;
constexpr int EXIT_USAGE = 2;

struct Options {
    std::string cpp_path;
    std::string bin_dir;
    std::vector<std::string> sources;
    bool help = false, version = false;
    // An empty path means that the output was not asked for; with both empty the program only
    // checks.
    bool writes() const { return !cpp_path.empty() || !bin_dir.empty(); }
};

// False makes main print the usage text: for an unknown option, for --cpp or --bin-dir as the last
// argument with no value after it, and when there is no source and neither --help nor --version.
bool parse_options(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if ((arg == "--cpp" || arg == "--bin-dir") && i + 1 < argc) {
            (arg == "--cpp" ? options.cpp_path : options.bin_dir) = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            // A word with a single dash, other than -h, also lands here and is taken as a path.
            options.sources.push_back(arg);
        }
    }
    return !options.sources.empty() || options.help || options.version;
}

// Parses and checks one source; prints its faults. False when it has any.
bool compile_source(const std::string &path, std::map<std::string, Image> &images)
{
    std::string text;
    try {
        text = read_file(path, {MAX_SOURCE_BYTES, "a screen source"});
    } catch (const FileError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return false;
    }
    const std::string name = stem_of(path);
    ParsedScreen parsed = parse_screen(text);
    std::vector<Fault> faults = parsed.faults;
    // The pack rules run even when parsing found faults, so one run reports both kinds.
    const std::vector<Fault> rule_faults = check_pack_rules(name, parsed.image, parsed.map);
    faults.insert(faults.end(), rule_faults.begin(), rule_faults.end());
    // report_faults sorts and cuts its own copy, so `faults` is still whole for the test below.
    report_faults(path, faults, parsed.more_faults);
    // `images` holds just the sources that passed, keyed by stem, so a/menu.screen and
    // b/menu.screen clash once the first has been accepted.
    if (images.count(name)) {
        std::fprintf(stderr, "%s: a second source for the image \"%s\"\n", path.c_str(), name.c_str());
        return false;
    }
    if (!faults.empty()) return false;
    images.emplace(name, std::move(parsed.image));
    return true;
}

// Goes through the whole list instead of stopping at the first gap, so one run names each missing
// image.
bool all_images_given(const std::map<std::string, Image> &images)
{
    bool all = true;
    for (const std::string &name : pack_image_names()) {
        if (images.count(name)) continue;
        std::fprintf(stderr, "content-compiler: no source for the image \"%s\"\n", name.c_str());
        all = false;
    }
    return all;
}

// Every output is written before any is moved into place.
void write_all(const Options &options, const std::map<std::string, Image> &images)
{
    std::vector<NamedImage> ordered;
    // The order comes from the pack, not from the command line. at() finds each name because main
    // calls all_images_given first.
    for (const std::string &name : pack_image_names()) ordered.push_back({name, images.at(name)});
    std::vector<Output> outputs;
    bool new_folder = false;
    if (!options.bin_dir.empty()) {
        // True only when the folder was created here, so one that existed before is left alone on
        // failure.
        new_folder = std::filesystem::create_directories(options.bin_dir);
        for (const NamedImage &named : ordered) {
            const auto &bytes = named.image.bytes;
            outputs.push_back({options.bin_dir + "/" + named.name + ".bin", std::string(bytes.begin(), bytes.end())});
        }
    }
    if (!options.cpp_path.empty()) outputs.push_back({options.cpp_path, images_as_cpp(ordered)});
    try {
        // Each source is compared with each output before write_outputs starts, so an output path
        // that names a source is refused while the source is still untouched.
        for (const Output &output : outputs)
            for (const std::string &source : options.sources) check_not_input(source, output.path);
        write_outputs(outputs);
    } catch (const FileError &) {
        // A folder made for outputs that were never moved in goes too.
        if (new_folder) std::filesystem::remove(options.bin_dir);
        throw;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    // Comes before any file is opened: open() returns the lowest free descriptor, so with standard
    // error closed an output file could become descriptor 2 and receive the fault messages.
    common::fill_closed_standard_descriptors();
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fputs(USAGE, stderr);
        return EXIT_USAGE;
    }
    if (options.help) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("content-compiler %s\n", DUSK_VERSION);
        return 0;
    }
    std::map<std::string, Image> images;
    bool clean = true;
    // The call stands to the left of && so that it runs for each source, even after one has
    // failed.
    for (const std::string &path : options.sources) clean = compile_source(path, images) && clean;
    if (!clean) return EXIT_FAULTS;
    // A check alone may cover part of the pack; the full set is required only for writing.
    if (!options.writes()) return 0;
    if (!all_images_given(images)) return EXIT_FAULTS;
    try {
        write_all(options, images);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "content-compiler: %s\n", error.what());
        return EXIT_FAULTS;
    }
    return 0;
}
