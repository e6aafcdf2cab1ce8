// The outputs of the host's programs (the headless runner, the content tools),
// written so that a failed run leaves what was there before:
// - "-" is standard output;
// - a path that is, or leads by symlinks to, something other than a regular
//   file (a FIFO, a device, /dev/stdout) is written in place;
// - a regular file, or a path not there yet, is written into a new file beside
//   it (beside a symlink's target: the symlink is kept), which commit() moves
//   into place; until then the old file stands as it was, and discard() or the
//   destructor removes the new one.
#ifndef COMMON_OUTPUT_OUTPUT_FILE_H
#define COMMON_OUTPUT_OUTPUT_FILE_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace common {

constexpr const char *STANDARD_OUTPUT = "-";

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile() { discard(); }

    // False with the reason in error(): a folder, a place where no file can be made.
    bool open(const std::string &path);
    bool is_open() const { return stream_ != nullptr; }
    std::FILE *stream() const { return stream_; }
    bool write(const void *data, size_t size);
    // Flushes and closes; false with the reason when anything written was lost.
    bool finish();
    // Moves a finished output into place; false with the reason.
    bool commit();
    void discard();
    // "standard output" or the path, for messages.
    const std::string &name() const { return name_; }
    const std::string &error() const { return error_; }

private:
    bool fail(const std::string &reason);
    bool open_in_place(const std::string &path);
    // Takes an opened descriptor (or a failed open's -1) as the stream.
    bool adopt(int fd);
    bool open_beside(const std::string &target, bool replaces, unsigned mode);

    std::FILE *stream_ = nullptr;
    std::string name_, error_;
    std::string temporary_, target_;  // set for an output written beside its place
    bool failed_ = false;
};

// Whether two paths ("-": standard output) name one regular file, there
// already (through symlinks and hard links alike) or to be made in one place,
// so that writing one would replace the other.
bool same_regular_file(const std::string &a, const std::string &b);

// Finishes every output and, only when each was written whole, moves them all
// into place; otherwise discards them all. False with the first fault's reason
// in `error`.
bool commit_all(const std::vector<OutputFile *> &outputs, std::string &error);

}  // namespace common

#endif
