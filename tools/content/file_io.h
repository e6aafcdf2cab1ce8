// Bounded whole-file reads and all-or-nothing writes for the content tools.
#ifndef TOOLS_CONTENT_FILE_IO_H
#define TOOLS_CONTENT_FILE_IO_H

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace content {

// A fault of a file that a tool cannot read or write; the message names the file.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The most a valid input of a kind can hold, so that a larger one is refused
// before it is read and a tool's memory never grows with what it is given.
struct InputLimit {
    size_t bytes;
    const char *kind;  // "a screen source"
};

// The whole file. Throws FileError for a folder, a file it cannot read, and
// one of more than `limit.bytes` (a pipe is read no further than that).
std::string read_file(const std::string &path, InputLimit limit);

struct Output {
    std::string path;  // "-": standard output
    std::string bytes;
};

// Writes every output (in place over what is not a regular file, beside its
// place otherwise) and moves them into place only once each was written whole:
// on a fault the old outputs stand as they were. Throws FileError.
void write_outputs(const std::vector<Output> &outputs);

// Throws FileError when `output` names the file `input` (an export over its own source).
void check_not_input(const std::string &input, const std::string &output);

// The file name without its folders and its last extension.
std::string stem_of(const std::string &path);

}  // namespace content

#endif
