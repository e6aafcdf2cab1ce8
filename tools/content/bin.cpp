/*
 * Writes an image as its raw bytes with a SAUCE record behind them, and reads such a dump back as
 * a screen. Import settles the width first, from the SAUCE record if there is one and otherwise
 * from the caller. A width other than a screen's is refused before the art library reads the
 * cells.
 */
#include "bin.h"

namespace content {

namespace {

void check_width(int width)
{
    if (width != COLUMNS)
        throw FormatError("the BIN is " + std::to_string(width) + " columns wide; a screen has " +
                          std::to_string(COLUMNS) +
                          (width == BIN_WIDTH_WITHOUT_SAUCE
                               ? " (a BIN without SAUCE counts as 160 wide; give --width 80 for an "
                                 "80-column dump)"
                               : ""));
}

}  // namespace

std::string export_bin(const Image &image, const Sauce &info)
{
    Sauce sauce = info;
    sauce.data_type = art::SAUCE_DATA_BINARY_TEXT;
    // The file type carries half the width: 80 columns give 40.
    sauce.file_type = COLUMNS / 2;
    sauce.file_size = uint32_t(image.bytes.size());
    sauce.flags = SAUCE_FLAGS_VGA_TEXT;
    sauce.font = SAUCE_FONT_VGA;
    for (uint16_t &value : sauce.tinfo) value = 0;
    return std::string(image.bytes.begin(), image.bytes.end()) + encode_sauce(sauce);
}

Imported import_bin(std::string_view file, int width_without_sauce)
{
    const art::SplitFile split = split_sauce(file);
    int width = width_without_sauce;
    if (split.sauce) {
        if (split.sauce->data_type != art::SAUCE_DATA_BINARY_TEXT)
            throw FormatError("the SAUCE record's data type is " + std::to_string(split.sauce->data_type) +
                              ", not 5 (binary text)");
        // The record's width overrides `width_without_sauce`. With no record the default of 160
        // fails check_width, so the caller must pass 80 for an 80-column dump.
        width = art::sauce_width(*split.sauce);
    }
    check_width(width);
    const art::Art read = art::read_art(file, {}, {art::Format::binary, width_without_sauce});
    return screen_of(read, "BIN", "attribute bit 7 (blink or bright background) cannot be stored");
}

}  // namespace content
