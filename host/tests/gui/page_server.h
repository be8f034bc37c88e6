#pragma once

#include <map>
#include <memory>
#include <string>

namespace orvi::test {

// Serves fixed HTML pages from 127.0.0.1 on a free port while it lives.
class PageServer {
 public:
  explicit PageServer(std::map<std::string, std::string> pages);
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  // "http://127.0.0.1:{port}{path}"
  std::string url(const std::string& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvi::test
