// The chrome's library and highlights dialog, in the real browser with the
// real chrome page and a fake cloud service on 127.0.0.1: 1,000 bookmarks, 50
// history entries and 30 downloads in the state file, 500 highlights in the
// cloud, all of them on the page the active tab shows. A long list puts the
// rows in view at once and the others over the next frames; "drawn" below is
// the rows in view laid out. Timed inside the page, each figure beside a floor
// measured in the same page, runs taking turns; floors are bare rows of the
// same texts made the shortest way, at once, in a dialog:
//   open          the library button pressed to its history list drawn;
//                 floor: the dialog opened with the 50 rows
//   bookmarks     the "bookmarks" list chosen in the open library to the
//                 list drawn; floor: 1,000 rows
//   bookmarks-all the same, to all of its 1,000 rows laid out (the frames in
//                 between included); floor: the same
//   filter        one keystroke in the library's filter over the 1,000
//                 bookmarks (the text typed grows, then shrinks, the list
//                 completed between keystrokes), to the list drawn; floor:
//                 the same filtering into rows
//   library-hl    the "highlights" list chosen to the list drawn, the cloud's
//                 answer of 500 included; floor: the same list asked for
//                 through the page API, and its 500 rows
//   dialog-hl     the highlights button pressed, from the page's 500
//                 highlights arriving to their cards drawn; floor: 500 cards
//                 from an answer in hand
// Prints p50, p90 and p99 of each in milliseconds.

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "app/setup.h"
#include "bench/main_loop.h"
#include "bench/program_app.h"
#include "browser/browser_state.h"
#include "browser/open_page.h"
#include "fixtures/fake_cloud.h"
#include "fixtures/nimbrel_service.h"
#include "fixtures/page_server.h"
#include "fixtures/signed_in.h"
#include "fixtures/user_folders.h"
#include "shell/gtk/page_calls.h"

namespace {

constexpr int BOOKMARKS = 1000;
constexpr int HISTORY = 50;
constexpr int DOWNLOADS = 30;
constexpr int HIGHLIGHTS = 500;
// Ten rounds take minutes on a loaded machine.
constexpr std::chrono::milliseconds LIMIT{900000};

orvi::BrowserState many_entries() {
  orvi::BrowserState state;
  for (int i = 0; i < BOOKMARKS; ++i) {
    state.bookmarks.push_back({"Bookmark " + std::to_string(i) + " reading list",
                               "https://bookmarks-" + std::to_string(i % 97) + ".test/page/" + std::to_string(i)});
  }
  for (int i = 0; i < HISTORY; ++i) {
    state.history.push_back("https://history-" + std::to_string(i % 89) + ".test/article/" + std::to_string(i));
  }
  for (int i = 0; i < DOWNLOADS; ++i) {
    const std::string name = "file-" + std::to_string(i) + ".pdf";
    state.downloads.push_back({name, "https://files.test/" + name, i % 2 ? "/tmp/" + name : "", "finished"});
  }
  return state;
}

// Quotes of every length up to twice the cards' cut, some notes, two colours.
void add_highlights(orvi::test::NimbrelService& service, const std::string& page) {
  for (int i = 0; i < HIGHLIGHTS; ++i) {
    const std::string quote = "A sentence worth keeping, number " + std::to_string(i) + ", of a long read. ";
    service.add_highlight({{"page_url", page},
                           {"page_title", "Article"},
                           {"quote_text", quote + std::string(static_cast<std::size_t>(i % 200), 'x')},
                           {"note", i % 3 == 0 ? orvi::Json("A note on " + std::to_string(i)) : orvi::Json()},
                           {"color", i % 2 ? "yellow" : "blue"}});
  }
}

// Answers {open: {browser, floor}, bookmarks: {...}, filter: {...},
// "library-hl": {...}, "dialog-hl": {...}}, each a sorted list of
// milliseconds.
constexpr const char* MEASURE = R"(
  const rounds = __ROUNDS__;
  const $ = (id) => document.getElementById(id);
  const dialog = $('library-modal'), list = $('library-list'), filter = $('library-filter');
  const hlDialog = $('highlights-modal'), cards = $('hl-page-list');
  const laidOut = (node) => node.getBoundingClientRect();
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  // Resolves when `node`, emptied before, has its first rows.
  const firstRows = (node, ready = () => true) => new Promise((resolve) => {
    const watch = new MutationObserver(() => {
      if (node.children.length > 0 && ready()) { watch.disconnect(); resolve(); }
    });
    watch.observe(node, {childList: true});
  });
  // Resolves when `node` holds `count` rows: rows out of view come in over
  // the frames after the first ones.
  const allRows = (node, count) => new Promise((resolve, reject) => {
    const until = performance.now() + 10000;
    const check = () => {
      if (node.children.length === count) resolve();
      else if (performance.now() > until) reject(new Error(`${node.id}: ${node.children.length} rows, not ${count}`));
      else requestAnimationFrame(check);
    };
    check();
  });

  // The dialog writes the page's count the moment the page's highlights
  // arrive: that write marks the reply.
  let replyAt = null;
  const textContent = Object.getOwnPropertyDescriptor(Node.prototype, 'textContent');
  Object.defineProperty($('hl-page-count'), 'textContent', {
    configurable: true,
    get() { return textContent.get.call(this); },
    set(value) { replyAt = performance.now(); textContent.set.call(this, value); },
  });

  // The bare floor: a dialog of plain rows, made the shortest way.
  const bare = document.createElement('dialog');
  const bareList = document.createElement('div');
  bareList.style.cssText = 'max-height: 60vh; overflow: auto';
  bare.append(bareList);
  document.body.append(bare);
  const openBareEmpty = async () => {
    bareList.replaceChildren();
    bare.showModal();
    await nextFrame();
  };
  const bareRows = (texts) => {
    bareList.replaceChildren(...texts.map((t) => { const d = document.createElement('div'); d.textContent = t; return d; }));
  };

  const state = await window.__ORVI__.core.invoke('get_browser_state');
  const historyTexts = state.history;
  const bookmarkTexts = state.bookmarks.map((b) => `${b.title} ${b.url}`);
  const pageAnswer = await window.__ORVI__.core.invoke('list_highlights', {url: __PAGE__});
  if (pageAnswer.highlights.length !== __HIGHLIGHTS__) throw new Error('page highlights: ' + pageAnswer.highlights.length);
  const cardTexts = pageAnswer.highlights.map((h) => [h.quote_text.length <= 130 ? h.quote_text : h.quote_text.slice(0, 127) + '…', h.note ?? '']);
  const typed = [];
  for (const word of ['reading', 'bookmarks-42']) {
    for (let n = 1; n <= word.length; n++) typed.push(word.slice(0, n));
    for (let n = word.length; n-- > 0;) typed.push(word.slice(0, n));
  }

  const results = {};
  for (const what of ['open', 'bookmarks', 'bookmarks-all', 'filter', 'library-hl', 'dialog-hl']) results[what] = {browser: [], floor: []};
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
    await allRows(list, historyTexts.length);
    await nextFrame();
    t0 = performance.now();
    document.querySelector("[data-lib-tab='bookmarks']").click();
    laidOut(list);
    keep('bookmarks', 'browser', performance.now() - t0);
    await allRows(list, bookmarkTexts.length);
    laidOut(list);
    keep('bookmarks-all', 'browser', performance.now() - t0);
    dialog.close();
    await nextFrame();
    t0 = performance.now();
    bareRows(historyTexts);
    bare.showModal();
    laidOut(bareList);
    keep('open', 'floor', performance.now() - t0);
    await nextFrame();
    t0 = performance.now();
    bareRows(bookmarkTexts);
    laidOut(bareList);
    keep('bookmarks', 'floor', performance.now() - t0);
    keep('bookmarks-all', 'floor', performance.now() - t0);
    bare.close();
    await nextFrame();

    $('library-btn').click();
    document.querySelector("[data-lib-tab='bookmarks']").click();
    await allRows(list, bookmarkTexts.length);
    await openBareEmpty();
    for (const text of typed) {
      t0 = performance.now();
      filter.value = text;
      filter.dispatchEvent(new Event('input'));
      laidOut(list);
      keep('filter', 'browser', performance.now() - t0);
      const q = text.trim().toLowerCase();
      const matching = bookmarkTexts.filter((b) => b.toLowerCase().includes(q));
      await allRows(list, Math.max(1, matching.length));
      t0 = performance.now();
      bareRows(matching);
      laidOut(bareList);
      keep('filter', 'floor', performance.now() - t0);
    }
    bare.close();
    filter.value = '';
    filter.dispatchEvent(new Event('input'));
    await nextFrame();

    await allRows(list, bookmarkTexts.length);
    list.replaceChildren();
    t0 = performance.now();
    const drawn = firstRows(list);
    document.querySelector("[data-lib-tab='highlights']").click();
    await drawn;
    laidOut(list);
    keep('library-hl', 'browser', performance.now() - t0);
    await allRows(list, __HIGHLIGHTS__);
    dialog.close();
    await openBareEmpty();
    t0 = performance.now();
    const answer = await window.__ORVI__.core.invoke('list_highlights', {url: null});
    bareRows(answer.highlights.map((h) => `${h.quote_text} ${h.note ?? ''} ${h.page_title} ${h.page_url}`));
    laidOut(bareList);
    keep('library-hl', 'floor', performance.now() - t0);
    if (answer.highlights.length !== __HIGHLIGHTS__) throw new Error('highlights: ' + answer.highlights.length);
    bare.close();
    await nextFrame();

    cards.replaceChildren();
    replyAt = null;
    const carded = firstRows(cards, () => replyAt !== null);
    $('highlights-btn').click();
    await carded;
    laidOut(cards);
    keep('dialog-hl', 'browser', performance.now() - replyAt);
    await allRows(cards, __HIGHLIGHTS__);
    hlDialog.close();
    await openBareEmpty();
    t0 = performance.now();
    bareList.replaceChildren(...cardTexts.map(([quote, note]) => {
      const card = document.createElement('div');
      const q = document.createElement('button');
      q.textContent = quote;
      card.append(q);
      if (note) { const n = document.createElement('div'); n.textContent = note; card.append(n); }
      return card;
    }));
    laidOut(bareList);
    keep('dialog-hl', 'floor', performance.now() - t0);
    bare.close();
    await nextFrame();
  }
  for (const what of Object.values(results)) for (const times of Object.values(what)) times.sort((a, b) => a - b);
  return results;)";

std::string measure_script(int rounds, const std::string& page) {
  std::string script = MEASURE;
  const auto fill = [&script](std::string_view placeholder, const std::string& value) {
    for (auto at = script.find(placeholder); at != std::string::npos; at = script.find(placeholder)) {
      script.replace(at, placeholder.size(), value);
    }
  };
  fill("__ROUNDS__", std::to_string(rounds));
  fill("__HIGHLIGHTS__", std::to_string(HIGHLIGHTS));
  fill("__PAGE__", orvi::Json(page).dump());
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
  std::printf("  %-13s %-8s p50 %7.2f ms  p90 %7.2f ms  p99 %7.2f ms  (%zu figures)\n", what, who, at(0.5), at(0.9),
              at(0.99), sorted.size());
}

int fail(const std::string& what) {
  std::fprintf(stderr, "panels bench: %s\n", what.c_str());
  return 1;
}

// Answers whether `condition`, a script expression, became true in the
// chrome page in time.
bool chrome_shows(orvi::bench::ProgramApp& b, const std::string& condition) {
  return orvi::bench::run_until(
      [&] {
        const auto value = in_chrome(b, "return Boolean(" + condition + ");");
        return value && *value && **value == orvi::Json(true);
      },
      LIMIT);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const orvi::test::FreshUserFolders folders;
  orvi::test::FakeCloud cloud;
  orvi::test::NimbrelService service(cloud);
  const orvi::test::PageServer pages(
      std::map<std::string, std::string>{{"/article", "<!doctype html><title>Article</title><p>A long read."}});
  const std::string page = pages.url("/article");
  add_highlights(service, page);
  orvi::bench::ProgramApp::before_gtk();
  gtk_init();
  orvi::bench::ProgramApp b(cloud.base_url());
  if (!orvi::test::sign_in_as_alice(b.app(), service, cloud.base_url())) return fail("no session saved");
  orvi::save_state(b.app(), many_entries());
  if (!orvi::setup_application(b.app())) return fail("no window");

  // The page has drawn its strip and asked for the state in the same turn.
  if (!chrome_shows(b, "document.querySelector('#tabs-container [data-tab-id]')")) return fail("the chrome did not start");
  // The badge counts the page's highlights once the chrome knows its address.
  if (!orvi::navigate_to(b.app(), page, "tab-1", false)) return fail("the page did not open");
  if (!chrome_shows(b, "document.getElementById('highlights-badge').textContent === '" + std::to_string(HIGHLIGHTS) + "'")) {
    return fail("the chrome did not count the page's highlights");
  }

  const auto times = in_chrome(b, measure_script(rounds, page));
  if (!times) return fail("measuring timed out");
  if (!*times) return fail("measuring failed: " + times->error());
  const orvi::Json& figures = **times;
  for (const char* what : {"open", "bookmarks", "bookmarks-all", "filter", "library-hl", "dialog-hl"}) {
    print(what, "browser", figures[what]["browser"]);
    print(what, "floor", figures[what]["floor"]);
  }
  std::fflush(stdout);
  std::_Exit(0);
}
