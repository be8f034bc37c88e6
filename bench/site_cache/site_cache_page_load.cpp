// Page load of a cached site, re-application included, beside the same page
// loaded with no cache: the browser wired as the program wires it, one tab,
// the page loaded again and again from a local server, in turn with the site
// cache's step left out (the floor), with it, and with it after one of the
// site's files was replaced, so that its scripts are read and built again
// rather than taken from memory. The cached kinds' documents note how their
// scripts load from their start, as a cached site's do. A load counts from
// the call that opens the page to the page having run everything the browser
// handed it (for a cached site: the re-applied styles, images and scripts).
//
// Prints, for a cache of the page's own files and for one at the bounds of
// what a page load takes from it (40 images, 20 scripts, the most bytes each):
//   the median and 90th percentile load of each kind, and the ratio of each
//   cached kind to the floor (goal: at most 1.2);
//   the longest the site cache held the main thread in any load (goal: at
//   most 16 ms): its page-load step and each piece of its work posted back.

#include <gtk/gtk.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/browser_hooks.h"
#include "app/command_table.h"
#include "app/commands.h"
#include "app/setup.h"
#include "app/task_runner.h"
#include "auth/auth_state.h"
#include "bench/site_cache/timed_shell.h"
#include "bench/main_loop.h"
#include "bench/run_folders.h"
#include "browser/active_tab.h"
#include "browser/open_page.h"
#include "browser/runtime.h"
#include "browser/site_cache/reapply_read.h"
#include "browser/site_cache/reapply_scripts.h"
#include "browser/site_cache/store.h"
#include "config/app_context.h"
#include "config/build_config.h"
#include "config/permission_set.h"
#include "fixtures/local_server.h"
#include "shell/gtk/gio_opener.h"
#include "shell/gtk/gtk_paths.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/gtk/libnotify_notifier.h"
#include "shell/gtk/page_calls.h"
#include "shell/gtk/rendering_setup.h"

namespace {

using Clock = std::chrono::steady_clock;
using orvi::Json;

constexpr int RUNS = 15;
constexpr const char* TAB = "tab-1";
constexpr int PAGE_IMAGES = 20;
constexpr int PAGE_SCRIPTS = 10;

double ms_since(Clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

constexpr std::chrono::seconds LIMIT{60};

// A PNG of one pixel, padded after its end to `size` bytes: decoders stop at
// the end, so it still shows.
std::string png_of(std::size_t size) {
  static const unsigned char PIXEL[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
      0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x64, 0x60, 0xf8, 0x5f, 0x0f, 0x00, 0x02, 0x87, 0x01, 0x80,
      0xeb, 0x47, 0xba, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  std::string png(reinterpret_cast<const char*>(PIXEL), sizeof PIXEL);
  if (png.size() < size) png.resize(size, '\0');
  return png;
}

std::string script_of(int n, std::size_t size) {
  std::string code = "window.ran = (window.ran || 0) + 1; // " + std::to_string(n) + "\n";
  while (code.size() + 40 < size) code += "var pad" + std::to_string(code.size()) + " = 1;\n";
  return code;
}

std::string page_html() {
  std::string html = R"(<!doctype html><html><head><meta charset="utf-8"><title>Shop</title>
<link rel="stylesheet" href="/site.css">)";
  for (int i = 0; i < PAGE_SCRIPTS; ++i) html += "<script src=\"/js/" + std::to_string(i) + ".js\"></script>";
  html += "</head><body><h1>Shop</h1>";
  for (int i = 0; i < PAGE_IMAGES; ++i) html += "<img src=\"/img/" + std::to_string(i) + ".png\" width=8 height=8>";
  return html + "<p>Served from the loopback address.</p></body></html>";
}

std::string site_css(std::size_t size) {
  std::string css;
  for (int i = 0; css.size() < size; ++i) css += ".rule-" + std::to_string(i) + " { color: #345; margin: 1px; }\n";
  return css;
}

// What the site's cache holds: the page's own style sheet, images and
// scripts, as caching it stores them, and as many more images and scripts as
// `extra_images` and `extra_scripts` that the page no longer uses, each of
// the sizes given.
struct CacheSize {
  const char* name;
  std::size_t css_bytes;
  int extra_images;
  std::size_t image_bytes;
  int extra_scripts;
  std::size_t script_bytes;
};

constexpr std::size_t PAGE_CSS_BYTES = 60000;
constexpr std::size_t PAGE_IMAGE_BYTES = 20000;
constexpr std::size_t PAGE_SCRIPT_BYTES = 4000;

void write(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

std::string hashed_name(int n, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "%016x.%s", n, extension);
  return name;
}

// The site's cache as a caching run leaves it, in `folder`.
void write_cache(const std::filesystem::path& folder, const std::string& origin, const CacheSize& size) {
  write(folder / "styles.css", "/* Orvi Browser cached CSS for 127.0.0.1 */\n\n/* " + origin + "/site.css */\n" +
                                   site_css(size.css_bytes) + "\n");
  write(folder / "css_index.json", Json::array({origin + "/site.css"}).dump(2));
  Json assets = Json::array();
  for (int i = 0; i < PAGE_IMAGES + size.extra_images; ++i) {
    const std::string name = hashed_name(i, "png");
    assets.push_back({{"url", origin + "/img/" + std::to_string(i) + ".png"}, {"mime", "image/png"}, {"file", name}});
    write(folder / "assets" / name, png_of(i < PAGE_IMAGES ? PAGE_IMAGE_BYTES : size.image_bytes));
  }
  write(folder / "assets_index.json", assets.dump(2));
  Json scripts = Json::array();
  for (int i = 0; i < PAGE_SCRIPTS + size.extra_scripts; ++i) {
    const std::string name = hashed_name(i, "js");
    scripts.push_back({{"url", origin + "/js/" + std::to_string(i) + ".js"}, {"file", name}});
    write(folder / "scripts" / name, script_of(i, i < PAGE_SCRIPTS ? PAGE_SCRIPT_BYTES : size.script_bytes));
  }
  write(folder / "scripts_index.json", scripts.dump(2));
}

class Browser {
 public:
  Browser()
      : timed_(shell_),
        notifier_(orvi::PRODUCT_NAME),
        commands_(orvi::build_command_table()),
        auth_{orvi::HttpClient::create({orvi::CLOUD_USER_AGENT, true}).value()},
        permissions_(orvi::build_permission_set().value()),
        app_{timed_,      notifier_, opener_, paths_, tasks_, auth_, commands_, browser_, orvi::build::CLOUD_BASE_URL,
             permissions_} {
    shell_.set_accelerated_tabs(rendering().accelerated_tabs);
    browser_.hooks = orvi::make_browser_hooks();
    // The site cache's step in each page load, timed.
    auto reapply = browser_.hooks.inject_cached_css_if_present;
    browser_.hooks.inject_cached_css_if_present = [this, reapply](orvi::App& app, const std::string& label,
                                                                  const std::string& url) {
      const auto begin = Clock::now();
      const double cpu_begin = orvi::bench::thread_cpu_ms();
      if (reapplies) reapply(app, label, url);
      longest_load_step_cpu_ms = std::max(longest_load_step_cpu_ms, orvi::bench::thread_cpu_ms() - cpu_begin);
      longest_load_step_wall_ms = std::max(longest_load_step_wall_ms, ms_since(begin));
      ++finished_loads;
    };
  }

  static void before_gtk() { rendering() = orvi::shell::gtk::prepare_rendering(); }

  orvi::App& app() { return app_; }
  orvi::shell::gtk::GtkShell& gtk() { return shell_; }
  orvi::bench::TimedShell& timed() { return timed_; }

  double longest_load_step_cpu_ms = 0;
  double longest_load_step_wall_ms = 0;
  int finished_loads = 0;
  // Whether a finished load takes the site cache's step.
  bool reapplies = true;

 private:
  static orvi::shell::RenderingChoice& rendering() {
    static orvi::shell::RenderingChoice chosen;
    return chosen;
  }

  orvi::shell::gtk::GtkShell shell_;
  orvi::bench::TimedShell timed_;
  orvi::shell::gtk::GtkPaths paths_;
  orvi::shell::LibnotifyNotifier notifier_;
  orvi::shell::GioOpener opener_;
  orvi::CommandTable commands_;
  orvi::AuthState auth_;
  orvi::BrowserRuntime browser_;
  orvi::PermissionSet permissions_;
  orvi::App app_;
  orvi::TaskRunner tasks_;
};

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

struct Figures {
  std::vector<double> loads_ms;
  double longest_block_cpu_ms = 0;
  double longest_block_wall_ms = 0;
};

// Loads the page once and waits until it has run what the browser handed it:
// for a cached site, `reapply_scripts` scripts.
std::optional<double> load_once(Browser& browser, const std::string& url, int reapply_scripts, Figures& figures) {
  const std::string label = orvi::tab_label(TAB);
  auto& timed = browser.timed();
  timed.scripts_evaluated = 0;
  timed.longest_posted_cpu_ms = 0;
  timed.longest_posted_wall_ms = 0;
  browser.longest_load_step_cpu_ms = 0;
  browser.longest_load_step_wall_ms = 0;
  const int finished_before = browser.finished_loads;
  const auto begin = Clock::now();
  if (!browser.app().shell.load_url(label, url)) return std::nullopt;
  if (!orvi::bench::run_until(
          [&] { return browser.finished_loads > finished_before && timed.scripts_evaluated >= reapply_scripts; },
          LIMIT)) {
    return std::nullopt;
  }
  // A call behind them in the page runs once they have run.
  bool ran = false;
  orvi::shell::gtk::call_function(browser.gtk().web_view(label), "return window.ran || 0;",
                                  [&ran](orvi::Result<Json>) { ran = true; });
  if (!orvi::bench::run_until([&] { return ran; }, LIMIT)) return std::nullopt;
  const double took = ms_since(begin);
  figures.loads_ms.push_back(took);
  figures.longest_block_cpu_ms =
      std::max({figures.longest_block_cpu_ms, browser.longest_load_step_cpu_ms, timed.longest_posted_cpu_ms});
  figures.longest_block_wall_ms =
      std::max({figures.longest_block_wall_ms, browser.longest_load_step_wall_ms, timed.longest_posted_wall_ms});
  return took;
}

int run() {
  orvi::test::LocalServer server([](httplib::Server& s) {
    s.Get("/page", [](const httplib::Request&, httplib::Response& r) { r.set_content(page_html(), "text/html"); });
    s.Get("/site.css", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(site_css(PAGE_CSS_BYTES), "text/css");
    });
    s.Get(R"(/img/(\d+)\.png)", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(png_of(PAGE_IMAGE_BYTES), "image/png");
    });
    s.Get(R"(/js/(\d+)\.js)", [](const httplib::Request& q, httplib::Response& r) {
      r.set_content(script_of(std::stoi(q.matches[1]), PAGE_SCRIPT_BYTES), "application/javascript");
    });
  });
  Browser::before_gtk();
  gtk_init();
  Browser browser;
  if (auto set_up = orvi::setup_application(browser.app()); !set_up) {
    std::fprintf(stderr, "%s\n", set_up.error().c_str());
    return 1;
  }
  const std::string url = server.url("/page");
  const std::string origin = url.substr(0, url.size() - std::string("/page").size());
  if (!orvi::navigate_to(browser.app(), url, TAB)) return 1;
  if (!orvi::bench::run_until([&] { return browser.finished_loads > 0; }, LIMIT)) return 1;

  const auto data = *browser.app().paths.app_data_dir();
  const auto site = data / "site_cache" / "127.0.0.1";
  const auto copy = data / "css_cache" / "127.0.0.1.css";
  std::filesystem::create_directories(site.parent_path());
  std::filesystem::create_directories(copy.parent_path());

  const CacheSize sizes[] = {
      {"the page's own files cached (60 KB of styles, 20 images of 20 KB, 10 scripts of 4 KB)", PAGE_CSS_BYTES, 0, 0,
       0, 0},
      {"a cache at the bounds of a page load (150 KB of styles, 40 images, 20 more of 256 KiB; 20 scripts, 10 more "
       "of 512 KiB)",
       150000, 20, 262144, 10, 524288},
  };
  // The floor, the scripts kept in memory, and the scripts read again.
  enum Kind { FLOOR, KEPT, READ_AGAIN, KINDS };
  const char* const kind_names[KINDS] = {"floor, no cache:  ", "cached, kept:     ", "cached, read again:"};
  for (const auto& size : sizes) {
    std::filesystem::remove_all(site);
    write_cache(site, origin, size);
    std::filesystem::copy_file(site / "styles.css", copy, std::filesystem::copy_options::overwrite_existing);
    const int reapply_scripts =
        static_cast<int>(orvi::cached_site_scripts(browser.app(), *orvi::parse_url(url)).size());
    Figures figures[KINDS];
    // In turn, so that all kinds see the same machine; the first round warms
    // the caches of the engine and the disk.
    for (int round = 0; round <= RUNS; ++round) {
      for (int kind = FLOOR; kind < KINDS; ++kind) {
        browser.reapplies = kind != FLOOR;
        // A cached site's documents start with its cached scripts and note
        // how their own load, as the browser has them do for the sites it
        // lists as cached.
        std::vector<orvi::shell::SiteScript> site_scripts;
        if (kind != FLOOR) {
          site_scripts.push_back(
              {{std::string(orvi::REAPPLY_WORLD),
                orvi::cached_scripts_watch_script(orvi::cached_script_pairs(browser.app(), "127.0.0.1"))},
               {"127.0.0.1"}});
        }
        browser.app().shell.set_site_scripts(orvi::REAPPLY_WORLD, site_scripts);
        if (kind == READ_AGAIN) {
          // Replaced as the store replaces it: the same bytes in another file.
          const auto styles = site / "styles.css";
          if (!orvi::write_stored_file(styles, orvi::read_stored_file(styles).value_or(""))) return 1;
        }
        Figures scratch;
        if (!load_once(browser, url, kind == FLOOR ? 0 : reapply_scripts, round == 0 ? scratch : figures[kind])) {
          std::fprintf(stderr, "a load did not finish\n");
          return 1;
        }
      }
    }
    const double floor = percentile(figures[FLOOR].loads_ms, 0.5);
    std::printf("%s, %d loads each; %d scripts hand it over\n", size.name, RUNS, reapply_scripts);
    for (int kind = FLOOR; kind < KINDS; ++kind) {
      const Figures& f = figures[kind];
      const double median = percentile(f.loads_ms, 0.5);
      std::printf("  %s median %.1f ms, p90 %.1f ms", kind_names[kind], median, percentile(f.loads_ms, 0.9));
      if (kind != FLOOR) std::printf(", ratio %.2fx (goal <= 1.20x)", median / floor);
      std::printf("\n");
    }
    std::printf("  longest main-thread block by the site cache, processor time: kept %.2f ms, read again %.2f ms, "
                "floor %.2f ms (goal <= 16 ms)\n",
                figures[KEPT].longest_block_cpu_ms, figures[READ_AGAIN].longest_block_cpu_ms,
                figures[FLOOR].longest_block_cpu_ms);
    std::printf("  the same on the clock, stretched by whatever else the machine runs: kept %.2f ms, read again "
                "%.2f ms, floor %.2f ms\n",
                figures[KEPT].longest_block_wall_ms, figures[READ_AGAIN].longest_block_wall_ms,
                figures[FLOOR].longest_block_wall_ms);
  }
  return 0;
}

}  // namespace

int main(int, char** argv) {
  try {
    if (const auto status = orvi::bench::restart_in_fresh_folders(argv)) return *status;
    return run();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
}
