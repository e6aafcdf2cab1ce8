// dusk-pack: a pack folder (art files and a description) checked, and its
// links worked out.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/pack/pack_folder.h"
#include "common/start/standard_descriptors.h"

namespace {

constexpr int STATUS_OK = 0, STATUS_FAULTS = 1, STATUS_USAGE = 2;

const char *const HELP =
    "Usage: dusk-pack check DIR\n"
    "       dusk-pack links DIR\n"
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
    "  links DIR   the links of every label, as lines to paste into pack.txt\n";

int usage()
{
    std::fputs(HELP, stderr);
    return STATUS_USAGE;
}

// The faults on standard error; whether the pack can be built.
bool report(const std::vector<pack::Fault> &faults)
{
    for (const pack::Fault &fault : faults) std::fprintf(stderr, "%s\n", pack::describe(fault).c_str());
    return !pack::has_errors(faults);
}

int check(const std::string &folder)
{
    std::vector<pack::Fault> faults;
    const pack::FolderPack read = pack::read_pack_folder(folder, faults);
    if (!report(faults)) return STATUS_FAULTS;
    std::printf("%s: %zu labels, %zu pages, %zu bytes of data in the DOS program\n", read.description.name.c_str(),
                read.runs.size(), read.pages.size(), read.dos_data_bytes);
    return STATUS_OK;
}

int links(const std::string &folder)
{
    std::vector<pack::Fault> faults;
    const pack::FolderPack read = pack::read_pack_folder(folder, faults);
    if (!report(faults)) return STATUS_FAULTS;
    std::printf("# links LABEL LEFT RIGHT UP DOWN\n");
    for (size_t i = 0; i < read.links.size(); ++i) {
        const pack::Run &run = read.runs[i];
        const pack::Links &l = read.links[i];
        std::printf("# label %zu: column %d, row %d, %d wide, opens %s\n", i + 1, run.col + 1, run.row + 1, run.width,
                    read.description.labels[i].page.c_str());
        std::printf("links %zu %d %d %d %d\n", i + 1, l[pack::LEFT] + 1, l[pack::RIGHT] + 1, l[pack::UP] + 1,
                    l[pack::DOWN] + 1);
    }
    return STATUS_OK;
}

}  // namespace

int main(int argc, char **argv)
{
    common::fill_closed_standard_descriptors();
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(HELP, stdout);
        return STATUS_OK;
    }
    if (argc != 3) return usage();
    const std::string command = argv[1];
    if (command == "check") return check(argv[2]);
    if (command == "links") return links(argv[2]);
    return usage();
}
