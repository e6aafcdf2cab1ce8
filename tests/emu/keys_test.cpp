// The key-name table: every key of a 102-key keyboard with its set 1 bytes.
#include "host/keys/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace host {
namespace {

// An unknown name gives an empty vector, so a key absent from the table shows up as a mismatch
// instead of a null pointer being read.
std::vector<uint8_t> make_of(const char *name) {
    const key_info *key = find_key(name);
    if (!key) return {};
    return std::vector<uint8_t>(key->make, key->make + key->make_length);
}
// Empty also for a key without break codes, such as pause. The make codes tell that apart from an
// unknown name, since each documented key has some.
std::vector<uint8_t> break_of(const char *name) {
    const key_info *key = find_key(name);
    if (!key) return {};
    return std::vector<uint8_t>(key->break_codes, key->break_codes + key->break_length);
}

TEST(Keys, DocumentedSequences) {
    struct Case { const char *name; std::vector<uint8_t> make, brk; } cases[] = {
        {"esc", {0x01}, {0x81}},
        {"a", {0x1E}, {0x9E}},
        {"enter", {0x1C}, {0x9C}},
        {"space", {0x39}, {0xB9}},
        {"f11", {0x57}, {0xD7}},
        {"kp8", {0x48}, {0xC8}},
        {"kp.", {0x53}, {0xD3}},
        {"kp*", {0x37}, {0xB7}},
        {"grey-up", {0xE0, 0x48}, {0xE0, 0xC8}},
        {"grey-pgdn", {0xE0, 0x51}, {0xE0, 0xD1}},
        {"kpenter", {0xE0, 0x1C}, {0xE0, 0x9C}},
        {"kp/", {0xE0, 0x35}, {0xE0, 0xB5}},
        {"rctrl", {0xE0, 0x1D}, {0xE0, 0x9D}},
        {"printscreen", {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
        {"pause", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
        {"break", {0xE0, 0x46, 0xE0, 0xC6}, {}},
    };
    // Print Screen releases its two codes in reverse order, E0h B7h before E0h AAh. Pause and
    // break carry their releases inside the make bytes, so their break lists are empty.
    for (const Case &c : cases) {
        EXPECT_EQ(make_of(c.name), c.make) << c.name;
        EXPECT_EQ(break_of(c.name), c.brk) << c.name;
    }
}

TEST(Keys, EveryKeyOfTheKeyboardIsThereOnce) {
    // Inserting into a set reports false for a duplicate, which catches a repeated name and also
    // two names that send the same bytes.
    std::set<std::string> names;
    std::set<std::vector<uint8_t>> makes;
    for (size_t i = 0; i < key_count(); ++i) {
        const key_info &key = key_table()[i];
        EXPECT_TRUE(names.insert(key.name).second) << key.name;
        EXPECT_TRUE(makes.insert(make_of(key.name)).second) << key.name << " shares its bytes";
    }
    // Only a sample of the names is looked up; the exact count below catches a key added or
    // dropped elsewhere in the table.
    std::vector<std::string> wanted = {"tab", "backspace", "lshift", "rshift", "lctrl", "lalt", "ralt",
                                       "capslock", "numlock", "scrolllock", "kp0", "kp9", "kp+", "kp-",
                                       "grey-home", "grey-end", "grey-insert", "grey-delete", "grey-left",
                                       "grey-right", "grey-down", "grey-pgup", "f1", "f12", "z", "0", "9"};
    for (const std::string &name : wanted) EXPECT_TRUE(names.count(name)) << name;
    EXPECT_EQ(key_count(), 102u + 2u) << "102 keys, plus sysrq and break, which are combinations";
}

TEST(Keys, BreakIsMakeWithBitSevenForPlainKeys) {
    for (size_t i = 0; i < key_count(); ++i) {
        const key_info &key = key_table()[i];
        // Left out are keys without break codes and those with four make bytes: Print Screen's
        // release reverses its two codes, so the rule does not hold byte for byte.
        if (key.break_length == 0 || key.make_length == 4) continue;
        // Equal lengths must be certain first, because the loop below indexes both arrays by the
        // make length.
        ASSERT_EQ(key.make_length, key.break_length) << key.name;
        // Prefix bytes repeat unchanged and only the last byte gains bit 7: E0h 48h for grey-up
        // becomes E0h C8h.
        for (int b = 0; b < key.make_length - 1; ++b) EXPECT_EQ(key.break_codes[b], key.make[b]) << key.name;
        EXPECT_EQ(key.break_codes[key.break_length - 1], key.make[key.make_length - 1] | 0x80) << key.name;
    }
}

TEST(Keys, NamesIgnoreCaseAndUnknownNamesAreNotFound) {
    // Comparing pointers shows that both spellings reach the same table entry, not merely equal
    // ones.
    EXPECT_EQ(find_key("Grey-Up"), find_key("grey-up"));
    EXPECT_EQ(find_key("uparrow"), nullptr);
    EXPECT_EQ(find_key(""), nullptr);
}

}  // namespace
}  // namespace host
