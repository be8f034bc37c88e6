#include "bench/tabs/run_env.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>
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

LocalPages::LocalPages() : test::PageServer({{"/page", PAGE}, {"/other", PAGE}}) {}

}  // namespace orvi::bench
