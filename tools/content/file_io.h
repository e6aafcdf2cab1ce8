// Whole-file reads and all-or-nothing writes for the content tools.
#ifndef TOOLS_CONTENT_FILE_IO_H
#define TOOLS_CONTENT_FILE_IO_H

#include <stdexcept>
#include <string>

namespace content {

// A fault of a file that a tool cannot read or write; the message names the file.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string read_file(const std::string &path);

// Writes into a temporary file beside `path` and renames it into place, so a
// reader never sees part of the output and a failed write leaves none.
void write_file_atomically(const std::string &path, const std::string &bytes);

// The file name without its folders and its last extension.
std::string stem_of(const std::string &path);

}  // namespace content

#endif
