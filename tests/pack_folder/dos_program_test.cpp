// A pack appended to the viewer's program: the table after the mark, the
// images' far references in the relocation table, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/pack/pack_folder.h"
#include "mz_header.h"
#include "pc/dos/appended_pack.h"
#include "tools/pack/dos_program.h"

namespace {

// Joins a small viewer EXE and a two-page pack, both built in memory, through
// pack::make_dos_program, then reads the result back with read_exe and checks it byte by byte.
// viewer() supplies a program that ends in the mark, two_pages() the pack, and get32() the
// references stored in the joined image. The refusal test gives the same function a pack that is
// too large and two programs it must turn down.
constexpr size_t VIEWER_CODE_BYTES = 0x2000;

// A viewer as the build links it: code, then the mark in the last paragraph.
std::vector<uint8_t> viewer()
{
    LoadModule module;
    module.image.assign(VIEWER_CODE_BYTES, 0x90);
    module.image.insert(module.image.end(), APPENDED_PACK_MARK, APPENDED_PACK_MARK + APPENDED_PACK_MARK_BYTES);
    module.memory_size = uint32_t(module.image.size());
    // One relocation of the viewer's own, so that the test can tell that the pack's are added
    // after it and do not replace it.
    module.fixups = {0x100};
    module.entry = 0x10, module.stack_top = 0x1FF0;
    return write_exe(module);
}

pack::FolderPack two_pages(int rows)
{
    pack::FolderPack pack;
    pack.description.sign_off = "bye\n";
    pack.menu.width = 80, pack.menu.height = 25;
    pack.menu.cells.assign(size_t(25) * pack::ROW_BYTES, 1);
    for (int i = 0; i < 2; ++i) {
        pack.runs.push_back({10, 5 + i, 4});
        pack.links.push_back({i, i, 0, 1});
        pack.page_of.push_back(i);
        pack::Page page;
        page.art.width = 80, page.art.height = rows;
        // The menu is filled with 1, the first page with 2 and the second with 3, so one byte read
        // through a reference tells which image it leads to.
        page.art.cells.assign(size_t(rows) * pack::ROW_BYTES, uint8_t(2 + i));
        pack.pages.push_back(std::move(page));
    }
    pack.description.end = 1;
    return pack;
}

uint32_t get32(const std::vector<uint8_t> &image, size_t at)
{
    // The top byte is made unsigned before its shift: as an int, a byte of 0x80 or more would run
    // into the sign bit.
    return image[at] | image[at + 1] << 8 | image[at + 2] << 16 | uint32_t(image[at + 3]) << 24;
}

TEST(DosProgram, TheTableFollowsTheMarkAndTheImagesAreRelocated)
{
    pack::DosProgram program;
    std::string error;
    ASSERT_TRUE(pack::make_dos_program(two_pages(300), viewer(), program, error)) << error;
    const LoadModule built = read_exe(program.exe);
    const size_t table = VIEWER_CODE_BYTES + APPENDED_PACK_MARK_BYTES;
    EXPECT_EQ(built.entry, 0x10);
    EXPECT_EQ(built.image[table + PACK_TABLE_LABEL_COUNT], 2);
    EXPECT_EQ(built.image[table + PACK_TABLE_END_LABEL], 1);
    const size_t labels = get32(built.image, table + PACK_TABLE_LABELS);
    EXPECT_EQ(labels, table + PACK_TABLE_BYTES);
    EXPECT_EQ(built.image[labels + PACK_LABEL_BYTES + 1], 6);  // the second label's row
    const size_t sign_off = get32(built.image, table + PACK_TABLE_SIGN_OFF);
    EXPECT_EQ(std::string(&built.image[sign_off], &built.image[sign_off] + 4), "bye\n");
    // The viewer's own relocation, then the menu's and each page's segment word.
    const size_t pages = get32(built.image, table + PACK_TABLE_PAGES);
    EXPECT_EQ(built.fixups, (std::vector<uint32_t>{0x100, uint32_t(table + PACK_TABLE_MENU_IMAGE + 2),
                                                    uint32_t(pages + PACK_PAGE_IMAGE + 2),
                                                    uint32_t(pages + PACK_PAGE_BYTES + PACK_PAGE_IMAGE + 2)}));
    // A far reference is an offset word, then a segment word. With offset 0 the image starts on a
    // paragraph, and the segment times 16 is its place in the load image.
    const uint32_t second = get32(built.image, pages + PACK_PAGE_BYTES + PACK_PAGE_IMAGE);
    EXPECT_EQ(second & 0xFFFF, 0u);
    EXPECT_EQ(built.image[(second >> 16) * 16], 3);
    EXPECT_EQ(built.image.size(), (second >> 16) * 16 + 300 * pack::ROW_BYTES);
    EXPECT_EQ(program.load_image_bytes, built.image.size());
}

TEST(DosProgram, ALoadImageOver512KBAndAnotherProgramAreRefused)
{
    pack::DosProgram program;
    std::string error;
    // Two pages of 1,700 rows at 160 bytes are 544,000 bytes, over the limit before the menu and
    // the viewer are counted.
    EXPECT_FALSE(pack::make_dos_program(two_pages(1700), viewer(), program, error));
    EXPECT_NE(error.find("more than the 524288"), std::string::npos) << error;
    std::vector<uint8_t> other = viewer();
    // The mark ends the image, so the last byte but one of the file belongs to it.
    other[other.size() - 2] = 'x';
    EXPECT_FALSE(pack::make_dos_program(two_pages(30), other, program, error));
    EXPECT_NE(error.find("not PACKVIEW.EXE"), std::string::npos) << error;
    EXPECT_FALSE(pack::make_dos_program(two_pages(30), {'Z', 'M'}, program, error));
    EXPECT_NE(error.find("not an MS-DOS EXE"), std::string::npos) << error;
}

}  // namespace
