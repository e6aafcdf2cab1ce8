/*
 * Builds the C++ text in memory, a fixed heading and then one array per image in the order given,
 * and leaves writing it to the caller.
 */
#include "cpp_output.h"

#include <cstdio>

#include "pack.h"

namespace content {

namespace {

constexpr int BYTES_PER_LINE = 16;

void append_array(std::string &out, const NamedImage &named)
{
    out += "\n// " + named.name + ".screen: " + std::to_string(named.image.rows) + " rows\n";
    // A const array at namespace scope has internal linkage by default; `extern` on the definition
    // lets other files link to it.
    out += "extern const uint8_t " + symbol_of(named.name) + "[] = {";
    const auto &bytes = named.image.bytes;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % BYTES_PER_LINE == 0) out += "\n   ";
        // " 0xFF," is six characters and the terminator makes seven.
        char text[8];
        std::snprintf(text, sizeof text, " 0x%02X,", bytes[i]);
        out += text;
    }
    out += "\n};\n";
}

}  // namespace

std::string images_as_cpp(const std::vector<NamedImage> &images)
{
    std::string out =
        "// Made by content-compiler from the screen sources in content/; edit those instead.\n"
        "#include \"content/screens.h\"\n";
    for (const NamedImage &named : images) append_array(out, named);
    return out;
}

}  // namespace content
