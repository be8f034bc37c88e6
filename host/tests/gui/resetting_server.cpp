/*
 * Serves a download that breaks off midway: a request is answered with a head and the first part
 * of a file, then the connection is reset. One thread, started by the constructor, handles
 * connections one after another until the destructor shuts the listening socket and joins it.
 */
#include "resetting_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace orvi::test {
namespace {

constexpr std::size_t PART_SENT = 1000;
// The body stops 99000 bytes short of this, so the client can tell that the file is incomplete.
constexpr std::size_t LENGTH_ANNOUNCED = 100000;

// Owns the descriptor and closes it at the end of each turn of the loop; a copy would close it
// twice.
class Connection {
 public:
  explicit Connection(int fd) : fd_(fd) {}
  ~Connection() { ::close(fd_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Reads up to the end of the request's head.
  bool read_head() {
    std::string head;
    char buffer[1024];
    // The whole head is searched each time, since the blank line may be split between two reads.
    while (head.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::recv(fd_, buffer, sizeof(buffer), 0);
      if (got <= 0) return false;
      head.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
  }
  void send_all(const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      // A send may take only part of the data, hence the loop; MSG_NOSIGNAL makes a vanished
      // client an error instead of a SIGPIPE that would end the process.
      const ssize_t wrote = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (wrote <= 0) return;
      sent += static_cast<std::size_t>(wrote);
    }
  }
  // Closing now sends a reset in place of an orderly end.
  void reset_on_close() {
    const linger now{1, 0};
    (void)::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof(now));
  }

 private:
  int fd_;
};

}  // namespace

ResettingServer::ResettingServer(std::string file_name) : file_name_(std::move(file_name)) {
  if (::listen(socket_.fd(), 8) != 0) throw std::runtime_error(std::string("listen: ") + std::strerror(errno));
  // Started after listen has succeeded, so a throw above leaves no thread to join.
  thread_ = std::thread([this] { serve(); });
}

ResettingServer::~ResettingServer() {
  // Wakes the waiting accept, which then fails.
  ::shutdown(socket_.fd(), SHUT_RDWR);
  thread_.join();
}

void ResettingServer::serve() {
  for (;;) {
    const int fd = ::accept4(socket_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    Connection connection(fd);
    if (!connection.read_head()) continue;
    connection.send_all(
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
        "Content-Disposition: attachment; filename=\"" +
        file_name_ + "\"\r\nContent-Length: " + std::to_string(LENGTH_ANNOUNCED) + "\r\n\r\n" +
        std::string(PART_SENT, 'x'));
    // Long enough for the client to have begun writing the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Must come before the connection goes out of scope, as the close there is what sends the
    // reset.
    connection.reset_on_close();
  }
}

}  // namespace orvi::test
