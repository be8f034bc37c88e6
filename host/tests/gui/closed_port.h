#pragma once

#include <string>

namespace orvi::test {

// A port on 127.0.0.1 that this process holds bound but never listens on:
// every connection to it is refused, and no other process can take the port
// while the object lives.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  // "http://127.0.0.1:{port}{path}"
  std::string url(const std::string& path) const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace orvi::test
