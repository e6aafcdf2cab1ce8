#include "standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace common {

void fill_closed_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Those below are open, so the lowest free descriptor is this one.
        const int opened = open("/dev/null", O_RDONLY);
        if (opened < 0) return;
        if (opened != fd) close(opened);
    }
}

}  // namespace common
