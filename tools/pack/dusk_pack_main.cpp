// dusk-pack: a pack folder (art files and a description) checked, its links
// worked out, and built into its DOS program.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/output/output_file.h"
#include "common/pack/pack_folder.h"
#include "common/start/standard_descriptors.h"
#include "dos_program.h"
#include "scene_zip.h"

namespace {

// STATUS_FAULTS covers every failure past the command line: faults in the folder, a refused viewer
// or program, a file that can't be written. STATUS_USAGE is only for arguments main() can't match
// to a command.
constexpr int STATUS_OK = 0, STATUS_FAULTS = 1, STATUS_USAGE = 2;

// The viewer a pack is appended to: installed beside the program's own
// folder (bin/../share/dusk), else where the build made it.
constexpr const char *INSTALLED_VIEWER = "../share/dusk/PACKVIEW.EXE";
// 65,536 bytes; a file of exactly this size still passes, since read_viewer() refuses only what is
// larger.
constexpr size_t MAX_VIEWER_BYTES = 64 << 10;

const char *const HELP =
    "Usage: dusk-pack check DIR\n"
    "       dusk-pack links DIR\n"
    "       dusk-pack build DIR OUT [--viewer PACKVIEW.EXE]\n"
    "       dusk-pack --help | --version\n"
    "\n"
    "A pack folder holds art files (ANS, BIN, XB, ADF, IDF, PCB, TND or text) and a\n"
    "description, pack.txt, of lines like these:\n"
    "\n"
    "  name      Small Pack           the pack's name (its DOS program: SMALLPAC.EXE)\n"
    "  sign-off  a pack of three      written when the viewer ends (\\n: a line end)\n"
    "  menu      menu.ans             the menu's file\n"
    "  highlight 0x0C 0x0E            the selected label's attribute, the others'\n"
    "  label     31 7 13 short.ans    a label at column 31, row 7, 13 cells wide\n"
    "  label     found long.ans fast  the next run of the unselected colour between blanks;\n"
    "                                 fast: long glides on its page go faster\n"
    "  links     1 1 1 3 2            label 1's left, right, up and down labels\n"
    "  home      1                    the label Home and PgUp select (the first)\n"
    "  end       3                    the label End and PgDn select (the last)\n"
    "\n"
    "Columns and rows count from 1; labels are numbered from 1 in the order of their\n"
    "lines; a line that begins with # is a comment. Links not given lead, for each\n"
    "direction, to the nearest label whose centre lies within 45 degrees of it.\n"
    "\n"
    "  check DIR   every fault of the folder, as FILE:LINE:COLUMN or the art's row\n"
    "              and column; status 1 when there is one\n"
    "  links DIR   the links of every label, as lines to paste into pack.txt\n"
    "  build DIR OUT\n"
    "              OUT/NAME.EXE, the pack's MS-DOS program (NAME: the first eight\n"
    "              letters and digits of its name), made from the viewer installed\n"
    "              with dusk (or --viewer's) and the pack's data, without a compiler;\n"
    "              DOS loads at most 512 KB of it: the size is said, and a larger\n"
    "              pack refused; and OUT/NAME.ZIP, the pack as the scene ships one:\n"
    "              the program, the art files as they are and a FILE_ID.DIZ\n";

// The same text as --help, but on standard error and with status 2, so that a script reading
// standard output never takes it for a result.
int usage()
{
    std::fputs(HELP, stderr);
    return STATUS_USAGE;
}

// The faults on standard error; whether the pack can be built.
bool report(const std::vector<pack::Fault> &faults)
{
    // Prints every fault, even when none of them counts as an error for has_errors(); such a pack
    // goes on to be listed or built.
    for (const pack::Fault &fault : faults) std::fprintf(stderr, "%s\n", pack::describe(fault).c_str());
    return !pack::has_errors(faults);
}

// The summary goes to standard output only when report() lets the pack through; the faults go to
// standard error, so the two can be redirected apart.
int check(const std::string &folder)
{
    std::vector<pack::Fault> faults;
    const pack::FolderPack read = pack::read_pack_folder(folder, faults);
    if (!report(faults)) return STATUS_FAULTS;
    std::printf("%s: %zu labels, %zu pages, %zu bytes of data in the DOS program\n", read.description.name.c_str(),
                read.runs.size(), read.pages.size(), read.dos_data_bytes);
    return STATUS_OK;
}

// Prints lines that can be pasted into pack.txt as they stand: the heading and the description of
// each label begin with #, which the description takes as a comment.
int links(const std::string &folder)
{
    std::vector<pack::Fault> faults;
    const pack::FolderPack read = pack::read_pack_folder(folder, faults);
    if (!report(faults)) return STATUS_FAULTS;
    std::printf("# links LABEL LEFT RIGHT UP DOWN\n");
    // runs, links and description.labels are read with one index, so entry i of each must belong
    // to the same label.
    for (size_t i = 0; i < read.links.size(); ++i) {
        const pack::Run &run = read.runs[i];
        const pack::Links &l = read.links[i];
        std::printf("# label %zu: column %d, row %d, %d wide, opens %s\n", i + 1, run.col + 1, run.row + 1, run.width,
                    read.description.labels[i].page.c_str());
        // Positions and label numbers are held from 0 and written from 1. For i = 0 with left 0,
        // right 0, up 2 and down 1, this prints "links 1 1 1 3 2". The order left, right, up, down
        // is the one pack.txt expects.
        std::printf("links %zu %d %d %d %d\n", i + 1, l[pack::LEFT] + 1, l[pack::RIGHT] + 1, l[pack::UP] + 1,
                    l[pack::DOWN] + 1);
    }
    return STATUS_OK;
}

// Looks beside the running program first, so an installed copy works from any current directory:
// /usr/bin/dusk-pack leads to /usr/bin/../share/dusk/PACKVIEW.EXE. When the link can't be read or
// no regular file is there, the path fixed at build time is returned without a test; read_viewer()
// tests it.
std::string viewer_path()
{
    char self[4096];
    // readlink() writes no terminating zero, so the string below is made from the returned length.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        const std::filesystem::path installed = std::filesystem::path(std::string(self, size_t(n))).parent_path() / INSTALLED_VIEWER;
        std::error_code error;
        if (std::filesystem::is_regular_file(installed, error)) return installed.string();
    }
    return DUSK_BUILT_VIEWER;
}

bool read_viewer(const std::string &path, std::vector<uint8_t> &bytes)
{
    std::error_code error;
    // When the size can't be had, this form of file_size() returns the largest uintmax_t instead
    // of throwing, which is over the limit and so refused as well. The regular-file test comes
    // first, so a directory or a pipe is never opened.
    if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) > MAX_VIEWER_BYTES) {
        std::fprintf(stderr, "dusk-pack: %s: not the viewer (a file of at most %zu bytes)\n", path.c_str(),
                     MAX_VIEWER_BYTES);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // Stream-buffer iterators take every byte as it is, where formatted reading would skip those
    // that look like white space.
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Each step runs only if the one before it succeeded, so the error printed belongs to the first
// that failed.
bool write_file(const std::string &path, const std::vector<uint8_t> &bytes)
{
    common::OutputFile out;
    if (out.open(path) && out.write(bytes.data(), bytes.size()) && out.finish() && out.commit()) return true;
    std::fprintf(stderr, "dusk-pack: %s: %s\n", path.c_str(), out.error().c_str());
    return false;
}

// Checks the folder, reads the viewer and makes the program in memory before touching the disk, so
// a refused pack leaves no output folder behind. The EXE is written before the ZIP is made, so a
// failure in the ZIP still leaves the EXE in place.
int build(const std::string &folder, const std::string &out, const std::string &viewer)
{
    std::vector<pack::Fault> faults;
    const pack::FolderPack read = pack::read_pack_folder(folder, faults);
    if (!report(faults)) return STATUS_FAULTS;
    std::vector<uint8_t> viewer_bytes;
    if (!read_viewer(viewer, viewer_bytes)) return STATUS_FAULTS;
    pack::DosProgram program;
    std::string error;
    if (!pack::make_dos_program(read, viewer_bytes, program, error)) {
        std::fprintf(stderr, "dusk-pack: %s\n", error.c_str());
        return STATUS_FAULTS;
    }
    std::error_code made;
    // The error code is tested and not the return value, which is also false when the folder
    // already exists.
    std::filesystem::create_directories(out, made);
    if (made) {
        std::fprintf(stderr, "dusk-pack: %s: %s\n", out.c_str(), made.message().c_str());
        return STATUS_FAULTS;
    }
    const std::string name = pack::dos_name(read.description.name);
    const std::string exe = out + "/" + name + ".EXE";
    if (!write_file(exe, program.exe)) return STATUS_FAULTS;
    std::printf("%s: a load image of %zu bytes (DOS takes at most %zu)\n", exe.c_str(), program.load_image_bytes,
                pack::DOS_LOAD_IMAGE_MAX);
    const std::string diz = pack::file_id_diz(read, name + ".EXE");
    // The EXE and FILE_ID.DIZ come first in the ZIP, then the art files in the order of
    // read.files. Names carry no output folder, so the program unpacks beside the art.
    std::vector<pack::ZipEntry> entries = {{name + ".EXE", program.exe}, {"FILE_ID.DIZ", {diz.begin(), diz.end()}}};
    for (const pack::ArtFile &file : read.files) entries.push_back({file.name, {file.bytes.begin(), file.bytes.end()}});
    std::vector<uint8_t> zip;
    if (!pack::write_zip(entries, zip, error)) {
        std::fprintf(stderr, "dusk-pack: %s.ZIP: %s\n", name.c_str(), error.c_str());
        return STATUS_FAULTS;
    }
    const std::string zip_path = out + "/" + name + ".ZIP";
    if (!write_file(zip_path, zip)) return STATUS_FAULTS;
    std::printf("%s: %zu files\n", zip_path.c_str(), entries.size());
    return STATUS_OK;
}

}  // namespace

int main(int argc, char **argv)
{
    // Must come before any file is opened: an open takes the lowest free descriptor, so with 1 or
    // 2 closed an output file could get it and receive the messages printed there.
    common::fill_closed_standard_descriptors();
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(HELP, stdout);
        return STATUS_OK;
    }
    if (argc == 2 && !std::strcmp(argv[1], "--version")) {
        std::printf("dusk-pack %s\n", DUSK_VERSION);
        return STATUS_OK;
    }
    // Four arguments use the viewer found by viewer_path(), six must have --viewer in fifth place.
    // Five, such as --viewer without its path, is a usage error. "build DIR" alone has three, and
    // falls through to the last usage() below.
    if (argc >= 4 && !std::strcmp(argv[1], "build")) {
        if (argc == 4) return build(argv[2], argv[3], viewer_path());
        if (argc == 6 && !std::strcmp(argv[4], "--viewer")) return build(argv[2], argv[3], argv[5]);
        return usage();
    }
    if (argc != 3) return usage();
    const std::string command = argv[1];
    if (command == "check") return check(argv[2]);
    if (command == "links") return links(argv[2]);
    return usage();
}
