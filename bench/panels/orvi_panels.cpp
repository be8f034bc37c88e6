// The chrome's library, in the real browser with the real chrome page and a
// fake cloud service on 127.0.0.1: 1,000 bookmarks and 1,000 history entries
// in the state file, 500 highlights in the cloud. Timed inside the page, each
// figure beside a floor measured in the same page, runs taking turns:
//   open      the library button pressed to 1,000 history rows laid out;
//             floor: a dialog of 1,000 rows of the same texts, made bare
//   filter    one keystroke in the library's filter over the 1,000
//             bookmarks (the text typed grows, then shrinks), to its rows
//             laid out; floor: the same filtering of the same texts into
//             bare rows
//   highlights  the "highlights" list chosen to its 500 rows laid out, the
//             cloud's answer included; floor: the same list asked for
//             through the page API, and 500 bare rows of its texts
// Prints p50 and p90 of each in milliseconds.

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/setup.h"
#include "auth/session_file.h"
#include "bench/main_loop.h"
#include "bench/program_app.h"
#include "browser/browser_state.h"
#include "fixtures/fake_cloud.h"
#include "fixtures/nimbrel_service.h"
#include "fixtures/user_folders.h"
#include "shell/gtk/page_calls.h"

namespace {

constexpr int BOOKMARKS = 1000;
constexpr int HISTORY = 1000;
constexpr int HIGHLIGHTS = 500;
constexpr std::chrono::milliseconds LIMIT{120000};

orvi::BrowserState many_entries() {
  orvi::BrowserState state;
  for (int i = 0; i < BOOKMARKS; ++i) {
    state.bookmarks.push_back({"Bookmark " + std::to_string(i) + " reading list",
                               "https://bookmarks-" + std::to_string(i % 97) + ".test/page/" + std::to_string(i)});
  }
  for (int i = 0; i < HISTORY; ++i) {
    state.history.push_back("https://history-" + std::to_string(i % 89) + ".test/article/" + std::to_string(i));
  }
  return state;
}

void add_highlights(orvi::test::NimbrelService& service) {
  for (int i = 0; i < HIGHLIGHTS; ++i) {
    service.add_highlight(
        {{"page_url", "https://articles-" + std::to_string(i % 53) + ".test/" + std::to_string(i)},
         {"page_title", "Article " + std::to_string(i)},
         {"quote_text", "A sentence worth keeping, number " + std::to_string(i) + ", of a long read."},
         {"note", i % 3 == 0 ? orvi::Json("A note on " + std::to_string(i)) : orvi::Json()},
         {"color", i % 2 ? "yellow" : "blue"}});
  }
}

// Answers {open: {browser, floor}, filter: {...}, highlights: {...}}, each a
// sorted list of milliseconds.
constexpr const char* MEASURE = R"(
  const rounds = __ROUNDS__;
  const $ = (id) => document.getElementById(id);
  const dialog = $('library-modal'), list = $('library-list'), filter = $('library-filter');
  const laidOut = (node) => node.getBoundingClientRect();
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const rowsIn = (node, count) => new Promise((resolve) => {
    if (node.children.length === count) return resolve();
    const watch = new MutationObserver(() => {
      if (node.children.length === count) { watch.disconnect(); resolve(); }
    });
    watch.observe(node, {childList: true});
  });

  // The bare floor: a dialog of plain rows, made the shortest way.
  const bare = document.createElement('dialog');
  const bareList = document.createElement('div');
  bareList.style.cssText = 'max-height: 60vh; overflow: auto';
  bare.append(bareList);
  document.body.append(bare);
  const bareRows = (texts) => {
    bareList.replaceChildren(...texts.map((t) => { const d = document.createElement('div'); d.textContent = t; return d; }));
  };

  const state = await window.__ORVI__.core.invoke('get_browser_state');
  const historyTexts = state.history;
  const bookmarkTexts = state.bookmarks.map((b) => `${b.title} ${b.url}`);
  const typed = [];
  for (const word of ['reading', 'bookmarks-42']) {
    for (let n = 1; n <= word.length; n++) typed.push(word.slice(0, n));
    for (let n = word.length; n-- > 0;) typed.push(word.slice(0, n));
  }

  const results = {open: {browser: [], floor: []}, filter: {browser: [], floor: []},
                   highlights: {browser: [], floor: []}};
  for (let round = -1; round < rounds; round++) {
    const keep = (what, who, ms) => { if (round >= 0) results[what][who].push(ms); };
    filter.value = '';
    filter.dispatchEvent(new Event('input'));
    if (dialog.open) dialog.close();
    await nextFrame();

    let t0 = performance.now();
    $('library-btn').click();
    laidOut(list);
    keep('open', 'browser', performance.now() - t0);
    if (list.children.length !== historyTexts.length) throw new Error('history rows: ' + list.children.length);
    dialog.close();
    await nextFrame();
    t0 = performance.now();
    bareRows(historyTexts);
    bare.showModal();
    laidOut(bareList);
    keep('open', 'floor', performance.now() - t0);
    bare.close();
    await nextFrame();

    $('library-btn').click();
    document.querySelector("[data-lib-tab='bookmarks']").click();
    await nextFrame();
    for (const text of typed) {
      t0 = performance.now();
      filter.value = text;
      filter.dispatchEvent(new Event('input'));
      laidOut(list);
      keep('filter', 'browser', performance.now() - t0);
      t0 = performance.now();
      const q = text.trim().toLowerCase();
      bareRows(bookmarkTexts.filter((b) => b.toLowerCase().includes(q)));
      laidOut(bareList);
      keep('filter', 'floor', performance.now() - t0);
    }
    filter.value = '';
    filter.dispatchEvent(new Event('input'));
    await nextFrame();

    list.replaceChildren();
    t0 = performance.now();
    const drawn = rowsIn(list, __HIGHLIGHTS__);
    document.querySelector("[data-lib-tab='highlights']").click();
    await drawn;
    laidOut(list);
    keep('highlights', 'browser', performance.now() - t0);
    dialog.close();
    await nextFrame();
    t0 = performance.now();
    const answer = await window.__ORVI__.core.invoke('list_highlights', {url: null});
    bareRows(answer.highlights.map((h) => `${h.quote_text} ${h.note ?? ''} ${h.page_title} ${h.page_url}`));
    laidOut(bareList);
    keep('highlights', 'floor', performance.now() - t0);
    if (answer.highlights.length !== __HIGHLIGHTS__) throw new Error('highlights: ' + answer.highlights.length);
    await nextFrame();
  }
  for (const what of Object.values(results)) for (const times of Object.values(what)) times.sort((a, b) => a - b);
  return results;)";

std::string measure_script(int rounds) {
  std::string script = MEASURE;
  const auto fill = [&script](std::string_view placeholder, const std::string& value) {
    for (auto at = script.find(placeholder); at != std::string::npos; at = script.find(placeholder)) {
      script.replace(at, placeholder.size(), value);
    }
  };
  fill("__ROUNDS__", std::to_string(rounds));
  fill("__HIGHLIGHTS__", std::to_string(HIGHLIGHTS));
  return script;
}

std::optional<orvi::Result<orvi::Json>> in_chrome(orvi::bench::ProgramApp& b, const std::string& body) {
  std::optional<orvi::Result<orvi::Json>> answer;
  orvi::shell::gtk::call_function(b.shell().web_view("ui"), body,
                                  [&answer](orvi::Result<orvi::Json> r) { answer.emplace(std::move(r)); });
  orvi::bench::run_until([&] { return answer.has_value(); }, LIMIT);
  return answer;
}

void print(const char* what, const char* who, const orvi::Json& sorted) {
  const auto at = [&](double q) {
    return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))].get<double>();
  };
  std::printf("  %-10s %-8s p50 %7.2f ms  p90 %7.2f ms  (%zu figures)\n", what, who, at(0.5), at(0.9), sorted.size());
}

int fail(const std::string& what) {
  std::fprintf(stderr, "panels bench: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const orvi::test::FreshUserFolders folders;
  orvi::test::FakeCloud cloud;
  orvi::test::NimbrelService service(cloud);
  add_highlights(service);
  orvi::bench::ProgramApp::before_gtk();
  gtk_init();
  orvi::bench::ProgramApp b(cloud.base_url());
  orvi::StoredAuthSession session;
  session.server_url = cloud.base_url();
  session.user.username = "alice";
  session.access_token = service.new_access_token();
  if (!orvi::save_session(b.app(), session)) return fail("no session saved");
  orvi::save_state(b.app(), many_entries());
  if (!orvi::setup_application(b.app())) return fail("no window");

  // The page has drawn its strip and asked for the state in the same turn.
  const bool ready = orvi::bench::run_until(
      [&] {
        const auto drawn = in_chrome(b, "return Boolean(document.querySelector('#tabs-container [data-tab-id]'));");
        return drawn && *drawn && **drawn == orvi::Json(true);
      },
      LIMIT);
  if (!ready) return fail("the chrome did not start");

  const auto times = in_chrome(b, measure_script(rounds));
  if (!times) return fail("measuring timed out");
  if (!*times) return fail("measuring failed: " + times->error());
  const orvi::Json& figures = **times;
  for (const char* what : {"open", "filter", "highlights"}) {
    print(what, "browser", figures[what]["browser"]);
    print(what, "floor", figures[what]["floor"]);
  }
  std::fflush(stdout);
  std::_Exit(0);
}
