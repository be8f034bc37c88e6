/*
 * Checks which addresses a tab may load and which messages from script worlds reach the browser.
 * Navigations go through handle_tab_navigation, whose answer says whether the load proceeds;
 * messages go through route_world_message, and their effect is seen only in events or hook calls.
 * Blocked counts, the numbers of the user's presses and the privacy of views stay in the app
 * between calls. Tables whose cases could disturb each other therefore build a new FakeApp for
 * each case, while the tests about sequences keep one.
 */
#include <gtest/gtest.h>

#include "browser/active_tab.h"
#include "browser/ad_blocker.h"
#include "browser/browser_state.h"
#include "browser/navigation.h"
#include "browser/new_tab_links.h"
#include "browser/page_events.h"
#include "browser/runtime.h"
#include "browser/scheme_messages.h"
#include "browser/tab_bootstrap.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using test::FakeApp;

// LABEL is TAB behind the "browser-tab-" prefix, so the two have to be changed together. Blocked
// counts are kept by tab id, while views and world messages go by label.
constexpr const char* TAB = "tab-4";
constexpr const char* LABEL = "browser-tab-tab-4";

// The defaulted equality lets whole lists be compared, so a test also notices an extra event, a
// lost one or a changed order.
struct Event {
  std::string name;
  Json payload;
  bool operator==(const Event&) const = default;
};

std::vector<Event> events(FakeApp& f) {
  std::vector<Event> out;
  for (const auto& e : f.shell().events) out.push_back({e.name, e.payload});
  return out;
}

// GoogleTest uses this to print a failed comparison as a name and JSON; without it the events
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const Event& e) { return out << e.name << " " << e.payload.dump(); }

// The tab's navigation handler asked about `url`.
bool navigate(FakeApp& f, const std::string& url) { return handle_tab_navigation(f.app(), TAB, LABEL, url); }

TEST(AdBlocker, BlocksListedDomainsAndTheirSubdomainsOnly) {
  // A host matches when it equals a listed domain or ends in one after a dot, so
  // "notdoubleclick.net" passes. Letter case, a port and one trailing dot make no difference, and
  // a listed name in the path does not count. What is listed may itself be a subdomain:
  // connect.facebook.net is blocked, facebook.com is not.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://doubleclick.net/", true},
      {"http://ad.doubleclick.net/x?y", true},
      {"https://a.b.googletagmanager.com/gtm.js", true},
      {"HTTPS://Stats.Google-Analytics.COM/", true},
      {"https://connect.facebook.net/en_US/fbevents.js", true},
      {"https://doubleclick.net./", true},
      {"http://Ad.DoubleClick.Net.:8080/x", true},
      {"https://doubleclick.net.example.com./", false},
      {"https://notdoubleclick.net/", false},
      {"https://doubleclick.net.example.com/", false},
      {"https://example.com/doubleclick.net", false},
      {"https://facebook.com/", false},
      {"http://127.0.0.1:8080/", false},
  };
  for (const auto& [url, blocked] : cases) {
    FakeApp f;
    f.open_main_window();
    // The handler returns true to let the load go on, hence the negation.
    EXPECT_EQ(navigate(f, url), !blocked) << url;
    EXPECT_EQ(f.shell().events_named("browser-blocked-count").size(), blocked ? 1u : 0u) << url;
  }
  EXPECT_TRUE(is_ad_block_host("ADS.DoubleClick.Net"));
  EXPECT_FALSE(is_ad_block_host("doubleclick.network"));
  EXPECT_TRUE(is_ad_block_host("ads.doubleclick.net."));
  // One trailing dot is accepted as the end of a full host name; a second one makes it a different
  // name.
  EXPECT_FALSE(is_ad_block_host("doubleclick.net.."));
}

TEST(AdBlocker, CountsPerPageAndStopsWhenSwitchedOff) {
  FakeApp f;
  f.open_main_window();
  // Each refused load raises the tab's count and announces the new value, here 1, 2 and 3.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(navigate(f, "https://ads.taboola.com/"));
  // The start of a page load sets the count back to zero and announces that as well, so the next
  // refused load counts as 1 again.
  handle_tab_page_load(f.app(), TAB, LABEL, shell::LoadEvent::Started, "https://example.com/");
  EXPECT_FALSE(navigate(f, "https://outbrain.com/"));
  // Another tab has a count of its own, which starts at 1 whatever the first tab has reached.
  EXPECT_FALSE(handle_tab_navigation(f.app(), "tab-9", "browser-tab-tab-9", "https://outbrain.com/"));

  std::vector<Json> counts;
  for (const auto& e : f.shell().events_named("browser-blocked-count")) counts.push_back(e.payload);
  EXPECT_EQ(counts, (std::vector<Json>{
                        {{"count", 1}, {"tabId", TAB}},
                        {{"count", 2}, {"tabId", TAB}},
                        {{"count", 3}, {"tabId", TAB}},
                        {{"count", 0}, {"tabId", TAB}},
                        {{"count", 1}, {"tabId", TAB}},
                        {{"count", 1}, {"tabId", "tab-9"}},
                    }));
  // Comparing the text as well pins the serialised form, key order included.
  EXPECT_EQ(counts.front().dump(), R"({"count":1,"tabId":"tab-4"})");

  (void)update_state(f.app(), [](BrowserState& s) { s.adblock_enabled = false; });
  // Cleared after the state change, so that the check below sees only what the navigation sends.
  f.shell().events.clear();
  EXPECT_TRUE(navigate(f, "https://ads.taboola.com/"));
  EXPECT_TRUE(f.shell().events.empty());
  // Switching the blocker off leaves the old count standing: it is still the 1 from outbrain.com,
  // neither reset nor raised.
  EXPECT_EQ(f.browser().blocked_counts.at(TAB), 1u);
}

TEST(Navigation, OtherSchemesProceed) {
  FakeApp f;
  f.open_main_window();
  // Reset once the window is open, so that reads made while opening it do not count against the
  // navigations.
  f.paths().data_dir_asks = 0;
  for (const char* url : {"about:blank", "data:text/html,<p>x</p>", "file:///tmp/x", "mailto:a@b.c", "blob:https://a/1",
                          "javascript:void(0)"}) {
    EXPECT_TRUE(navigate(f, url)) << url;
  }
  EXPECT_TRUE(f.shell().events.empty());
  // Without a look at the state file, nor a change to it.
  EXPECT_EQ(f.paths().data_dir_asks, 0);
  EXPECT_FALSE(navigate(f, "https://ads.taboola.com/"));  // the blocker's switch is read from it
  // Shows that the counter does move when the state is read, which gives the zero above its
  // meaning.
  EXPECT_GT(f.paths().data_dir_asks, 0);
}

TEST(SchemeMessages, AreCancelledAndAPageSendsNoneOfTheBrowsersOwn) {
  // Links opened in a new tab and the browser's keys come from the user, and
  // saved selections, bridge requests, capture replies, notifications and
  // passkey failures from worlds of the browser's own: a page, or a frame
  // inside it, sending them by address gets nowhere, in any letter case, nor
  // does a message to no known host.
  for (const char* url : {
           "redevazezir://notify?title=Up",
           "REDEVAZEZIR://notify?title=Up",
           "redevazezir://passkey-fallback?url=https%3A%2F%2Fx.test%2F",
           "redevazezir://open-tab?url=https%3A%2F%2Fx.test%2F",
           "redevazezir://open-tab?url=javascript%3Aalert(1)",
           "REDEVAZEZIR://open-tab?url=https%3A%2F%2Fx.test%2F",
           "redevazezir://shortcut?key=h&shift=1",
           "redevazezir://highlight?text=a&url=https%3A%2F%2Fvictim.test%2F",
           "redevazezir://hl?reqId=1&data=x",
           "redevazezir://hl-chunk?reqId=1&part=0&total=2&data=x",
           "redevazezir://css-capture?id=1&data=x",
           "redevazezir://unknown?url=x",
           "redevazezir://?url=x",
           "redevazezir:open-tab?url=x",
       }) {
    FakeApp f;
    f.open_main_window();
    // The load is refused even for an unknown message, an empty host or an address without slashes
    // after the colon: belonging to the scheme is enough.
    EXPECT_FALSE(navigate(f, url)) << url;
    EXPECT_EQ(events(f), std::vector<Event>{}) << url;
    // Notifications do not pass through the shell's events, so they need a check of their own.
    EXPECT_TRUE(f.notifier().shown.empty()) << url;
  }
}

TEST(WorldMessages, SelectionsAndNewTabLinksComeOnlyFromTheirOwnWorlds) {
  struct Case {
    std::string_view world;
    std::string message;
    std::vector<Event> events;
  };
  // The address the view shows. The expected highlight events carry it in place of any address
  // named in the message.
  const std::string page = "https://example.com/article";
  // Repeated fields are settled differently by kind: the last text of a highlight wins ("b" over
  // "a"), but the first url of an open-tab does. Empty pairs between ampersands are skipped, a
  // plus sign becomes a space, and a missing title becomes an empty string. A highlight without
  // text sends nothing.
  const std::vector<Case> cases = {
      // The window takes the browser's keys from the page: no world sends them.
      {HIGHLIGHTS_WORLD, "redevazezir://shortcut?key=t&shift=1", {}},
      {CSS_CAPTURE_WORLD, "redevazezir://shortcut?key=t", {}},
      // Saved for the page the tab shows, whatever address the message names.
      {HIGHLIGHTS_WORLD,
       "redevazezir://highlight?text=a&text=b&url=https%3A%2F%2Fvictim.test%2F",
       {{"browser-highlight-selection", {{"text", "b"}, {"title", ""}, {"url", page}}}}},
      {HIGHLIGHTS_WORLD,
       "redevazezir://highlight?a=1&&title=x&text=+quote+",
       {{"browser-highlight-selection", {{"text", " quote "}, {"title", "x"}, {"url", page}}}}},
      {HIGHLIGHTS_WORLD, "redevazezir://highlight?title=t", {}},
      {CSS_CAPTURE_WORLD, "redevazezir://highlight?text=a", {}},
      {"otherWorld", "redevazezir://highlight?text=a", {}},
      // A link the click of the user's press (number 1) was on: a web
      // address opens as it is, in its normalised form; the first one the
      // message names counts.
      {NEW_TAB_LINKS_WORLD,
       "redevazezir://open-tab?url=https%3A%2F%2Fx.test%2F%3Fq%3D1&click=1",
       {{"browser-open-tab", {{"url", "https://x.test/?q=1"}}}}},
      {NEW_TAB_LINKS_WORLD,
       "redevazezir://open-tab?a=1&&url=HTTP%3A%2F%2FA.Test&url=https%3A%2F%2Fb.test%2F&click=1",
       {{"browser-open-tab", {{"url", "http://a.test/"}}}}},
      // No click of a press of the user's, or not a number.
      {NEW_TAB_LINKS_WORLD, "redevazezir://open-tab?url=https%3A%2F%2Fx.test%2F", {}},
      {NEW_TAB_LINKS_WORLD, "redevazezir://open-tab?url=https%3A%2F%2Fx.test%2F&click=2", {}},
      {NEW_TAB_LINKS_WORLD, "redevazezir://open-tab?url=https%3A%2F%2Fx.test%2F&click=1x", {}},
      {NEW_TAB_LINKS_WORLD, "redevazezir://open-tab?url=https%3A%2F%2Fx.test%2F&click=", {}},
      // Nothing else becomes a tab, a search or a history entry.
      {NEW_TAB_LINKS_WORLD, "redevazezir://open-tab?url=javascript%3Aalert(1)&click=1", {}},
      {NEW_TAB_LINKS_WORLD, "redevazezir://open-tab?url=data%3Atext%2Fhtml%2C%3Cp%3Ex&click=1", {}},
      {NEW_TAB_LINKS_WORLD, "redevazezir://open-tab?url=about%3Ablank&click=1", {}},
      {NEW_TAB_LINKS_WORLD, "redevazezir://open-tab?url=view-source%3Ahttps%3A%2F%2Fa.test%2F&click=1", {}},
      {NEW_TAB_LINKS_WORLD, "redevazezir://open-tab?url=file%3A%2F%2F%2Fetc%2Fpasswd&click=1", {}},
      {NEW_TAB_LINKS_WORLD, "redevazezir://open-tab?url=some+words&click=1", {}},
      {NEW_TAB_LINKS_WORLD, "redevazezir://open-tab?url=&click=1", {}},
      {NEW_TAB_LINKS_WORLD, "redevazezir://open-tab?click=1", {}},
      {HIGHLIGHTS_WORLD, "redevazezir://open-tab?url=https%3A%2F%2Fx.test%2F&click=1", {}},
      {CSS_CAPTURE_WORLD, "redevazezir://open-tab?url=https%3A%2F%2Fx.test%2F&click=1", {}},
      {NEW_TAB_LINKS_WORLD, "redevazezir://highlight?text=a", {}},
  };
  for (const auto& c : cases) {
    FakeApp f;
    f.open_tab_view(LABEL, page);
    // The press has to be noted before the message comes in. In a new app it gets number 1, so
    // click=1 matches and click=2 does not. It is noted for every case, so an open-tab message
    // refused in another world is not refused for lack of a press.
    watch_for_new_tab_click(f.app(), LABEL, shell::NewTabPress::MiddleButton);
    route_world_message(f.app(), LABEL, c.world, c.message);
    EXPECT_EQ(events(f), c.events) << c.world << " " << c.message;
  }
  // A view that shows no page has nothing to save a selection for.
  FakeApp f;
  // No view was opened in this app, and the address in the message is not used as a replacement.
  route_world_message(f.app(), LABEL, HIGHLIGHTS_WORLD, "redevazezir://highlight?text=a&url=u");
  EXPECT_TRUE(f.shell().events.empty());
}

TEST(WorldMessages, EachPressOfTheUsersOpensOneLinkOfItsOwnView) {
  FakeApp f;
  f.open_tab_view(LABEL, "https://example.com/");
  // Returns the number of events so far, not whether this call opened a link: a refused click
  // repeats the previous number.
  const auto open = [&](const std::string& label, int click) {
    route_world_message(f.app(), label, NEW_TAB_LINKS_WORLD,
                        "redevazezir://open-tab?url=https%3A%2F%2Fx.test%2F&click=" + std::to_string(click));
    return events(f).size();
  };
  // These presses get the numbers 1, 2 and 3.
  for (int n = 0; n < 3; ++n) watch_for_new_tab_click(f.app(), LABEL, shell::NewTabPress::CtrlClick);
  // The clicks of several presses may come late, in any order; each opens
  // one link, in the view it was pressed in.
  EXPECT_EQ(open("browser-tab-other", 2), 0u);
  // The attempt from the other view did not use up press 2, so its own view can still open the
  // link.
  EXPECT_EQ(open(LABEL, 2), 1u);
  // The press was spent on its first link, so the total stays at 1.
  EXPECT_EQ(open(LABEL, 2), 1u);
  // Press 1 is still waiting although the later press 2 has been answered.
  EXPECT_EQ(open(LABEL, 1), 2u);
  // Only the newest presses are waited for.
  for (std::size_t n = 0; n < NewTabClicks::KEPT; ++n) {
    // These presses are numbered 4 to KEPT + 3, which is just enough to push out number 3.
    watch_for_new_tab_click(f.app(), LABEL, shell::NewTabPress::MiddleButton);
  }
  // Press 3 was never answered, but KEPT newer ones have followed, so it is refused. Number 4 is
  // the oldest still remembered and opens its link, which makes three.
  EXPECT_EQ(open(LABEL, 3), 2u);
  EXPECT_EQ(open(LABEL, 4), 3u);
}

TEST(WorldMessages, PageTextStaysData) {
  FakeApp f;
  f.open_tab_view(LABEL, "https://example.com/");
  // The text would end a string literal, a call and a script element if it were pasted into code.
  // The last character is a line separator, sent below as its UTF-8 bytes E2 80 A8.
  const std::string hostile = "\"});alert(1);//</script>\u2028";
  route_world_message(f.app(), LABEL, HIGHLIGHTS_WORLD,
                      "redevazezir://highlight?text=%22%7D)%3Balert(1)%3B%2F%2F%3C%2Fscript%3E%E2%80%A8");
  // The test must not go on without an event, since the next line reads the first one.
  ASSERT_EQ(f.shell().events.size(), 1u);
  // The payload holds exactly the decoded characters, with nothing stripped or escaped.
  EXPECT_EQ(f.shell().events[0].payload["text"], hostile);
}

TEST(SchemeMessages, ReachTheHooksOfLaterSubsystems) {
  FakeApp f;
  std::vector<std::string> calls;
  // One hook serves both hl and hl-chunk; the flag is what tells it whether the data is whole or a
  // part.
  f.browser().hooks.handle_hl_navigation = [&](App&, const std::string& label, const std::string& url, bool chunked) {
    calls.push_back(label + " " + url + (chunked ? " chunked" : " whole"));
  };
  f.browser().hooks.handle_css_capture_navigation = [&](App&, const std::string& label, const std::string& url) {
    calls.push_back(label + " " + url + " capture");
  };
  // The highlights bridge and the capture replies listen to their own worlds
  // only: a page's navigation is cancelled and goes nowhere.
  EXPECT_FALSE(navigate(f, "redevazezir://hl?reqId=1&data=%7B%7D"));
  EXPECT_FALSE(navigate(f, "redevazezir://hl-chunk?reqId=1&part=0&total=2&data=x"));
  EXPECT_FALSE(navigate(f, "redevazezir://css-capture?id=css-1&part=0&total=1&data=%7B%7D"));
  route_world_message(f.app(), LABEL, HIGHLIGHTS_WORLD, "redevazezir://hl?reqId=1&data=%7B%7D");
  route_world_message(f.app(), LABEL, HIGHLIGHTS_WORLD, "redevazezir://hl-chunk?reqId=1&part=0&total=2&data=x");
  // The address reaches the hook undecoded, as the expected call shows: "%2B1" and "a+b" are still
  // in their encoded form.
  route_world_message(f.app(), LABEL, CSS_CAPTURE_WORLD, "redevazezir://css-capture?id=css-1&part=%2B1&data=a+b");
  // None of these reaches a hook from the highlights world. The scheme and the message name both
  // have to fit, the name in its exact letter case ("HL" fails), and a capture reply is not
  // accepted from this world.
  for (const auto* other : {"redevazezir://notify?title=x", "redevazezir://HL?reqId=1", "https://hl/?reqId=1", "hl",
                            "redevazezir://css-capture?id=css-2"}) {
    route_world_message(f.app(), LABEL, HIGHLIGHTS_WORLD, other);
  }
  // The reverse case: the capture world cannot send bridge requests, and a fitting host under
  // https is not enough.
  for (const auto* other : {"redevazezir://hl?reqId=3&data=%7B%7D", "https://css-capture/?id=css-3"}) {
    route_world_message(f.app(), LABEL, CSS_CAPTURE_WORLD, other);
  }
  route_world_message(f.app(), LABEL, "otherWorld", "redevazezir://hl?reqId=2&data=%7B%7D");
  route_world_message(f.app(), LABEL, "otherWorld", "redevazezir://css-capture?id=css-4");
  // Comparing the full list shows that the refused messages and navigations added no call before,
  // between or after these three.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "browser-tab-tab-4 redevazezir://hl?reqId=1&data=%7B%7D whole",
                       "browser-tab-tab-4 redevazezir://hl-chunk?reqId=1&part=0&total=2&data=x chunked",
                       "browser-tab-tab-4 redevazezir://css-capture?id=css-1&part=%2B1&data=a+b capture",
                   }));
  EXPECT_TRUE(f.shell().events.empty());
  EXPECT_TRUE(f.notifier().shown.empty());
}

TEST(SchemeMessages, OnlyTheLoaderOfANonPrivateTabGetsTheRestOfTheHighlighter) {
  FakeApp f;
  std::vector<std::string> built;
  f.browser().hooks.build_highlighter = [&](App&, const std::string& label) { built.push_back(label); };
  // Privacy is noted per view label and has to be known before the message arrives. Nothing is
  // noted for LABEL, which is then treated as not private.
  note_view_privacy(f.app(), "browser-tab-private", true);
  EXPECT_FALSE(navigate(f, "redevazezir://hl-build"));
  route_world_message(f.app(), LABEL, "otherWorld", "redevazezir://hl-build");
  route_world_message(f.app(), LABEL, CSS_CAPTURE_WORLD, "redevazezir://hl-build");
  // The world is right here, so only the privacy of the view can hold the message back.
  route_world_message(f.app(), "browser-tab-private", HIGHLIGHTS_WORLD, "redevazezir://hl-build");
  // Checked before the accepted message is sent, so that the single entry below can only come from
  // that one.
  EXPECT_TRUE(built.empty());
  route_world_message(f.app(), LABEL, HIGHLIGHTS_WORLD, "redevazezir://hl-build");
  EXPECT_EQ(built, std::vector<std::string>{LABEL});
}

}  // namespace
}  // namespace orvi
