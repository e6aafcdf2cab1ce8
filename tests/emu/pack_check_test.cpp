// The rules a pack handed to the machine must keep: each fault, one at a time
// on a pack that keeps them all, is refused with its reason.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "pc/emu/machine.h"
#include "pc/pack.h"

namespace {

// Holds a small valid pack whose fields the cases spoil one at a time, then checks that pack_fault
// names the fault and that the Machine constructor throws for the same table. The table points
// into the struct's own arrays, so a GoodPack must stay where it was built and is handed on by
// reference. An unspoiled pack is tested first, which shows that a refusal comes from the spoiled
// field.
struct GoodPack {
    uint8_t menu[25 * 160] = {};
    uint8_t page[30 * 160] = {};
    pack_label labels[2] = {{10, 3, 8, 0, 0, 1, 0, 1}, {10, 5, 8, 1, 1, 0, 1, 0}};
    pack_page pages[2] = {{far_ref(page), 30, 0, 0, 0, 0, 0, nullptr, 0, 0}, {far_ref(page), 1, 0, 0, 0, 0, 0, nullptr, 0, 0}};
    pack_table table = {far_ref(menu), 25, 0x0C, 0x03, 2, labels, 0, 1, 2, pages, "bye\n", 4, 0};
};

// The machines here are constructed but never run, so frames need no handling.
struct Quiet : emu::VirtualClockFrontEnd {
    void frame(const emu::Frame &) override {}
};

struct FaultCase {
    const char *name;
    std::function<void(GoodPack &)> spoil;
    // A part of the expected message, not the whole of it.
    const char *reason;
};

class PackFault : public ::testing::TestWithParam<FaultCase> {};

TEST(PackFaultRules, AGoodPackIsTaken)
{
    GoodPack good;
    // An empty string means that no fault was found.
    EXPECT_EQ(emu::pack_fault(good.table), "");
    emu::StartState start;
    start.pack = &good.table;
    Quiet quiet;
    EXPECT_NO_THROW(emu::Machine(start, quiet));
}

TEST_P(PackFault, IsRefusedWithItsReason)
{
    const FaultCase &c = GetParam();
    GoodPack pack;
    // Works on a pack built for this one test, so no fault carries over to the next case.
    c.spoil(pack);
    EXPECT_NE(emu::pack_fault(pack.table).find(c.reason), std::string::npos) << emu::pack_fault(pack.table);
    Quiet quiet;
    emu::StartState start;
    start.pack = &pack.table;
    EXPECT_THROW(emu::Machine(start, quiet), std::invalid_argument);
}

// Most numbers sit just past a limit: column 73 with width 8 ends at 81 of 80 columns, row 25
// follows the last row, and index 2 follows the two labels or pages. The count of 256 must be
// refused on its own, as the label array holds two entries. Each name becomes part of a test name,
// so it may use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackFault,
    ::testing::Values(
        FaultCase{"no_menu_image", [](GoodPack &p) { p.table.menu_image = 0; }, "no menu image"},
        FaultCase{"menu_of_24_rows", [](GoodPack &p) { p.table.menu_rows_stored = 24; }, "no menu image of 25 rows"},
        FaultCase{"no_labels", [](GoodPack &p) { p.table.label_count = 0; }, "has 0 labels"},
        FaultCase{"256_labels", [](GoodPack &p) { p.table.label_count = 256; }, "has 256 labels"},
        FaultCase{"no_pages", [](GoodPack &p) { p.table.page_count = 0; }, "has 0 pages"},
        FaultCase{"home_on_no_label", [](GoodPack &p) { p.table.home_label = 2; }, "Home or End on no label"},
        FaultCase{"end_on_no_label", [](GoodPack &p) { p.table.end_label = 9; }, "Home or End on no label"},
        FaultCase{"run_below_the_screen", [](GoodPack &p) { p.labels[1].row = 25; }, "label 1's run lies outside"},
        FaultCase{"run_past_column_79", [](GoodPack &p) { p.labels[0].col = 73; }, "label 0's run lies outside"},
        FaultCase{"run_of_no_cells", [](GoodPack &p) { p.labels[0].width = 0; }, "label 0's run lies outside"},
        FaultCase{"opens_no_page", [](GoodPack &p) { p.labels[1].page = 2; }, "label 1 opens no page"},
        FaultCase{"links_to_no_label", [](GoodPack &p) { p.labels[0].down = 2; }, "label 0 links to no label"},
        FaultCase{"page_without_an_image", [](GoodPack &p) { p.pages[1].image = 0; }, "page 1 without an image"},
        FaultCase{"page_of_no_rows", [](GoodPack &p) { p.pages[0].height = 0; }, "page 0 without an image"},
        FaultCase{"sign_off_of_255", [](GoodPack &p) { p.table.sign_off_length = 255; }, "sign-off longer than 254"}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

}  // namespace
