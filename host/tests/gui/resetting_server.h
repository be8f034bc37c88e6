#pragma once

#include <string>
#include <thread>

#include "loopback_socket.h"

namespace orvi::test {

// A server on 127.0.0.1 that answers every request with the head of a file
// to save and the first part of it, then resets the connection: the client
// sees the transfer break off, as when a network fails.
class ResettingServer {
 public:
  // Every answer names the file `file_name`.
  explicit ResettingServer(std::string file_name);
  ~ResettingServer();
  ResettingServer(const ResettingServer&) = delete;
  ResettingServer& operator=(const ResettingServer&) = delete;

  // "http://127.0.0.1:{port}{path}"
  std::string url(const std::string& path) const { return socket_.url(path); }

 private:
  void serve();

  std::string file_name_;
  LoopbackSocket socket_;
  std::thread thread_;
};

}  // namespace orvi::test
