#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace tilvaro {

/// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset();

private:
    int fd_;
};

/// Writes all bytes, going on after interrupted and short writes; false on an
/// error, with errno telling it.
bool WriteAll(int fd, const uint8_t* data, size_t size);

} // namespace tilvaro
