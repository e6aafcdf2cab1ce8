// content-compiler: checks the screen sources against the format and the
// pack's rules, and turns them into the images both builds compile in.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cpp_output.h"
#include "file_io.h"
#include "pack.h"
#include "pack_rules.h"
#include "screen_source.h"

using namespace content;

namespace {

constexpr const char *USAGE =
    "usage: content-compiler [--cpp FILE] [--bin-dir DIR] SOURCE.screen...\n"
    "Checks every source and reports each fault as file:line:column: reason.\n"
    "--cpp writes the images as C++ arrays, --bin-dir one NAME.bin of raw rows\n"
    "each; both need all thirteen images of the pack and write nothing on a fault.\n";

struct Options {
    std::string cpp_path;
    std::string bin_dir;
    std::vector<std::string> sources;
    bool writes() const { return !cpp_path.empty() || !bin_dir.empty(); }
};

bool parse_options(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--cpp" || arg == "--bin-dir") && i + 1 < argc) {
            (arg == "--cpp" ? options.cpp_path : options.bin_dir) = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            options.sources.push_back(arg);
        }
    }
    return !options.sources.empty();
}

// Parses and checks one source; prints its faults. False when it has any.
bool compile_source(const std::string &path, std::map<std::string, Image> &images)
{
    std::string text;
    try {
        text = read_file(path);
    } catch (const FileError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return false;
    }
    const std::string name = stem_of(path);
    ParsedScreen parsed = parse_screen(text);
    std::vector<Fault> faults = parsed.faults;
    const std::vector<Fault> rule_faults = check_pack_rules(name, parsed.image, parsed.map);
    faults.insert(faults.end(), rule_faults.begin(), rule_faults.end());
    sort_faults(faults);
    for (const Fault &fault : faults) std::fprintf(stderr, "%s\n", describe(path, fault).c_str());
    if (images.count(name)) {
        std::fprintf(stderr, "%s: a second source for the image \"%s\"\n", path.c_str(), name.c_str());
        return false;
    }
    if (!faults.empty()) return false;
    images.emplace(name, std::move(parsed.image));
    return true;
}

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

void write_outputs(const Options &options, const std::map<std::string, Image> &images)
{
    std::vector<NamedImage> ordered;
    for (const std::string &name : pack_image_names()) ordered.push_back({name, images.at(name)});
    if (!options.bin_dir.empty()) {
        std::filesystem::create_directories(options.bin_dir);
        for (const NamedImage &named : ordered) {
            const auto &bytes = named.image.bytes;
            write_file_atomically(options.bin_dir + "/" + named.name + ".bin",
                                  std::string(bytes.begin(), bytes.end()));
        }
    }
    if (!options.cpp_path.empty()) write_file_atomically(options.cpp_path, images_as_cpp(ordered));
}

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::map<std::string, Image> images;
    bool clean = true;
    for (const std::string &path : options.sources) clean = compile_source(path, images) && clean;
    if (!clean) return 1;
    if (!options.writes()) return 0;
    if (!all_images_given(images)) return 1;
    try {
        write_outputs(options, images);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "content-compiler: %s\n", error.what());
        return 1;
    }
    return 0;
}
