/*
 * Checks how often a data-changing call reaches a server that drops the connection without
 * answering. DroppingServer works on raw sockets: one thread accepts connections, and each
 * connection gets a thread of its own that reads requests and counts them by method under a shared
 * mutex. The test signs an app in against it, then pairs each changing command with a list call
 * just before it, and compares the counts from before and after.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/signed_in.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

// A server on 127.0.0.1 that answers every GET with an empty JSON list and
// keeps the connection open for more, but reads any other request whole and
// then closes the connection without a word, as a server that fell over
// while acting on it would.
class DroppingServer {
 public:
  DroppingServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one; getsockname then writes the chosen port
    // into the same struct.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // Started last, once the listening socket it uses is ready.
    acceptor_ = std::thread([this] { accept_all(); });
  }

  // The order matters: shutting the listener down makes accept fail and ends the acceptor, and
  // joining it means that no connection or talker is added any more. Shutting down the open
  // connections then wakes talkers blocked in recv, so that they can be joined.
  ~DroppingServer() {
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    {
      // Released before the talkers are joined, since one of them may still need the mutex to
      // count its request.
      const std::lock_guard lock(mutex_);
      for (int connection : open_) ::shutdown(connection, SHUT_RDWR);
    }
    for (auto& talker : talkers_) talker.join();
    ::close(listener_);
  }

  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // How many requests of `method` arrived.
  int received(const std::string& method) const {
    const std::lock_guard lock(mutex_);
    auto it = received_.find(method);
    return it == received_.end() ? 0 : it->second;
  }

 private:
  void accept_all() {
    while (true) {
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      const std::lock_guard lock(mutex_);
      open_.push_back(connection);
      talkers_.emplace_back([this, connection] { talk(connection); });
    }
  }

  void talk(int connection) {
    // Outlives a single request: bytes read past the end of one belong to the next on the same
    // connection.
    std::string buffer;
    const auto read_more = [&] {
      char chunk[4096];
      const auto got = ::recv(connection, chunk, sizeof chunk, 0);
      if (got <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(got));
      return true;
    };
    while (true) {
      std::size_t end = 0;
      while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!read_more()) return;
      }
      const std::string head = buffer.substr(0, end);
      buffer.erase(0, end + 4);
      std::size_t body_length = 0;
      if (const auto at = head.find("\r\nContent-Length:"); at != std::string::npos) {
        // 17 is the length of "\r\nContent-Length:"; stoul skips the space that follows.
        body_length = std::stoul(head.substr(at + 17));
      }
      while (buffer.size() < body_length) {
        if (!read_more()) return;
      }
      buffer.erase(0, body_length);
      const std::string method = head.substr(0, head.find(' '));
      {
        const std::lock_guard lock(mutex_);
        // Counted once the whole body is in and before the connection is dropped, so the count is
        // up to date when the client sees its call fail.
        ++received_[method];
      }
      if (method != "GET") {
        ::shutdown(connection, SHUT_RDWR);
        return;
      }
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n[]";
      // MSG_NOSIGNAL makes a send to a closed connection return an error instead of raising
      // SIGPIPE, which would end the test process.
      if (::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size())) return;
    }
  }

  int listener_ = -1;
  int port_ = 0;
  // Guards the counts, the open connections and, while the acceptor runs, the list of talkers.
  mutable std::mutex mutex_;
  std::map<std::string, int> received_;
  std::vector<int> open_;
  std::vector<std::thread> talkers_;
  std::thread acceptor_;
};

// Puts success and failure into one text, so a single comparison covers both.
std::string answer_of(const Result<Json>& answer) { return answer ? answer->dump() : "failed: " + answer.error(); }

// Each call that changes a highlight follows a list that leaves a connection
// open; the server takes the change and drops the connection unanswered. The
// change must reach it once, and the call fail, never be sent again.
TEST(HttpClientResend, ACallThatChangesDataIsSentOnceWhenTheConnectionDrops) {
  DroppingServer server;
  test::FakeApp f;
  const std::string base = server.base_url();
  f.app().cloud_base_url = base;
  ASSERT_TRUE(test::sign_in_with_token(f.app(), base, "t0k3n").ok());

  struct Case {
    std::string command;
    Json args;
    std::string method;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"create_highlight", {{"url", "https://a.test/"}, {"title", "A"}, {"text", "quote"}}, "POST", "/api/highlights"},
      {"update_highlight", {{"id", 7}, {"note", "n"}}, "PATCH", "/api/highlights/7"},
      {"delete_highlight", {{"id", 7}}, "DELETE", "/api/highlights/7"},
      {"summarize_page_highlights", {{"url", "https://a.test/"}}, "POST", "/api/highlights/summarize"},
  };
  for (const auto& c : cases) {
    // A difference is needed because two of the cases use POST.
    const int before = server.received(c.method);
    // Repeated for each case, since the change before it lost its connection.
    ASSERT_EQ(answer_of(f.invoke("list_highlights")), "[]");
    EXPECT_EQ(answer_of(f.invoke(c.command, c.args)),
              "failed: Failed to reach " + base + ": error sending request for url (" + base + c.path + ")");
    EXPECT_EQ(server.received(c.method) - before, 1) << c.command;
  }
}

}  // namespace
}  // namespace orvi
