/*
 * Closes an owned descriptor and writes whole buffers through partial writes.
 */
#include "core/util/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace tilvaro {

void Fd::reset()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Makes a second reset, or the destructor after it, do nothing.
    fd_ = -1;
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        // Linux writes at most about 2 GiB at once.
        const ssize_t n = ::write(fd, data, std::min<size_t>(size, size_t{1} << 30));
        if (n < 0) {
            // Nothing was written, so the same range is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace tilvaro
