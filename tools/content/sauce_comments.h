// A SAUCE record's text fields kept as comments of a screen source, so that an
// import followed by an export gives the record back:
//   # sauce title: Glacier
//   # sauce author: halogen
//   # sauce group: dusk tundra
//   # sauce date: 19970301
//   # sauce comment: one line of the record's comment block
#ifndef TOOLS_CONTENT_SAUCE_COMMENTS_H
#define TOOLS_CONTENT_SAUCE_COMMENTS_H

#include <string>
#include <vector>

#include "sauce.h"

namespace content {

// The comment lines (without '#') for a record's text fields, in UTF-8.
std::vector<std::string> sauce_as_comments(const Sauce &sauce);

// The text fields named by such comments, in CP437. Throws FormatError for a
// character that CP437 lacks.
Sauce sauce_from_comments(const std::vector<std::string> &comments);

// One text field from UTF-8 to CP437; throws FormatError if it cannot be.
std::string utf8_to_cp437(const std::string &text);

}  // namespace content

#endif
