#pragma once

#include <string>

#include "loopback_socket.h"

namespace orvi::test {

// A port on 127.0.0.1 that this process holds bound but never listens on:
// every connection to it is refused, and no other process can take the port
// while the object lives.
class ClosedPort {
 public:
  // "http://127.0.0.1:{port}{path}"
  std::string url(const std::string& path) const { return socket_.url(path); }

 private:
  LoopbackSocket socket_;
};

}  // namespace orvi::test
