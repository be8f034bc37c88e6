#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace orvi {

// Sole ownership of a file descriptor, closed with its owner.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() {
    if (fd_ >= 0) (void)close(fd_);
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  int get() const { return fd_; }
  // Closes now, answering the error a late write may report only here.
  int close_now() {
    const int result = close(std::exchange(fd_, -1));
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace orvi
