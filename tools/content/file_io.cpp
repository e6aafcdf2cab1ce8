/*
 * Reads an input up to a size limit, writes a group of outputs together, and has two helpers for
 * paths. Problems are thrown as FileError. Writing fills each output before commit_all is called,
 * so a failure while opening or writing one throws before any has been committed.
 */
#include "file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/output/output_file.h"

namespace content {

namespace {

constexpr size_t READ_CHUNK = 64 * 1024;

// Closes the file on each way out of read_file, the throws included. A copy would close the same
// descriptor twice.
struct Descriptor {
    int fd;
    ~Descriptor() { close(fd); }
};

FileError too_large(const std::string &path, InputLimit limit)
{
    return FileError(path + ": larger than " + limit.kind + " can be (" + std::to_string(limit.bytes) +
                     " bytes at most)");
}

}  // namespace

std::string read_file(const std::string &path, InputLimit limit)
{
    const Descriptor in{open(path.c_str(), O_RDONLY)};
    if (in.fd < 0) throw FileError(path + ": cannot open: " + std::strerror(errno));
    struct stat status;
    if (fstat(in.fd, &status) != 0) throw FileError(path + ": cannot read: " + std::strerror(errno));
    if (S_ISDIR(status.st_mode)) throw FileError(path + ": is a folder, not a file");
    // A regular file is refused by its size before anything is read; a pipe has no such size and
    // is left to the loop.
    if (S_ISREG(status.st_mode) && size_t(status.st_size) > limit.bytes) throw too_large(path, limit);
    std::string bytes;
    // One byte past the limit tells a pipe that holds too much from one that is full.
    while (bytes.size() <= limit.bytes) {
        const size_t old_size = bytes.size();
        // With a limit of 100 the first read asks for 101 bytes. If 100 come, the next asks for 1
        // and gets 0 at the end of the input; if 101 come, the loop ends and the input is too
        // large.
        bytes.resize(old_size + std::min(READ_CHUNK, limit.bytes + 1 - old_size));
        const ssize_t got = read(in.fd, bytes.data() + old_size, bytes.size() - old_size);
        if (got < 0 && errno == EINTR) {
            // Takes back the room made for this read, which would otherwise stay in the result as
            // zero bytes.
            bytes.resize(old_size);
            continue;
        }
        if (got < 0) throw FileError(path + ": cannot read: " + std::strerror(errno));
        bytes.resize(old_size + size_t(got));
        if (got == 0) return bytes;
    }
    throw too_large(path, limit);
}

void write_outputs(const std::vector<Output> &outputs)
{
    // Sized up front, because `all` keeps pointers to the elements and a growing vector would move
    // them.
    std::vector<common::OutputFile> files(outputs.size());
    std::vector<common::OutputFile *> all;
    for (size_t i = 0; i < outputs.size(); ++i) {
        common::OutputFile &file = files[i];
        all.push_back(&file);
        if (!file.open(outputs[i].path) || !file.write(outputs[i].bytes.data(), outputs[i].bytes.size()))
            throw FileError(file.error());
    }
    std::string error;
    if (!common::commit_all(all, error)) throw FileError(error);
}

void check_not_input(const std::string &input, const std::string &output)
{
    if (output != common::STANDARD_OUTPUT && common::same_regular_file(input, output))
        throw FileError(output + ": is the input " + input + "; the output must go to another file");
}

// Only the last dot after the last slash counts: "a.b/menu.v2.screen" gives "menu.v2", while
// ".screen" stays whole.
std::string stem_of(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace content
