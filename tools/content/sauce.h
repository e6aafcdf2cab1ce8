// SAUCE records written for the exports; reading them is the art library's
// (common/art/sauce.h).
#ifndef TOOLS_CONTENT_SAUCE_H
#define TOOLS_CONTENT_SAUCE_H

#include <stdexcept>
#include <string>
#include <string_view>

#include "common/art/sauce.h"

namespace content {

// A file that a tool cannot read as its format: bad, truncated or unsupported.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using art::END_OF_FILE;
using art::Sauce;
using art::split_sauce;

// The letter-spacing and aspect-ratio flags of a 9-dot VGA text screen.
constexpr uint8_t SAUCE_FLAGS_VGA_TEXT = art::SAUCE_SPACING_9 | art::SAUCE_ASPECT_STRETCH;
constexpr const char *SAUCE_FONT_VGA = "IBM VGA";

// The end-of-file byte, the comment block if any, and the record. Throws
// FormatError when a text field does not fit.
std::string encode_sauce(const Sauce &sauce);

// The most a record and its comment block add to a file, end-of-file byte included.
constexpr size_t SAUCE_MAX_BYTES = 1 + 5 + art::SAUCE_MAX_COMMENTS * art::SAUCE_COMMENT_LINE + art::SAUCE_RECORD_BYTES;

// True for a real date written CCYYMMDD, as SAUCE stores it.
bool is_sauce_date(std::string_view date);

}  // namespace content

#endif
