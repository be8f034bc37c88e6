#include "page_server.h"

#include <httplib.h>

#include <stdexcept>
#include <thread>

namespace orvi::test {

struct PageServer::Impl {
  httplib::Server server;
  int port = 0;
  std::thread thread;
};

PageServer::PageServer(std::map<std::string, std::string> pages) : impl_(std::make_unique<Impl>()) {
  for (auto& [path, html] : pages) {
    impl_->server.Get(path, [html](const httplib::Request&, httplib::Response& response) {
      response.set_content(html, "text/html; charset=utf-8");
    });
  }
  // One request per connection: the browser's idle connections would hold up
  // stop() for the keep-alive time.
  impl_->server.set_keep_alive_max_count(1);
  // Bound and listening from here on: requests wait until the loop accepts them.
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("no free port on 127.0.0.1");
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  // stop() does nothing to a loop that has not started yet.
  while (!impl_->server.is_running()) std::this_thread::yield();
}

PageServer::~PageServer() {
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string PageServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

}  // namespace orvi::test
