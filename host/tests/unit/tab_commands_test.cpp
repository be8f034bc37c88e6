#include <gtest/gtest.h>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/page_scripts.h"
#include "browser/runtime.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using shell::Rect;
using test::FakeApp;

const Rect CONTENT{0, 84, 1100, 636};

// What one active-tab command asks of the active tab's web view.
struct ActiveTabCase {
  std::string command;
  Json args;
  std::string script;  // evaluated in the page, or empty
  Json answer = nullptr;
};

std::vector<ActiveTabCase> active_tab_cases() {
  return {
      {"browser_back", Json::object(), "window.history.back()"},
      {"browser_forward", Json::object(), "window.history.forward()"},
      {"browser_stop", Json::object(), "window.stop()"},
      {"browser_find",
       {{"query", "needle"}, {"backward", true}},
       R"(window.find("needle", false, true, true, false, true, false);)"},
      {"browser_toggle_reader", Json::object(), reader_view_script()},
      {"browser_pip", Json::object(), picture_in_picture_script()},
      {"browser_reload", Json::object(), ""},
      {"browser_print", Json::object(), ""},
      {"browser_devtools", Json::object(), ""},
      {"focus_page", Json::object(), ""},
      {"browser_zoom", {{"factor", 3}}, "", 2.5},
      {"browser_zoom", {{"factor", 0.1}}, "", 0.5},
      {"browser_zoom", {{"factor", 1.25}}, "", 1.25},
      {"set_browser_visible", {{"visible", false}}, ""},
  };
}

TEST(ActiveTabCommands, ActOnTheActiveTabsWebViewOnly) {
  for (const auto& c : active_tab_cases()) {
    FakeApp f;
    f.open_tab_view("browser-tab-tab-1", "https://a.test/");
    f.open_tab_view("browser-tab-tab-2", "https://b.test/");
    set_active_tab_id(f.app(), "tab-2");

    auto r = f.invoke(c.command, c.args);
    ASSERT_TRUE(r.ok()) << c.command << ": " << r.error();
    EXPECT_EQ(*r, c.answer) << c.command;

    const auto& active = f.shell().webview("browser-tab-tab-2");
    const auto& other = f.shell().webview("browser-tab-tab-1");
    EXPECT_EQ(active.scripts, c.script.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.script})
        << c.command;
    EXPECT_TRUE(other.scripts.empty()) << c.command;
    EXPECT_EQ(active.reloads, c.command == "browser_reload" ? 1 : 0);
    EXPECT_EQ(active.prints, c.command == "browser_print" ? 1 : 0);
    EXPECT_EQ(active.inspector_toggles, c.command == "browser_devtools" ? 1 : 0);
    EXPECT_EQ(f.shell().focused, c.command == "focus_page" ? "browser-tab-tab-2" : "") << c.command;
    EXPECT_EQ(active.zoom, c.command == "browser_zoom" ? c.answer.get<double>() : 1.0);
    EXPECT_EQ(active.visible, c.command != "set_browser_visible") << c.command;
    EXPECT_TRUE(other.visible && other.zoom == 1.0 && other.reloads == 0 && other.prints == 0) << c.command;
  }
}

TEST(ActiveTabCommands, WithoutAnActiveTabWebViewDoNothingAndAnswerNull) {
  for (const auto& c : active_tab_cases()) {
    FakeApp f;
    // The active tab was closed: its id still names it.
    f.open_tab_view("browser-tab-tab-1", "https://a.test/");
    set_active_tab_id(f.app(), "tab-1");
    ASSERT_TRUE(f.invoke("close_tab", {{"tabId", "tab-1"}}).ok());
    f.open_tab_view("browser-tab-tab-2", "https://b.test/");

    auto r = f.invoke(c.command, c.args);
    ASSERT_TRUE(r.ok()) << c.command << ": " << r.error();
    EXPECT_EQ(*r, c.answer) << c.command;
    EXPECT_EQ(active_tab_id(f.app()), "tab-1");
    const auto& other = f.shell().webview("browser-tab-tab-2");
    EXPECT_TRUE(other.scripts.empty() && other.visible && other.zoom == 1.0 && other.reloads == 0) << c.command;
  }
  FakeApp f;
  f.open_main_window();
  EXPECT_EQ(f.invoke("set_browser_visible", {{"visible", true}}).value(), Json());
}

TEST(ActiveTabCommands, ARefusedRequestIsTheCommandsFailureButTheInspectorsIsNot) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"browser_back", "evaluate_script"}, {"browser_find", "evaluate_script"}, {"browser_reload", "reload"},
      {"browser_zoom", "set_zoom"},        {"browser_print", "print"},          {"set_browser_visible", "set_visible"},
  };
  for (const auto& [command, operation] : cases) {
    FakeApp f;
    f.open_tab_view("browser-tab-tab-1", "https://a.test/");
    f.shell().failures[operation] = "the web view is gone";
    Json args = Json::object();
    if (command == "browser_find") args = {{"query", "x"}, {"backward", false}};
    if (command == "browser_zoom") args = {{"factor", 1}};
    if (command == "set_browser_visible") args = {{"visible", true}};
    auto r = f.invoke(command, args);
    ASSERT_FALSE(r.ok()) << command;
    EXPECT_EQ(r.error(), "the web view is gone") << command;
  }
  FakeApp f;
  f.open_tab_view("browser-tab-tab-1", "https://a.test/");
  f.shell().failures["toggle_inspector"] = "no inspector";
  EXPECT_EQ(f.invoke("browser_devtools").value(), Json());
}

TEST(ActiveTabCommands, ArgumentsAreCheckedBeforeAnythingHappens) {
  const std::vector<std::pair<std::pair<std::string, Json>, std::string>> cases = {
      {{"browser_zoom", Json::object()},
       "invalid args `factor` for command `browser_zoom`: command browser_zoom missing required key factor"},
      {{"browser_zoom", {{"factor", "2"}}},
       "invalid args `factor` for command `browser_zoom`: invalid type: string \"2\", expected f64"},
      {{"browser_find", {{"query", "x"}}},
       "invalid args `backward` for command `browser_find`: command browser_find missing required key backward"},
      {{"switch_tab", {{"tabId", "tab-2"}}},
       "invalid args `showContent` for command `switch_tab`: command switch_tab missing required key showContent"},
      {{"close_tab", Json::object()},
       "invalid args `tabId` for command `close_tab`: command close_tab missing required key tabId"},
      {{"browser_set_tab_muted", {{"tabId", "tab-2"}, {"muted", nullptr}}},
       "invalid args `muted` for command `browser_set_tab_muted`: invalid type: null, expected a boolean"},
  };
  for (const auto& [call, text] : cases) {
    FakeApp f;
    f.open_tab_view("browser-tab-tab-1", "https://a.test/");
    f.open_tab_view("browser-tab-tab-2", "https://b.test/");
    auto r = f.invoke(call.first, call.second);
    ASSERT_FALSE(r.ok()) << call.first;
    EXPECT_EQ(r.error(), text);
    EXPECT_EQ(active_tab_id(f.app()), "tab-1");
    EXPECT_EQ(f.shell().webviews.size(), 3u);
    EXPECT_EQ(f.shell().webview("browser-tab-tab-1").zoom, 1.0);
    EXPECT_TRUE(f.shell().webview("browser-tab-tab-1").scripts.empty());
  }
}

// The query of a find script, read back from the script as the page's parser
// would read the literal.
Json find_query_in(const std::string& script) {
  const std::string prefix = "window.find(";
  const std::string suffix = ", false, false, true, false, true, false);";
  EXPECT_TRUE(script.starts_with(prefix) && script.ends_with(suffix)) << script;
  return Json::parse(script.substr(prefix.size(), script.size() - prefix.size() - suffix.size()));
}

TEST(PageScripts, AFindQueryReachesThePageAsOneStringLiteralWhateverItHolds) {
  const std::vector<std::string> queries = {
      "say \"hi\"",
      "back\\slash\\",
      "line\nbreak",
      "sep\u2028ara\u2029tors",
      "</script><script>alert(1)",
      "'); alert(1)",
      "tab\tand\x01",
      "caf\u00e9 \U0001F600",
      "",
  };
  for (const auto& query : queries) {
    const std::string script = find_script(query, false);
    EXPECT_EQ(find_query_in(script), Json(query)) << script;
    // Line separators end a string literal in older parsers: never raw.
    EXPECT_EQ(script.find("\u2028"), std::string::npos);
    EXPECT_EQ(script.find("\u2029"), std::string::npos);
    EXPECT_EQ(script.find('\n'), std::string::npos);
  }
  EXPECT_EQ(find_script("a", true), R"(window.find("a", false, true, true, false, true, false);)");
}

TEST(TabCommands, MuteActsOnTheNamedTabEvenInTheBackground) {
  FakeApp f;
  f.open_tab_view("browser-tab-tab-1", "https://a.test/");
  f.open_tab_view("browser-tab-tab-2", "https://b.test/");
  set_active_tab_id(f.app(), "tab-2");
  ASSERT_EQ(f.invoke("browser_set_tab_muted", {{"tabId", "tab-1"}, {"muted", true}}).value(), Json());
  ASSERT_EQ(f.invoke("browser_set_tab_muted", {{"tabId", "tab-1"}, {"muted", false}}).value(), Json());
  EXPECT_EQ(
      f.shell().webview("browser-tab-tab-1").scripts,
      (std::vector<std::string>{"document.querySelectorAll('audio, video').forEach(el => { el.muted = true; });",
                                "document.querySelectorAll('audio, video').forEach(el => { el.muted = false; });"}));
  EXPECT_TRUE(f.shell().webview("browser-tab-tab-2").scripts.empty());
  EXPECT_EQ(f.invoke("browser_set_tab_muted", {{"tabId", "tab-9"}, {"muted", true}}).value(), Json());
}

TEST(TabCommands, SwitchTabShowsOnlyTheChosenTabAndLaysItOut) {
  FakeApp f;
  f.open_main_window();
  f.open_tab_view("browser-tab-tab-1", "https://a.test/");
  f.open_tab_view("browser-tab-tab-2", "https://b.test/");

  ASSERT_EQ(f.invoke("switch_tab", {{"tabId", "tab-2"}, {"showContent", true}}).value(), Json());
  EXPECT_EQ(active_tab_id(f.app()), "tab-2");
  EXPECT_FALSE(f.shell().webview("browser-tab-tab-1").visible);
  EXPECT_TRUE(f.shell().webview("browser-tab-tab-2").visible);
  EXPECT_EQ(f.shell().webview("browser-tab-tab-2").bounds, CONTENT);

  // The new-tab page: the chrome's own content shows.
  ASSERT_EQ(f.invoke("switch_tab", {{"tabId", "tab-1"}, {"showContent", false}}).value(), Json());
  EXPECT_EQ(active_tab_id(f.app()), "tab-1");
  EXPECT_FALSE(f.shell().webview("browser-tab-tab-1").visible);
  EXPECT_FALSE(f.shell().webview("browser-tab-tab-2").visible);

  // Any id is taken, with or without a web view.
  ASSERT_EQ(f.invoke("switch_tab", {{"tabId", "tab-77"}, {"showContent", true}}).value(), Json());
  EXPECT_EQ(active_tab_id(f.app()), "tab-77");

  f.shell().failures["set_visible"] = "cannot show";
  auto refused = f.invoke("switch_tab", {{"tabId", "tab-2"}, {"showContent", true}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "cannot show");
}

TEST(TabCommands, SetBrowserVisibleShowsAndLaysOutTheActiveTab) {
  FakeApp f;
  f.open_main_window();
  f.open_tab_view("browser-tab-tab-1", "https://a.test/");
  ASSERT_TRUE(f.invoke("set_browser_visible", {{"visible", false}}).ok());
  EXPECT_FALSE(f.shell().webview("browser-tab-tab-1").visible);
  ASSERT_TRUE(f.invoke("set_browser_visible", {{"visible", true}}).ok());
  EXPECT_TRUE(f.shell().webview("browser-tab-tab-1").visible);
  EXPECT_EQ(f.shell().webview("browser-tab-tab-1").bounds, CONTENT);
}

TEST(TabCommands, CloseTabForgetsItsBlockedCountAndClosesItsViewOnly) {
  FakeApp f;
  f.open_tab_view("browser-tab-tab-1", "https://a.test/");
  f.open_tab_view("browser-tab-tab-2", "https://b.test/");
  f.browser().blocked_counts = {{"tab-1", 3}, {"tab-2", 5}, {"tab-9", 1}};

  ASSERT_EQ(f.invoke("close_tab", {{"tabId", "tab-1"}}).value(), Json());
  EXPECT_FALSE(f.shell().has_webview("browser-tab-tab-1"));
  EXPECT_TRUE(f.shell().has_webview("browser-tab-tab-2"));
  EXPECT_EQ(f.browser().blocked_counts, (std::map<std::string, std::uint64_t>{{"tab-2", 5}, {"tab-9", 1}}));
  EXPECT_EQ(active_tab_id(f.app()), "tab-1");
  // A tab without a web view only loses its count.
  ASSERT_EQ(f.invoke("close_tab", {{"tabId", "tab-9"}}).value(), Json());
  EXPECT_EQ(f.browser().blocked_counts, (std::map<std::string, std::uint64_t>{{"tab-2", 5}}));
}

TEST(TabCommands, HomeHidesTheTabsResetsTheTitleAndForgetsTheLastAddress) {
  FakeApp f;
  f.open_main_window();
  f.open_tab_view("browser-tab-tab-1", "https://a.test/");
  (void)f.shell().set_title("main", "Orvi Browser \u2014 A");
  (void)update_state(f.app(), [](BrowserState& s) {
    s.last_url = "https://a.test/";
    s.history = {"https://a.test/"};
  });

  ASSERT_EQ(f.invoke("browser_home").value(), Json());
  EXPECT_FALSE(f.shell().webview("browser-tab-tab-1").visible);
  EXPECT_EQ(f.shell().windows.at("main").title, "Orvi Browser");
  const auto state = load_state(f.app());
  EXPECT_EQ(state.last_url, std::nullopt);
  EXPECT_EQ(state.history, std::vector<std::string>{"https://a.test/"});
  EXPECT_EQ(active_tab_id(f.app()), "tab-1");
}

TEST(TabCommands, OpenCurrentExternalHandsOnlyWebAddressesToTheSystemBrowser) {
  struct Case {
    std::optional<std::string> page;  // none: no web view for the active tab
    std::optional<std::string> opener_failure;
    std::optional<std::string> failure;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, "No active page to open"},
      {"about:blank", std::nullopt, "Only http/https URLs can be opened externally"},
      {"file:///etc/hosts", std::nullopt, "Only http/https URLs can be opened externally"},
      {"redevazezir://shortcut?key=t", std::nullopt, "Only http/https URLs can be opened externally"},
      {"https://a.test/page?q=1", "no browser installed", "Failed to open browser: no browser installed"},
      {"https://a.test/page?q=1", std::nullopt, std::nullopt},
      {"http://b.test:8080/", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    FakeApp f;
    f.open_main_window();
    if (c.page) f.open_tab_view("browser-tab-tab-1", *c.page);
    f.opener().fail_with = c.opener_failure;
    auto r = f.invoke("open_current_external");
    if (c.failure) {
      ASSERT_FALSE(r.ok()) << c.page.value_or("none");
      EXPECT_EQ(r.error(), *c.failure);
      EXPECT_TRUE(f.opener().opened_urls.empty());
    } else {
      ASSERT_TRUE(r.ok()) << r.error();
      EXPECT_EQ(f.opener().opened_urls, std::vector<std::string>{*c.page});
    }
  }
}

TEST(TabCommands, FocusToolbarFocusesTheChromeWhenItExists) {
  FakeApp f;
  EXPECT_EQ(f.invoke("focus_toolbar").value(), Json());
  EXPECT_EQ(f.shell().focused, "");
  f.open_main_window();
  f.open_tab_view("browser-tab-tab-1", "https://a.test/");
  EXPECT_EQ(f.invoke("focus_toolbar").value(), Json());
  EXPECT_EQ(f.shell().focused, "ui");
  f.shell().failures["focus"] = "not focusable";
  EXPECT_EQ(f.invoke("focus_toolbar").error(), "not focusable");
}

TEST(TabCommands, FocusPageFocusesTheActiveTabsViewWhenItHasOne) {
  FakeApp f;
  f.open_main_window();
  f.open_tab_view("browser-tab-tab-1", "https://a.test/");
  f.open_tab_view("browser-tab-tab-2", "https://b.test/");
  set_active_tab_id(f.app(), "tab-2");
  EXPECT_EQ(f.invoke("focus_page").value(), Json());
  EXPECT_EQ(f.shell().focused, "browser-tab-tab-2");

  // A tab on the new-tab page has no view to give the keyboard to.
  set_active_tab_id(f.app(), "tab-3");
  f.shell().focused.clear();
  EXPECT_EQ(f.invoke("focus_page").value(), Json());
  EXPECT_EQ(f.shell().focused, "");

  set_active_tab_id(f.app(), "tab-1");
  f.shell().failures["focus"] = "not focusable";
  EXPECT_EQ(f.invoke("focus_page").error(), "not focusable");
}

}  // namespace
}  // namespace orvi
