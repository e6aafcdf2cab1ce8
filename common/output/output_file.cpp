/*
 * Writes an output either straight into its path or into a temporary file that a rename later puts
 * in place. open() picks the way from what stat finds, and adopt() then sets stream_ for write()
 * and direct use; finish() and commit() follow. An empty temporary_ tells commit() and discard()
 * that there is no file to move or remove. The first failure sticks in failed_ and error_ until
 * the next open(), so a caller can check once at the end.
 */
#include "output_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

constexpr int MAX_LINK_HOPS = 40;  // as the kernel's own limit on a path's symlinks
constexpr mode_t NEW_FILE_MODE = 0666;  // narrowed by the umask
constexpr mode_t PERMISSION_BITS = 07777;

// Works on the text alone: "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".".
std::string folder_of(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a chain of symlinks ends (the path itself when it is no symlink);
// false for a loop or a link that cannot be read.
bool link_target(std::string path, std::string &target)
{
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat status;
        // A failed lstat ends the chain with success too: the last name of a dangling link is
        // where the new file is to be made.
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = path;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), link, sizeof link);
        // readlink cuts a long link short without an error, so a full buffer may hold a cut name
        // and is refused.
        if (length < 0 || size_t(length) == sizeof link) return false;
        const std::string next(link, size_t(length));
        // A relative link counts from the folder holding the link, not the working directory:
        // "a/b" linking to "c" leads to "a/c".
        path = next[0] == '/' ? next : folder_of(path) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

bool same_file(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool status_of(const std::string &path, struct stat &status)
{
    return path == STANDARD_OUTPUT ? fstat(STDOUT_FILENO, &status) == 0 : stat(path.c_str(), &status) == 0;
}

// Where a path not there yet would be made, its folder's symlinks resolved;
// "" when it cannot be told.
std::string place_of(const std::string &path)
{
    std::string target;
    if (!link_target(path, target)) return "";
    char folder[PATH_MAX];
    // realpath needs its path to exist, so it gets the folder alone and the last name is put back
    // after.
    if (!realpath(folder_of(target).c_str(), folder)) return "";
    const size_t slash = target.find_last_of('/');
    return std::string(folder) + "/" + (slash == std::string::npos ? target : target.substr(slash + 1));
}

}  // namespace

bool OutputFile::fail(const std::string &reason)
{
    if (!failed_) error_ = name_ + ": " + reason;
    failed_ = true;
    return false;
}

bool OutputFile::open(const std::string &path)
{
    discard();
    failed_ = false;
    error_.clear();
    if (path == STANDARD_OUTPUT) {
        name_ = "standard output";
        stream_ = stdout;
        return true;
    }
    name_ = path;
    struct stat status;
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return fail("is a folder, not a file");
        if (!S_ISREG(status.st_mode)) return open_in_place(path);
        std::string target;
        struct stat target_status;
        // A link the chain cannot name (a /proc/self/fd entry) is written through.
        if (!link_target(path, target) || stat(target.c_str(), &target_status) != 0 ||
            !same_file(status, target_status))
            return open_in_place(path);
        // The rename must go to the target: over `path` it would replace the symlink itself.
        return open_beside(target, true, status.st_mode & PERMISSION_BITS);
    }
    // ENOENT covers a missing file and a dangling symlink alike; link_target() tells where either
    // is to be made.
    if (errno != ENOENT) return fail(std::string("cannot be written: ") + std::strerror(errno));
    std::string target;
    if (!link_target(path, target)) return fail(std::string("cannot be written: ") + std::strerror(errno));
    return open_beside(target, false, 0);
}

bool OutputFile::open_in_place(const std::string &path)
{
    return adopt(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
}

bool OutputFile::adopt(int fd)
{
    if (fd < 0) return fail(std::string("cannot be written: ") + std::strerror(errno));
    stream_ = fdopen(fd, "w");
    if (!stream_) {
        close(fd);
        return fail(std::string("cannot be written: ") + std::strerror(errno));
    }
    return true;
}

bool OutputFile::open_beside(const std::string &target, bool replaces, unsigned mode)
{
    static unsigned serial = 0;
    // Beside the target, so the rename stays within one folder. The process id and serial keep
    // names apart: "out" may become "out.tmp812-1", the next "out.tmp812-2".
    const std::string temporary = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    if (fd < 0) return fail(std::string("cannot be written: ") + std::strerror(errno));
    // Set after the open succeeds, so discard() cannot remove a file that was there already, and
    // before adopt(), so it can remove this one if fdopen fails.
    temporary_ = temporary;
    target_ = target;
    // The new file takes the place of the old one with the old one's permissions.
    if (replaces) fchmod(fd, mode_t(mode));
    return adopt(fd);
}

bool OutputFile::write(const void *data, size_t size)
{
    if (!stream_) return fail("not open");
    // The stream buffers, so a full disk may show up as late as finish().
    if (size != 0 && std::fwrite(data, 1, size, stream_) != size)
        return fail(std::string("cannot be written: ") + std::strerror(errno));
    return true;
}

bool OutputFile::finish()
{
    // A second call just repeats the result, which lets commit() follow a finish() already made.
    if (!stream_) return !failed_;
    std::FILE *stream = stream_;
    stream_ = nullptr;
    errno = 0;
    const bool written = !std::ferror(stream);
    // Standard output belongs to the whole process, so it is flushed but left open.
    const bool flushed = stream == stdout ? std::fflush(stream) == 0 : std::fclose(stream) == 0;
    if (!written || !flushed)
        return fail(std::string("cannot be written") + (errno ? std::string(": ") + std::strerror(errno) : ""));
    return !failed_;
}

bool OutputFile::commit()
{
    if (!finish()) return false;
    if (temporary_.empty()) return true;
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        // Taken before discard(), whose unlink may change errno.
        const std::string reason = std::strerror(errno);
        discard();
        return fail("cannot be replaced: " + reason);
    }
    temporary_.clear();
    return true;
}

void OutputFile::discard()
{
    if (stream_ && stream_ != stdout) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

bool same_regular_file(const std::string &a, const std::string &b)
{
    struct stat status_a, status_b;
    const bool a_there = status_of(a, status_a), b_there = status_of(b, status_b);
    if (a_there || b_there) return a_there && b_there && S_ISREG(status_a.st_mode) && same_file(status_a, status_b);
    const std::string place = place_of(a);
    return !place.empty() && place == place_of(b);
}

bool commit_all(const std::vector<OutputFile *> &outputs, std::string &error)
{
    bool all = true;
    for (OutputFile *output : outputs) {
        // finish() stands first in the test so that each output is closed even after a fault,
        // while the first reason is kept.
        if (output->finish() || !all) continue;
        error = output->error();
        all = false;
    }
    // No rename starts until the first pass has closed all the outputs without a fault.
    for (OutputFile *output : outputs) {
        if (!all) {
            output->discard();
        } else if (!output->commit()) {
            error = output->error();
            all = false;
        }
    }
    return all;
}

}  // namespace common
