/*
 * Builds a program by extending the viewer's load image with a pack. The viewer is read back into
 * a LoadModule, and a table of fixed-size records is laid out straight after the mark that ends
 * it. The menu's and the pages' cells follow, each from a paragraph of its own, and the table's
 * far references to them are added to the fixups. The enlarged module is then written out as a new
 * EXE. A failure sets the error text and returns false.
 */
#include "dos_program.h"

#include <cstring>
#include <stdexcept>

#include "mz_header.h"
#include "pc/dos/appended_pack.h"

namespace pack {

namespace {

constexpr uint32_t PARAGRAPH = 16;
constexpr uint32_t SEGMENT_BYTES = 0x10000;

// Keeps the low byte and drops the rest, which is how put16 and put32 split a value, low byte
// first.
void put8(std::vector<uint8_t> &image, size_t at, uint32_t value) { image[at] = uint8_t(value); }
void put16(std::vector<uint8_t> &image, size_t at, uint32_t value)
{
    put8(image, at, value), put8(image, at + 1, value >> 8);
}
void put32(std::vector<uint8_t> &image, size_t at, uint32_t value)
{
    put16(image, at, value), put16(image, at + 2, value >> 16);
}

void pad_to_paragraph(std::vector<uint8_t> &image)
{
    image.resize((image.size() + PARAGRAPH - 1) / PARAGRAPH * PARAGRAPH, 0);
}

// A far reference to an image appended at `at`, completed by DOS at load time.
void put_far_reference(LoadModule &module, size_t field, size_t at)
{
    // The offset half is 0 because the cells start on a paragraph: at = 0x12340 stores 0x0000,
    // then 0x1234. The fixup names the second word, to which DOS adds the load segment.
    put32(module.image, field, uint32_t(at / PARAGRAPH) << 16);
    module.fixups.push_back(uint32_t(field + 2));
}

// Appends the cells, from a paragraph; returns where they begin.
size_t append_image(LoadModule &module, const std::vector<uint8_t> &cells)
{
    pad_to_paragraph(module.image);
    const size_t at = module.image.size();
    module.image.insert(module.image.end(), cells.begin(), cells.end());
    return at;
}

}  // namespace

bool make_dos_program(const FolderPack &pack, const std::vector<uint8_t> &viewer, DosProgram &program,
                      std::string &error)
{
    LoadModule module;
    try {
        module = read_exe(viewer);
    } catch (const std::exception &e) {
        return error = std::string("the viewer: ") + e.what(), false;
    }
    // In an image shorter than the mark this subtraction wraps, so the size test must stay first
    // in the condition below, ahead of the use of mark as an index.
    const size_t mark = module.image.size() - APPENDED_PACK_MARK_BYTES;
    if (module.image.size() < APPENDED_PACK_MARK_BYTES || mark % PARAGRAPH ||
        std::memcmp(&module.image[mark], APPENDED_PACK_MARK, APPENDED_PACK_MARK_BYTES) != 0)
        return error = "the viewer does not end in the mark of a pack to append (not PACKVIEW.EXE?)", false;

    // The table, its labels, its pages and its sign-off, in the program's segment.
    const size_t table = module.image.size();
    const size_t labels = table + PACK_TABLE_BYTES;
    const size_t pages = labels + PACK_LABEL_BYTES * pack.runs.size();
    const size_t palettes = pages + PACK_PAGE_BYTES * pack.pages.size();
    // Each page has a palette slot, used or not, so page i's palette is found by its index alone.
    const size_t sign_off = palettes + PACK_PALETTE_BYTES * pack.pages.size();
    const std::string &text = pack.description.sign_off;
    const size_t table_end = sign_off + text.size();
    // The table's own parts are reached by offsets within one segment, so they must end by 65536;
    // the cells may lie beyond, as their references carry a segment.
    if (table_end > SEGMENT_BYTES)
        return error = "the pack's table ends at byte " + std::to_string(table_end) + " of the program's segment, past its " +
                       std::to_string(SEGMENT_BYTES),
               false;
    // The zero fill is also the value of fields that are not written later, such as the palette
    // reference of a page without a palette.
    module.image.resize(table_end, 0);
    std::vector<uint8_t> &image = module.image;
    put16(image, table + PACK_TABLE_MENU_ROWS_STORED, uint32_t(pack.menu.height));
    put8(image, table + PACK_TABLE_ATTR_SELECTED, uint32_t(pack.description.selected));
    put8(image, table + PACK_TABLE_ATTR_UNSELECTED, uint32_t(pack.description.unselected));
    put16(image, table + PACK_TABLE_LABEL_COUNT, uint32_t(pack.runs.size()));
    put32(image, table + PACK_TABLE_LABELS, uint32_t(labels));
    put8(image, table + PACK_TABLE_HOME_LABEL, uint32_t(pack.description.home));
    put8(image, table + PACK_TABLE_END_LABEL, uint32_t(pack.description.end));
    put16(image, table + PACK_TABLE_PAGE_COUNT, uint32_t(pack.pages.size()));
    put32(image, table + PACK_TABLE_PAGES, uint32_t(pages));
    put32(image, table + PACK_TABLE_SIGN_OFF, uint32_t(sign_off));
    put16(image, table + PACK_TABLE_SIGN_OFF_LENGTH, uint32_t(text.size()));
    for (size_t i = 0; i < pack.runs.size(); ++i) {
        const Run &run = pack.runs[i];
        const Links &l = pack.links[i];
        // The runs, links and page numbers are parallel lists: index i is the same label in all
        // three.
        const uint32_t bytes[PACK_LABEL_BYTES] = {uint32_t(run.col), uint32_t(run.row), uint32_t(run.width),
                                                  uint32_t(pack.page_of[i]), uint32_t(l[LEFT]), uint32_t(l[RIGHT]),
                                                  uint32_t(l[UP]), uint32_t(l[DOWN])};
        for (size_t b = 0; b < PACK_LABEL_BYTES; ++b) put8(image, labels + PACK_LABEL_BYTES * i + b, bytes[b]);
    }
    std::memcpy(&image[sign_off], text.data(), text.size());

    // The cells are appended before put_far_reference runs, so it writes into the image as already
    // grown. Taking the menu first and then the pages in order adds the new fixups in ascending
    // order, as LoadModule wants them.
    put_far_reference(module, table + PACK_TABLE_MENU_IMAGE, append_image(module, pack.menu.cells));
    for (size_t i = 0; i < pack.pages.size(); ++i) {
        const size_t entry = pages + PACK_PAGE_BYTES * i;
        put16(module.image, entry + PACK_PAGE_HEIGHT, uint32_t(pack.pages[i].art.height));
        put8(module.image, entry + PACK_PAGE_FAST_GLIDES, pack.pages[i].fast_glides);
        put8(module.image, entry + PACK_PAGE_LOOK, page_look(pack.pages[i].art));
        const art::Palette &palette = pack.pages[i].art.palette;
        if (palette.present) {
            const size_t at = palettes + PACK_PALETTE_BYTES * i;
            // The image is indexed afresh here, since each append may move its bytes; a pointer
            // kept from an earlier round could be stale.
            std::memcpy(&module.image[at], &palette.rgb[0][0], PACK_PALETTE_BYTES);
            put32(module.image, entry + PACK_PAGE_PALETTE, uint32_t(at));
        }
        put_far_reference(module, entry + PACK_PAGE_IMAGE, append_image(module, pack.pages[i].art.cells));
    }
    // Replaces the size that read_exe worked out for the viewer alone. With memory and image
    // equal, write_exe puts 0 in the minimum extra memory.
    module.memory_size = uint32_t(module.image.size());
    program.load_image_bytes = module.image.size();
    // The size is stored before this test, so the caller has it even when the program is refused
    // as too large.
    if (program.load_image_bytes > DOS_LOAD_IMAGE_MAX)
        return error = "the program's load image would be " + std::to_string(program.load_image_bytes) +
                       " bytes, more than the " + std::to_string(DOS_LOAD_IMAGE_MAX) + " DOS is given here",
               false;
    try {
        program.exe = write_exe(module);
    } catch (const std::exception &e) {
        return error = std::string("the program: ") + e.what(), false;
    }
    return true;
}

}  // namespace pack
