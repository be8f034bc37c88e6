#include "resetting_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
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
constexpr std::size_t LENGTH_ANNOUNCED = 100000;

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

ResettingServer::ResettingServer(std::string file_name)
    : file_name_(std::move(file_name)), socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  if (socket_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // any free port
  socklen_t length = sizeof(address);
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::listen(socket_, 8) != 0) {
    const int failure = errno;
    ::close(socket_);
    throw std::runtime_error(std::string("no server on 127.0.0.1: ") + std::strerror(failure));
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

ResettingServer::~ResettingServer() {
  // Wakes the waiting accept, which then fails.
  ::shutdown(socket_, SHUT_RDWR);
  thread_.join();
  ::close(socket_);
}

std::string ResettingServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void ResettingServer::serve() {
  for (;;) {
    const int fd = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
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
    connection.reset_on_close();
  }
}

}  // namespace orvi::test
