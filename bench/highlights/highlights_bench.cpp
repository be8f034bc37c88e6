// Highlights benchmark, in WebKit with the browser's own layers and a fake
// cloud service on 127.0.0.1. Prints, one figure set a line (milliseconds):
//   load_ms with|without T T ...      opening a page of about 1 MB of text in
//                                      a tab, call to load finished, with the
//                                      highlighter injected and without it,
//                                      runs alternating
//   restore_ms 100|1 T T ...          a page with 100 saved highlights (and,
//                                      as the floor, with one), from the page's
//                                      load finished (its load event) to its
//                                      last mark drawn; 0 when the marks were
//                                      all in before
//   select_ms BYTES PIECES T T ...    a selection of BYTES saved through the
//                                      bridge in PIECES pieces, from the host's
//                                      request to the fake's receipt; the
//                                      small selection is the floor
//   pacing_floor_ms BYTES T           the pieces' own spacing (10 ms between
//                                      two), which no transport can beat
// and a closing "median" line for each.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/browser_hooks.h"
#include "app/setup.h"
#include "bench/main_loop.h"
#include "bench/program_app.h"
#include "bench/run_folders.h"
#include "browser/active_tab.h"
#include "browser/open_page.h"
#include "fixtures/fake_cloud.h"
#include "fixtures/nimbrel_service.h"
#include "fixtures/page_server.h"
#include "fixtures/signed_in.h"
#include "highlights/page_messages.h"
#include "shell/gtk/page_calls.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds LIMIT{60000};
constexpr std::size_t BIG_TEXT = 1000 * 1000;
constexpr std::size_t ONE_MIB = std::size_t{1} << 20;
constexpr int RESTORED = 100;
constexpr milliseconds POLL_INTERVAL{20};

double ms_since(Clock::time_point begin, Clock::time_point end = Clock::now()) {
  return std::chrono::duration<double, std::milli>(end - begin).count();
}

// Words of plain text in paragraphs of about 1,000 characters; paragraph n
// begins with "Paragraph n." so that each has a phrase of its own.
std::string paragraphs(std::size_t bytes) {
  std::string html;
  for (std::size_t n = 0; html.size() < bytes; ++n) {
    std::string text = "Paragraph " + std::to_string(n) + ".";
    for (std::size_t w = 0; text.size() < 1000; ++w) text += " lorem" + std::to_string((n * 7 + w) % 97);
    html += "<p>" + text + "</p>\n";
  }
  return html;
}

// The page notes, in its own world, when it finished loading and when the
// marks of `expected` highlights were all in.
std::string timed_page(int expected) {
  return "<!doctype html><title>Long read</title><script>"
         "window.bench = {marked: new Set()};"
         "addEventListener('load', () => { bench.loaded = performance.now(); });"
         "new MutationObserver((records) => {"
         "  for (const r of records) for (const n of r.addedNodes)"
         "    if (n.localName === 'mark' && n.dataset.orviHlId && !n.dataset.orviHlId.startsWith('pending'))"
         "      bench.marked.add(n.dataset.orviHlId);"
         "  if (!bench.done && bench.marked.size >= " +
         std::to_string(expected) +
         ") bench.done = performance.now();"
         "}).observe(document.documentElement, {childList: true, subtree: true});"
         "</script>\n" +
         paragraphs(BIG_TEXT);
}

std::string selection_page(std::size_t bytes) {
  std::string text;
  for (std::size_t i = 0; text.size() < bytes; ++i) text += "word" + std::to_string(i % 1000) + " ";
  text.resize(bytes);
  text.back() = '.';
  return "<!doctype html><title>Select</title><p id=\"all\">" + text + "</p>";
}

// The browser with its hooks as the program plugs them in; the highlighter
// can be left out of the tab views made from then on.
class BenchApp : public orvi::bench::ProgramApp {
 public:
  explicit BenchApp(std::string cloud_base_url) : ProgramApp(std::move(cloud_base_url)) {}

  void inject_highlighter(bool inject) {
    auto hooks = orvi::make_browser_hooks();
    app().browser.hooks.highlighter_page_address = inject ? hooks.highlighter_page_address : nullptr;
    app().browser.hooks.run_highlighter_loader = inject ? hooks.run_highlighter_loader : nullptr;
  }
};

bool run_until(const std::function<bool()>& done) { return orvi::bench::run_until(done, LIMIT); }

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_FINISHED) *static_cast<std::optional<Clock::time_point>*>(data) = Clock::now();
}

// Opens `url` in the tab and answers the time to its load finished.
std::optional<double> open_timed(BenchApp& b, const std::string& tab, const std::string& url) {
  std::optional<Clock::time_point> finished;
  const auto begin = Clock::now();
  if (!orvi::navigate_to(b.app(), url, tab, false)) return std::nullopt;
  WebKitWebView* view = b.shell().web_view(orvi::tab_label(tab));
  if (view == nullptr) return std::nullopt;
  const gulong handler = g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &finished);
  const bool done = run_until([&] { return finished.has_value(); });
  g_signal_handler_disconnect(view, handler);
  if (!done) return std::nullopt;
  return ms_since(begin, *finished);
}

std::optional<orvi::Json> page_value(BenchApp& b, const std::string& tab, const std::string& body) {
  std::optional<orvi::Result<orvi::Json>> answer;
  orvi::shell::gtk::call_function(b.shell().web_view(orvi::tab_label(tab)), body,
                                  [&answer](orvi::Result<orvi::Json> r) { answer.emplace(std::move(r)); });
  if (!run_until([&] { return answer.has_value(); }) || !*answer) return std::nullopt;
  return **answer;
}

void print_line(const std::string& head, std::vector<double> figures) {
  std::printf("%s", head.c_str());
  for (double f : figures) std::printf(" %.1f", f);
  std::sort(figures.begin(), figures.end());
  std::printf("\n%s median %.1f\n", head.c_str(), figures.empty() ? 0.0 : figures[figures.size() / 2]);
  std::fflush(stdout);
}

int fail(const char* what) {
  std::fprintf(stderr, "highlights bench: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = orvi::bench::restart_in_fresh_folders(argv)) return *status;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  orvi::test::FakeCloud cloud;
  orvi::test::NimbrelService service(cloud);
  const orvi::test::PageServer pages({{"/long", timed_page(RESTORED)},
                                      {"/restore-100", timed_page(RESTORED)},
                                      {"/restore-1", timed_page(1)},
                                      {"/select-big", selection_page(ONE_MIB)},
                                      {"/select-small", selection_page(100)}});
  BenchApp::before_gtk();
  gtk_init();
  BenchApp b(cloud.base_url());
  if (!orvi::test::sign_in_as_alice(b.app(), service, cloud.base_url())) return fail("no session saved");
  if (!orvi::setup_application(b.app())) return fail("no window");

  // Saved highlights: one phrase of each of the first paragraphs, with its
  // context as the highlighter records it.
  for (const auto& [path, count] :
       std::vector<std::pair<std::string, int>>{{"/restore-100", RESTORED}, {"/restore-1", 1}}) {
    for (int n = 0; n < count; ++n) {
      const std::string quote = "Paragraph " + std::to_string(n * 9) + ".";
      service.add_highlight({{"page_url", pages.url(path)},
                             {"page_title", "Long read"},
                             {"quote_text", quote},
                             {"prefix_text", ""},
                             {"suffix_text", " lorem"},
                             {"xpath", "/html/body/p[" + std::to_string(n * 9 + 1) + "]"},
                             {"start_offset", 0},
                             {"end_offset", quote.size()},
                             {"color", "yellow"},
                             {"note", nullptr}});
    }
  }

  // Page load, with and without the highlighter, each in a tab of its own
  // whose web view stays.
  std::map<bool, std::vector<double>> load;
  for (int run = 0; run < runs + 1; ++run) {
    for (bool with : {true, false}) {
      b.inject_highlighter(with);
      const auto took = open_timed(b, with ? "tab-1" : "tab-2", pages.url("/long") + "?run=" + std::to_string(run));
      if (!took) return fail("a page did not load");
      if (run > 0) load[with].push_back(*took);  // the first run starts the processes
    }
  }
  print_line("load_ms with", load[true]);
  print_line("load_ms without", load[false]);
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("load_ratio %.3f (goal <= 1.05)\n", median(load[true]) / median(load[false]));

  b.inject_highlighter(true);
  std::map<int, std::vector<double>> restore;
  for (int run = 0; run < runs; ++run) {
    for (const auto& [path, count] :
         std::vector<std::pair<std::string, int>>{{"/restore-100", RESTORED}, {"/restore-1", 1}}) {
      if (!open_timed(b, "tab-1", pages.url(path))) return fail("a page did not load");
      // Asked now and then rather than without pause: the questions would
      // otherwise keep the page busy while it restores.
      std::optional<orvi::Json> times;
      const auto asked_until = Clock::now() + LIMIT;
      for (;;) {
        times = page_value(b, "tab-1", "return bench.done && bench.loaded ? [bench.loaded, bench.done] : null;");
        if ((times && times->is_array()) || Clock::now() > asked_until) break;
        orvi::bench::run_until([] { return false; }, POLL_INTERVAL);
      }
      if (!times || !times->is_array()) return fail("the marks were not all drawn");
      restore[count].push_back(std::max(0.0, (*times)[1].get<double>() - (*times)[0].get<double>()));
    }
  }
  print_line("restore_ms 100", restore[RESTORED]);
  print_line("restore_ms 1", restore[1]);

  // A selection saved through the bridge, timed to the fake's receipt.
  std::mutex received_mutex;
  std::optional<Clock::time_point> received;
  std::size_t received_quote = 0;
  cloud.set_observer([&](const orvi::test::CloudRequest& request) {
    if (request.method != "POST" || request.path != "/api/highlights") return;
    const auto body = request.json();
    const std::lock_guard lock(received_mutex);
    received = Clock::now();
    received_quote = body.is_object() ? body.value("quote_text", "").size() : 0;
  });
  for (const auto& [path, bytes] :
       std::vector<std::pair<std::string, std::size_t>>{{"/select-big", ONE_MIB}, {"/select-small", 100}}) {
    std::vector<double> figures;
    std::size_t pieces = 0;
    for (int run = 0; run < runs; ++run) {
      // An address of its own: no earlier run's highlight is restored into
      // the selection.
      if (!open_timed(b, "tab-1", pages.url(path) + "?run=" + std::to_string(run))) {
        return fail("a page did not load");
      }
      auto length = page_value(b, "tab-1",
                               "getSelection().selectAllChildren(document.getElementById('all'));"
                               "return String(getSelection()).length;");
      if (!length || *length != orvi::Json(bytes)) return fail("the selection is not whole");
      {
        const std::lock_guard lock(received_mutex);
        received.reset();
      }
      const auto begin = Clock::now();
      if (!b.app().shell.evaluate_script_in_world(orvi::tab_label("tab-1"), orvi::HIGHLIGHTS_WORLD,
                                                  orvi::grab_selection_script())) {
        return fail("the selection was not asked for");
      }
      const bool arrived = run_until([&] {
        const std::lock_guard lock(received_mutex);
        return received.has_value();
      });
      const std::lock_guard lock(received_mutex);
      if (!arrived || received_quote != bytes) return fail("the highlight did not arrive whole");
      figures.push_back(ms_since(begin, *received));
      // The request as the page wrote it: the quote and a little more.
      pieces = (cloud.requests().back().body.size() + 9999) / 10000;
    }
    print_line("select_ms " + std::to_string(bytes) + " " + std::to_string(pieces), figures);
    std::printf("pacing_floor_ms %zu %.1f\n", bytes, pieces > 1 ? static_cast<double>(pieces - 1) * 10.0 : 0.0);
  }
  return 0;
}
