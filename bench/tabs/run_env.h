#pragma once

#include <filesystem>
#include <string>

#include "fixtures/page_server.h"

namespace orvi::bench {

// Points HOME and the XDG folders at a new temporary folder, removed with this
// object. Make it before any GLib call: GLib and WebKit read them once.
class FreshUserFolders {
 public:
  FreshUserFolders();
  ~FreshUserFolders();
  FreshUserFolders(const FreshUserFolders&) = delete;
  FreshUserFolders& operator=(const FreshUserFolders&) = delete;

 private:
  std::filesystem::path root_;
};

// Two small pages, "/page" and "/other", served from 127.0.0.1 on a free port
// while this object lives.
class LocalPages : public test::PageServer {
 public:
  LocalPages();
};

}  // namespace orvi::bench
