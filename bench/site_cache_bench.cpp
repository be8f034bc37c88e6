// Caching a site of 60 style sheets, 40 scripts and 60 assets served from a
// local server, beside the floor of the same work done bare: on a thread of
// its own, as the browser's run is, one request at a time over one
// connection, one libcurl handle fetching the same URLs in the same order
// with the same encodings accepted, and writing the same files (the style
// sheets joined into styles.css and its copy, one file per script and asset,
// the three index files). The browser sends several requests at once.
//
// Both run off the main thread: run on it, the same floor took two to six
// times as long here, unevenly, which measured that thread rather than the
// fetching.
//
// The site is served from a process of its own, as a web site is: served
// from this one, its compressing of every answer (most of the time both
// sides take) ran in the measured process and fought its requests for the
// memory map, which measured the server's threads rather than the browser's.

#include <curl/curl.h>
#include <glib.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/command_table.h"
#include "app/task_runner.h"
#include "auth/auth_state.h"
#include "browser/active_tab.h"
#include "browser/runtime.h"
#include "browser/site_cache/cache_site.h"
#include "browser/site_cache/index.h"
#include "browser/site_cache/store.h"
#include "common/c_ptr.h"
#include "common/json.h"
#include "config/permission_set.h"
#include "fixtures/fake_site.h"
#include "shell/fake/fake_shell.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SHEETS = 60;
constexpr int SCRIPTS = 40;
constexpr int ASSETS = 60;
constexpr int WARM_UP = 3;
constexpr int ROUNDS = 20;

std::string filler(std::size_t size, char seed) {
  std::string text;
  text.reserve(size);
  while (text.size() < size) text += std::string("/* ") + seed + " filler text of a realistic kind */\n";
  text.resize(size);
  return text;
}

struct Site {
  std::map<std::string, orvi::test::SiteResource> resources;
  orvi::CapturedDomResources captured;  // paths first, made URLs once the host runs
};

Site make_site() {
  Site site;
  for (int i = 0; i < SHEETS; ++i) {
    const auto path = "/css/s" + std::to_string(i) + ".css";
    site.resources[path] = {200, "text/css", ".c" + std::to_string(i) + "{color:red}\n" + filler(8000, 'c')};
    site.captured.links.push_back(path);
  }
  for (int i = 0; i < SCRIPTS; ++i) {
    const auto path = "/js/j" + std::to_string(i) + ".js";
    site.resources[path] = {200, "text/javascript", filler(20000, 'j')};
    site.captured.js_links.push_back(path);
  }
  for (int i = 0; i < ASSETS; ++i) {
    const auto path = "/img/a" + std::to_string(i) + ".png";
    site.resources[path] = {200, "image/png", filler(16000, 'a')};
    site.captured.asset_urls.push_back(path);
  }
  return site;
}

// The floor: one handle, one connection, in order; plain writes.
size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void write_plain(const std::filesystem::path& file, const std::string& content) {
  FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) std::abort();
  std::fwrite(content.data(), 1, content.size(), out);
  std::fclose(out);
}

void floor_run(const orvi::CapturedDomResources& urls, const std::filesystem::path& folder) {
  const orvi::CPtr<CURL, curl_easy_cleanup> handle(curl_easy_init());
  CURL* curl = handle.get();
  if (curl == nullptr) std::abort();
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
  // What the browser's requests accept too.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  std::filesystem::create_directories(folder / "scripts");
  std::filesystem::create_directories(folder / "assets");
  const auto get = [curl](const std::string& url) {
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(curl) != CURLE_OK) std::abort();
    return body;
  };
  std::string css = "/* Orvi Browser cached CSS for 127.0.0.2 */\n";
  orvi::CssIndex css_index;
  for (const auto& url : urls.links) {
    css += "\n/* " + url + " */\n" + get(url) + "\n";
    css_index.push_back(url);
  }
  write_plain(folder / "styles.css", css);
  write_plain(folder / "css_index.json", orvi::css_index_text(css_index));
  write_plain(folder / "styles-copy.css", css);
  orvi::ScriptIndex scripts;
  for (const auto& url : urls.js_links) {
    const auto file = orvi::fnv1a_hex(url) + ".js";
    write_plain(folder / "scripts" / file, get(url));
    scripts.push_back({url, file});
  }
  write_plain(folder / "scripts_index.json", orvi::script_index_text(scripts));
  orvi::AssetIndex assets;
  for (const auto& url : urls.asset_urls) {
    const auto file = orvi::fnv1a_hex(url) + ".png";
    write_plain(folder / "assets" / file, get(url));
    assets.push_back({url, "image/png", file});
  }
  write_plain(folder / "assets_index.json", orvi::asset_index_text(assets));
}

// The site's server in a child process, until the returned pipe end closes.
// Forked before this process starts any thread.
struct ServedSite {
  std::string origin;  // "http://127.0.0.2:{port}"
  int control = -1;    // closing it stops the child
  pid_t child = -1;
};

ServedSite serve_in_child(const std::map<std::string, orvi::test::SiteResource>& resources) {
  int origin_pipe[2];
  int control_pipe[2];
  if (pipe(origin_pipe) != 0 || pipe(control_pipe) != 0) std::abort();
  const pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    close(origin_pipe[0]);
    close(control_pipe[1]);
    // The compressor's buffers, several MiB an answer, stay with the server
    // instead of going back to the system and coming back as fresh pages each
    // time: what a busy server's allocator settles to.
    (void)mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    (void)mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    {
      const orvi::test::SiteHost host(resources, "127.0.0.2", 100000);
      const std::string origin = host.url("");
      if (write(origin_pipe[1], origin.data(), origin.size()) != static_cast<ssize_t>(origin.size())) _exit(1);
      close(origin_pipe[1]);
      char ignored = 0;
      while (read(control_pipe[0], &ignored, 1) > 0) {
      }
    }
    _exit(0);
  }
  close(origin_pipe[1]);
  close(control_pipe[0]);
  ServedSite served;
  served.control = control_pipe[1];
  served.child = child;
  char buffer[256];
  ssize_t length = 0;
  while ((length = read(origin_pipe[0], buffer, sizeof buffer)) > 0)
    served.origin.append(buffer, static_cast<std::size_t>(length));
  close(origin_pipe[0]);
  if (served.origin.empty()) std::abort();
  return served;
}

void stop_serving(const ServedSite& served) {
  close(served.control);
  int status = 0;
  (void)waitpid(served.child, &status, 0);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvi-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path root = pattern;

  Site site = make_site();
  const ServedSite served = serve_in_child(site.resources);
  for (auto* list : {&site.captured.links, &site.captured.js_links, &site.captured.asset_urls}) {
    for (auto& path : *list) path = served.origin + path;
  }
  const std::string page = served.origin + "/";

  orvi::shell::FakeShell shell;
  orvi::shell::FakeNotifier notifier;
  orvi::shell::FakeOpener opener;
  orvi::shell::FakePaths paths(root);
  orvi::CommandTable commands;
  orvi::AuthState auth;
  orvi::BrowserRuntime browser;
  orvi::TaskRunner tasks;
  auto permissions = orvi::build_permission_set();
  if (!permissions) return 1;
  orvi::App app{shell, notifier, opener, paths, tasks, auth, commands, browser, "https://cloud.invalid", *permissions};
  // The active tab shows the page, whose live capture lists the site.
  (void)shell.create_window({"main", "Orvi", 1100, 720, 480, 360});
  orvi::shell::TabViewOptions tab;
  tab.label = orvi::tab_label(orvi::active_tab_id(app));
  tab.url = page;
  (void)shell.add_tab_view("main", tab);
  browser.hooks.capture_live_dom_resources = [&site](orvi::App&, const std::string&, const std::string&) {
    return std::optional(site.captured);
  };

  const auto data = root / "app.orvi.browser";
  const auto ours = [&] {
    std::filesystem::remove_all(data / "site_cache");
    std::atomic<bool> done{false};
    bool ok = false;
    const auto start = Clock::now();
    std::thread worker([&] {
      ok = orvi::cache_page_css(app, page).ok();
      done = true;
    });
    shell.run_posted_until([&] { return done.load(); }, std::chrono::seconds(60));
    worker.join();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!ok) std::abort();
    return ms;
  };

  curl_global_init(CURL_GLOBAL_DEFAULT);
  const auto floor = [&] {
    std::filesystem::remove_all(root / "floor");
    const auto start = Clock::now();
    std::thread worker([&] { floor_run(site.captured, root / "floor"); });
    worker.join();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };

  std::vector<double> ours_ms, floor_ms;
  for (int i = 0; i < WARM_UP + ROUNDS; ++i) {
    const double a = ours();
    const double b = floor();
    if (i < WARM_UP) continue;
    ours_ms.push_back(a);
    floor_ms.push_back(b);
  }

  std::size_t bytes = 0;
  for (const auto& [path, resource] : site.resources) bytes += resource.body.size();
  std::printf("site cache: %d sheets, %d scripts, %d assets, %zu bytes from a local server; %d rounds (ms)\n", SHEETS,
              SCRIPTS, ASSETS, bytes, ROUNDS);
  const double a = median(ours_ms);
  const double b = median(floor_ms);
  std::printf("%-40s %9.2f   floor (libcurl, one connection, a thread of its own) %9.2f   %5.2fx\n",
              "cache_page_css, median", a, b, a / b);

  stop_serving(served);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}
