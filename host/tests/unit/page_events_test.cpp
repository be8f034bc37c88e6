/*
 * Drives the browser's page, title and new-window handlers against a fake app and checks what the
 * chrome is told, what is kept in the stored state and what happens to the tab's view. The handler
 * tests open a view under LABEL first, call a handler as the engine would, then compare the
 * shell's recorded events and the result of load_state. The history tests call record_navigation
 * directly to pin the order, the cap and the length limit that page addresses meet on their way to
 * the state. Where another part would be called, its hook is replaced by a lambda that notes the
 * call or is set to null.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/page_events.h"
#include "browser/tab_address.h"
#include "support/fake_app.h"
#include "support/files.h"

namespace orvi {
namespace {

using shell::LoadEvent;
using test::FakeApp;

// LABEL is "browser-tab-" followed by TAB. The two must change together: views are looked up by
// the label, while the events name the tab id.
constexpr const char* TAB = "tab-2";
constexpr const char* LABEL = "browser-tab-tab-2";

using shell::AddressChange;

// Only reports an address to the handler; it does not move the view. A test that needs the view to
// agree opens it at the same address first.
void page_at(FakeApp& f, bool is_private, const std::string& url, AddressChange change = AddressChange::NewDocument) {
  handle_tab_page_address(f.app(), TAB, LABEL, is_private, url, change);
}

// The highlighter's look-ups of a page, which ask the cloud service, are the
// highlighter's tests' concern.
void leave_out_highlighter(FakeApp& f) { f.browser().hooks.highlighter_page_address = nullptr; }

TEST(PageLoad, ReportsLoadingAndReappliesTheSiteCacheWithoutReportingAnAddress) {
  FakeApp f;
  f.open_tab_view(LABEL, "https://example.com/after-redirect");
  std::vector<std::string> reapplied;
  // Label and address are joined into one string, so a single comparison below checks the
  // arguments, the number of calls and their order.
  f.browser().hooks.inject_cached_css_if_present = [&](App&, const std::string& label, const std::string& url) {
    reapplied.push_back(label + " " + url);
  };
  // Both load events carry addresses that differ from the view's own, so the expected
  // "after-redirect" can only have been read from the view. The single entry also shows that just
  // one of the two events reapplies the cache.
  handle_tab_page_load(f.app(), TAB, LABEL, LoadEvent::Started, "https://example.com/old");
  handle_tab_page_load(f.app(), TAB, LABEL, LoadEvent::Finished, "https://example.com/before");
  EXPECT_EQ(f.shell().event_lines(), (std::vector<std::string>{
                                         R"(browser-blocked-count {"count":0,"tabId":"tab-2"})",
                                         R"(browser-loading {"loading":true,"tabId":"tab-2"})",
                                         R"(browser-loading {"loading":false,"tabId":"tab-2"})",
                                     }));
  // The view's own address, which has followed any redirect.
  EXPECT_EQ(reapplied, (std::vector<std::string>{"browser-tab-tab-2 https://example.com/after-redirect"}));
  // Load events alone record no visit; that is left to handle_tab_page_address.
  EXPECT_TRUE(load_state(f.app()).history.empty());
  // at() throws when the tab has no entry, so this checks that a zero was stored, not merely that
  // no count exists.
  EXPECT_EQ(f.browser().blocked_counts.at(TAB), 0u);
}

TEST(PageAddress, ANewDocumentIsAVisitAMoveWithinItOrAnErrorPageOnlyTheTabsAddress) {
  struct Case {
    AddressChange change;
    bool is_private;
    bool recorded;
    std::string highlighter;  // what the highlighter heard
  };
  // An empty last field means the hook was not called. A private tab gets neither a history entry
  // nor a highlighter call, even for a new document.
  const std::vector<Case> cases = {
      {AddressChange::NewDocument, false, true, "document"}, {AddressChange::SameDocument, false, false, "address"},
      {AddressChange::ErrorPage, false, false, ""},          {AddressChange::NewDocument, true, false, ""},
      {AddressChange::SameDocument, true, false, ""},
  };
  for (const auto& c : cases) {
    FakeApp f;
    f.open_tab_view(LABEL, "https://example.com/a");
    std::string heard;
    f.browser().hooks.highlighter_page_address = [&](App&, const std::string&, const std::string&, bool document) {
      heard = document ? "document" : "address";
    };
    page_at(f, c.is_private, "https://example.com/a", c.change);
    const auto trace = ::testing::Message() << static_cast<int>(c.change) << " private " << c.is_private;
    // The address event is expected in all five cases, private ones included. An error page adds a
    // second event, and since whole vectors are compared it must come after the first.
    std::vector<std::string> told{R"(browser-navigated {"tabId":"tab-2","url":"https://example.com/a"})"};
    // The engine's error page is not the site's: the chrome must not call it secure.
    if (c.change == AddressChange::ErrorPage) {
      told.emplace_back(R"(browser-load-failed {"tabId":"tab-2","url":"https://example.com/a"})");
    }
    EXPECT_EQ(f.shell().event_lines(), told) << trace;
    EXPECT_EQ(load_state(f.app()).history.size(), c.recorded ? 1u : 0u) << trace;
    EXPECT_EQ(heard, c.highlighter) << trace;
  }
}

TEST(PageAddress, KeepsBlankNoiseAndOtherSchemesOutOfTheHistoryAndTheChrome) {
  // The two https addresses show that the filter looks further than the scheme: they are web
  // pages, yet they are dropped like the blank page and the file.
  for (const std::string url : {"about:blank", "https://www.example.com/_/bscframe?x", "https://consent.google.com/ml",
                                "file:///tmp/page.html"}) {
    FakeApp f;
    leave_out_highlighter(f);
    f.open_tab_view(LABEL, url);
    page_at(f, false, url);
    EXPECT_TRUE(f.shell().events.empty()) << url;
    const auto state = load_state(f.app());
    EXPECT_TRUE(state.history.empty()) << url;
    EXPECT_FALSE(state.last_url.has_value()) << url;
  }
}

TEST(PageAddress, AnAddressTooLongToKeepIsFollowedButNotStored) {
  // A page that moves itself to a 2 MB address: the chrome still follows it,
  // but the state file does not grow by it.
  FakeApp f;
  leave_out_highlighter(f);
  // A known entry is stored first, so that a skipped address can be told from a history that was
  // emptied or overwritten.
  record_navigation(f.app(), "https://example.com/before");
  // That is 23 + 2097152 = 2097175 bytes, far over the 65536 that the history keeps.
  const std::string address = "https://example.com/?q=" + std::string(2 * 1024 * 1024, 'a');
  f.open_tab_view(LABEL, address);
  page_at(f, false, address);

  const auto navigated = f.shell().events_named("browser-navigated");
  ASSERT_EQ(navigated.size(), 1u);
  EXPECT_EQ(navigated[0].payload, (Json{{"tabId", TAB}, {"url", address}}));
  const auto state = load_state(f.app());
  EXPECT_EQ(state.history, (std::vector<std::string>{"https://example.com/before"}));
  EXPECT_EQ(state.last_url, "https://example.com/before");
  // The writes are settled before the file is measured; a size read earlier could miss one still
  // on its way.
  finish_state_writes(f.app());
  EXPECT_LT(std::filesystem::file_size(f.data_dir() / "browser_state.json"), 4096u);
}

TEST(PageLoad, ALoadWithoutAPageSetsTheChromeBackToThePageTheTabShows) {
  // The chrome showed the address it asked for; the load ended as a
  // download, and the view still shows its page, or none at all.
  FakeApp f;
  leave_out_highlighter(f);
  f.open_tab_view(LABEL, "https://example.com/");
  int reapplied = 0;
  f.browser().hooks.inject_cached_css_if_present = [&](App&, const std::string&, const std::string&) { ++reapplied; };
  page_at(f, false, "https://example.com/page");
  // Notes the address the chrome is showing for the load under way. The events so far are then
  // cleared, so that only the answers to the failed load are compared.
  note_tab_load(f.app(), TAB, "https://example.com/file.zip", false);
  f.shell().events.clear();

  handle_tab_page_load(f.app(), TAB, LABEL, LoadEvent::Failed, "https://example.com/page");
  handle_tab_page_load(f.app(), TAB, LABEL, LoadEvent::Failed, "https://example.com/page");
  EXPECT_EQ(f.shell().event_lines(), (std::vector<std::string>{
                                         R"(browser-loading {"loading":false,"tabId":"tab-2"})",
                                         R"(browser-navigated {"tabId":"tab-2","url":"https://example.com/page"})",
                                         // Told already.
                                         R"(browser-loading {"loading":false,"tabId":"tab-2"})",
                                     }));
  EXPECT_EQ(load_state(f.app()).history, (std::vector<std::string>{"https://example.com/page"}));
  // A load that ended without a page has nothing to restyle, so the site cache is not applied.
  EXPECT_EQ(reapplied, 0);

  // A view that never showed a page: the tab shows none.
  f.shell().events.clear();
  // Noting a load again makes the chrome's address differ from the tab's page once more; without
  // this the next failure would send no address, like the second one above.
  note_tab_load(f.app(), TAB, "https://example.com/file.zip", false);
  handle_tab_page_load(f.app(), TAB, LABEL, LoadEvent::Failed, "");
  EXPECT_EQ(f.shell().events_named("browser-navigated").back().payload, (Json{{"tabId", TAB}, {"url", ""}}));

  // A closed tab is told nothing more.
  f.shell().events.clear();
  // Gives the failed load something to set back, so the silence below comes from closing the tab
  // and not from an address already told.
  note_tab_load(f.app(), TAB, "https://example.com/file.zip", false);
  ASSERT_TRUE(f.invoke("close_tab", {{"tabId", TAB}}).ok());
  handle_tab_page_load(f.app(), TAB, LABEL, LoadEvent::Failed, "https://example.com/page");
  EXPECT_TRUE(f.shell().events_named("browser-navigated").empty());
}

TEST(History, NewestFirstWithoutDuplicatesCappedAtFifty) {
  FakeApp f;
  // Fills the history exactly to its cap, with /49 at the front and /0 at the back.
  for (int i = 0; i < 50; ++i) record_navigation(f.app(), "https://example.com/" + std::to_string(i));
  EXPECT_EQ(load_state(f.app()).history.size(), 50u);

  // The 51st address pushes out the oldest, /0, which leaves /1 at the back.
  record_navigation(f.app(), "https://example.com/new");
  auto history = load_state(f.app()).history;
  ASSERT_EQ(history.size(), 50u);
  EXPECT_EQ(history.front(), "https://example.com/new");
  EXPECT_EQ(history.back(), "https://example.com/1");

  // An address already in the list is moved to the front, not added, so nothing falls off the end.
  record_navigation(f.app(), "https://example.com/25");
  history = load_state(f.app()).history;
  EXPECT_EQ(history.size(), 50u);
  EXPECT_EQ(history[0], "https://example.com/25");
  EXPECT_EQ(history[1], "https://example.com/new");
  EXPECT_EQ(std::count(history.begin(), history.end(), "https://example.com/25"), 1);

  // Duplicates are compared with case: /NEW is not /new, so it becomes an entry of its own and /25
  // slips to second place.
  record_navigation(f.app(), "https://example.com/NEW");
  EXPECT_EQ(load_state(f.app()).history[1], "https://example.com/25");
  record_navigation(f.app(), "about:blank");
  const auto state = load_state(f.app());
  EXPECT_EQ(state.history[0], "https://example.com/NEW");
  EXPECT_EQ(state.last_url, "https://example.com/NEW");
}

TEST(History, KeepsAddressesOfUpTo65536Bytes) {
  const std::string base = "https://example.com/";
  // The base is 20 bytes, so 65516 letters bring the address to exactly 65536, the longest one
  // kept. One byte more is dropped and leaves last_url as it was.
  const std::string longest = base + std::string(65536 - base.size(), 'a');
  FakeApp f;
  record_navigation(f.app(), longest);
  record_navigation(f.app(), longest + "a");
  const auto state = load_state(f.app());
  EXPECT_EQ(state.history, std::vector<std::string>{longest});
  EXPECT_EQ(state.last_url, longest);
}

TEST(History, TheAddressAlreadyAtTheFrontLeavesTheFileAlone) {
  FakeApp f;
  const auto file = f.data_dir() / "browser_state.json";
  BrowserState saved;
  saved.history = {"https://example.com/a", "https://example.com/b"};
  saved.last_url = "https://example.com/a";
  save_state(f.app(), saved);
  // The inode shows whether the file was replaced: a save that puts a new file in its place would
  // change the number even if the content stayed the same.
  const auto before = test::inode_of(file);
  ASSERT_TRUE(before.has_value());
  // Each step of one load records the address again.
  record_navigation(f.app(), "https://example.com/a");
  EXPECT_EQ(test::inode_of(file), before);

  // Front of the history but not the last address: recorded.
  saved.last_url.reset();
  save_state(f.app(), saved);
  // A record is skipped only when the address is both first in the history and the last address.
  // Here only the first holds, so last_url must be filled in again.
  record_navigation(f.app(), "https://example.com/a");
  EXPECT_EQ(load_state(f.app()).last_url, "https://example.com/a");
}

TEST(Title, NamesTheWindowForTheActiveTabOnly) {
  struct Case {
    std::string title;
    std::string window_title;
  };
  // The window title uses the trimmed text, and a title that is blank after trimming leaves the
  // plain name without a dash.
  const std::vector<Case> cases = {
      {"Example Domain", "Orvi Browser \u2014 Example Domain"},
      {"  padded\t", "Orvi Browser \u2014 padded"},
      {"   ", "Orvi Browser"},
      {"", "Orvi Browser"},
  };
  for (const auto& c : cases) {
    FakeApp f;
    f.open_main_window();
    set_active_tab_id(f.app(), TAB);
    handle_tab_title_change(f.app(), TAB, c.title);
    EXPECT_EQ(f.shell().windows.at("main").title, c.window_title) << c.title;
    ASSERT_EQ(f.shell().events.size(), 1u);
    EXPECT_EQ(f.shell().events[0].name, "browser-title-changed");
    // The chrome gets the title as the page gave it, padding included; only the window's copy is
    // trimmed.
    EXPECT_EQ(f.shell().events[0].payload, (Json{{"tabId", TAB}, {"title", c.title}}));
  }

  FakeApp f;
  f.open_main_window();
  // With another tab active, the title still goes to the chrome for the tab strip, but the window
  // keeps its name.
  set_active_tab_id(f.app(), "tab-1");
  handle_tab_title_change(f.app(), TAB, "Background");
  EXPECT_EQ(f.shell().windows.at("main").title, "Orvi Browser");
  EXPECT_EQ(f.shell().events_named("browser-title-changed").size(), 1u);
}

TEST(NewWindow, LoadsWebAddressesInTheSameTabOnTheMainLoop) {
  FakeApp f;
  f.open_tab_view("browser-tab-tab-1", "https://one.test/");
  f.open_tab_view(LABEL, "https://two.test/");
  // The other tab is made active first, so that the switch to TAB can be seen further down.
  set_active_tab_id(f.app(), "tab-1");

  handle_tab_new_window(f.app(), TAB, false, "mailto:someone@example.com");
  handle_tab_new_window(f.app(), TAB, false, "about:blank");
  // Neither address queued any work: they are turned away in the handler, before anything is
  // posted.
  EXPECT_EQ(f.shell().run_posted(), 0u);

  handle_tab_new_window(f.app(), TAB, false, "https://popup.test/page");
  EXPECT_TRUE(f.shell().webview(LABEL).loads.empty());  // nothing from inside the engine's signal
  EXPECT_EQ(f.shell().run_posted(), 1u);
  EXPECT_EQ(f.shell().webview(LABEL).loads, (std::vector<std::string>{"https://popup.test/page"}));
  // The posted work also brings the tab that asked to the front, hiding the one that was active.
  EXPECT_EQ(active_tab_id(f.app()), TAB);
  EXPECT_TRUE(f.shell().webview(LABEL).visible);
  EXPECT_FALSE(f.shell().webview("browser-tab-tab-1").visible);
  EXPECT_EQ(f.shell().webviews.size(), 3u);  // ui and the two tabs: no new window
}

}  // namespace
}  // namespace orvi
