#pragma once

#include <string>

namespace orvi::test {

// A TCP socket of this process's, bound to a free port on 127.0.0.1 and
// closed with this object; no other process can take the port meanwhile.
class LoopbackSocket {
 public:
  // Throws std::runtime_error when no port can be had.
  LoopbackSocket();
  ~LoopbackSocket();
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  int fd() const { return fd_; }
  // "http://127.0.0.1:{port}{path}"
  std::string url(const std::string& path) const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace orvi::test
