#include "bench/tabs/run_env.h"

#include <httplib.h>
#include <stdlib.h>

#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace orvi::bench {
namespace {

// A small page with a little of everything a page has: title, style, text,
// a link and a script.
constexpr const char* PAGE = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>A small page</title>
<style>body { font: 16px sans-serif; margin: 2em; } h1 { color: #345; }</style></head>
<body><h1>A small page</h1>
<p>Served from the loopback address for the tab benchmark.</p>
<p><a href="/other">Another page</a></p>
<script>document.body.dataset.ready = "yes";</script>
</body></html>)";

}  // namespace

FreshUserFolders::FreshUserFolders() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvi-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  root_ = pattern;
  for (const auto& [variable, folder] :
       {std::pair{"HOME", "home"}, std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"},
        std::pair{"XDG_CACHE_HOME", "cache"}}) {
    std::filesystem::create_directories(root_ / folder);
    setenv(variable, (root_ / folder).c_str(), 1);
  }
}

FreshUserFolders::~FreshUserFolders() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

struct LocalPages::Server {
  httplib::Server http;
  int port = 0;
  std::thread thread;
};

LocalPages::LocalPages() : server_(std::make_unique<Server>()) {
  for (const char* path : {"/page", "/other"}) {
    server_->http.Get(path, [](const httplib::Request&, httplib::Response& response) {
      response.set_content(PAGE, "text/html; charset=utf-8");
    });
  }
  // One request per connection: idle keep-alive connections would hold up
  // stop() for the keep-alive time.
  server_->http.set_keep_alive_max_count(1);
  server_->port = server_->http.bind_to_any_port("127.0.0.1");
  if (server_->port <= 0) throw std::runtime_error("no free port on 127.0.0.1");
  server_->thread = std::thread([this] { server_->http.listen_after_bind(); });
  // stop() does nothing to a loop that has not started yet.
  while (!server_->http.is_running()) std::this_thread::yield();
}

LocalPages::~LocalPages() {
  server_->http.stop();
  if (server_->thread.joinable()) server_->thread.join();
}

std::string LocalPages::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(server_->port) + std::string(path);
}

}  // namespace orvi::bench
