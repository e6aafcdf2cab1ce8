// One reader a format. Each draws `data` (the file before its SAUCE record;
// byte offsets are the file's) into `art`, whose SAUCE record, if any, is in
// place. The stream formats (ANS, PCBoard, TundraDraw, text) draw at
// `art.width` columns, set before; the others set it from their header.
#ifndef COMMON_ART_READERS_H
#define COMMON_ART_READERS_H

#include <string_view>

#include "art.h"

namespace art {

void read_ansi(std::string_view data, Art &art);
void read_pcboard(std::string_view data, Art &art);
void read_tundra(std::string_view data, Art &art);
void read_text(std::string_view data, Art &art);
// `width`: the columns a row (SAUCE's or the caller's).
void read_binary(std::string_view data, Art &art, int width);
void read_xbin(std::string_view data, Art &art);
void read_artworx(std::string_view data, Art &art);
void read_icedraw(std::string_view data, Art &art);

// The magic that names a format whatever the file is called.
bool is_xbin(std::string_view file);
bool is_tundra(std::string_view file);
bool is_icedraw(std::string_view file);

}  // namespace art

#endif
