// A page's notifications are shown only for a site the user allowed, named
// by the site's origin; a site not decided yet asks first, over the page.

#include <gtest/gtest.h>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/page_requests.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using test::FakeApp;

constexpr const char* TAB = "tab-4";
constexpr const char* LABEL = "browser-tab-tab-4";

using Shown = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Flattens the notifier's records into title and body pairs, so a test can compare the whole list
// at once. A body of nullopt means none was given.
Shown shown(FakeApp& f) {
  Shown out;
  for (const auto& n : f.notifier().shown) out.emplace_back(n.title, n.body);
  return out;
}

// Takes the same route as a message from the page itself. The query is appended as it stands, so
// the caller must encode it.
void notify(FakeApp& f, const std::string& query) {
  route_page_request(f.app(), TAB, LABEL, "redevazezir://notify?" + query);
}

// Writes the decision straight into the state, without a question. The text is not checked, which
// lets tests store values that the code does not recognise.
void decide(FakeApp& f, const std::string& origin, const std::string& decision) {
  (void)update_state(f.app(), [&](BrowserState& s) { s.site_permissions[origin]["notifications"] = decision; });
}

// Returns nullopt both for an unknown site and for a site without a decision on notifications, so
// "nothing stored" stays distinct from a stored "block".
std::optional<std::string> stored(FakeApp& f, const std::string& origin) {
  const auto state = load_state(f.app());
  const auto site = state.site_permissions.find(origin);
  if (site == state.site_permissions.end()) return std::nullopt;
  const auto decision = site->second.find("notifications");
  if (decision == site->second.end()) return std::nullopt;
  return decision->second;
}

TEST(PageNotifications, AnAllowedSitesNotificationIsNamedByItsOrigin) {
  // The notification's title is always the origin, and the page's own title and body become its
  // text, joined by a newline. An empty body adds no line, the last of a repeated key wins ("b"
  // and "y"), and a missing or empty title shows nothing.
  const std::vector<std::pair<std::string, Shown>> cases = {
      {"title=Hi+there%21", {{"https://example.com", "Hi there!"}}},
      {"title=Hi&body=", {{"https://example.com", "Hi"}}},
      {"title=Download+Complete&body=setup.exe", {{"https://example.com", "Download Complete\nsetup.exe"}}},
      {"title=a&title=b&body=x&body=y", {{"https://example.com", "b\ny"}}},
      {"body=only", {}},
      {"title=&body=x", {}},
  };
  for (const auto& [query, expected] : cases) {
    FakeApp f;
    f.open_tab_view(LABEL, "https://example.com/inbox");
    decide(f, "https://example.com", "allow");
    notify(f, query);
    EXPECT_EQ(shown(f), expected) << query;
    EXPECT_FALSE(f.shell().webview(LABEL).question.has_value()) << query;
  }
}

TEST(PageNotifications, FollowTheSitesDecision) {
  struct Case {
    std::string page;
    std::string origin;
    std::string decision;
    bool shown;
    bool asked;
  };
  const std::vector<Case> cases = {
      {"https://example.com/a", "https://example.com", "allow", true, false},
      {"https://example.com/a", "https://example.com", "granted", true, false},
      {"https://example.com/a", "https://example.com", "block", false, false},
      {"https://example.com:443/a", "https://example.com", "deny", false, false},
      {"https://example.com:8443/a", "https://example.com:8443", "block", false, false},
      // Another port, another site: not decided yet.
      {"https://example.com:8443/a", "https://example.com", "allow", false, true},
      {"https://example.com/a", "https://example.com", "ask", false, true},
      {"https://example.com/a", "https://example.com", "Allow", false, true},
      {"https://example.com/a", "https://other.com", "allow", false, true},
      // No site to decide for.
      {"about:blank", "about:blank", "allow", false, false},
  };
  for (const auto& c : cases) {
    FakeApp f;
    f.open_tab_view(LABEL, c.page);
    decide(f, c.origin, c.decision);
    notify(f, "title=Hi");
    const auto context = c.page + " " + c.origin + " " + c.decision;
    // When both flags are false, the site was refused or there is no site to ask for; the two are
    // never true together.
    EXPECT_EQ(f.notifier().shown.size(), c.shown ? 1u : 0u) << context;
    EXPECT_EQ(f.shell().webview(LABEL).question.has_value(), c.asked) << context;
  }
}

TEST(PageNotifications, TheFirstOfAnUndecidedSiteAsksAndTheAnswerIsStored) {
  for (const bool allowed : {true, false}) {
    FakeApp f;
    f.open_tab_view(LABEL, "https://example.com/a");
    notify(f, "title=First&body=one");
    // Those that come while the user is asked are not shown.
    notify(f, "title=Second");
    // This refers to the view's own question, which goes away once answered, so its text is read
    // before answer_question.
    const auto& question = f.shell().webview(LABEL).question;
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->message, "https://example.com wants to show notifications");
    EXPECT_EQ(question->accept, "Allow");
    EXPECT_EQ(question->refuse, "Block");
    EXPECT_TRUE(f.notifier().shown.empty());

    // The answer settles only the notification that raised the question. "Second" was dropped and
    // not queued, so allowing shows "First" alone.
    ASSERT_TRUE(f.shell().answer_question(LABEL, allowed));
    EXPECT_EQ(stored(f, "https://example.com"), allowed ? "allow" : "block");
    const Shown first = {{"https://example.com", "First\none"}};
    EXPECT_EQ(shown(f), allowed ? first : Shown{});
    // Decided: no more questions.
    notify(f, "title=Third");
    EXPECT_FALSE(f.shell().webview(LABEL).question.has_value());
    // When allowed, the two are "First" and "Third".
    EXPECT_EQ(f.notifier().shown.size(), allowed ? 2u : 0u);
  }
}

TEST(PageNotifications, APrivateTabsAnswerIsNotStored) {
  FakeApp f;
  f.open_tab_view(LABEL, "https://example.com/a");
  // The view must be marked private before the page sends anything, because the answer is handled
  // according to that mark.
  note_view_privacy(f.app(), LABEL, true);
  notify(f, "title=Hi");
  ASSERT_TRUE(f.shell().answer_question(LABEL, true));
  EXPECT_EQ(shown(f), (Shown{{"https://example.com", "Hi"}}));
  // The notification was shown, yet the site has no entry in the state, so the answer leaves no
  // trace of the visit there.
  EXPECT_EQ(stored(f, "https://example.com"), std::nullopt);
}

// As a private answer is not written to the state, it has to be remembered elsewhere for the page.
// This holds for a refusal too, or a page could go on asking until the user gives in.
TEST(PageNotifications, APrivateTabsPageAnsweredOnceIsNotAskedAgain) {
  for (const bool allowed : {true, false}) {
    FakeApp f;
    f.open_tab_view(LABEL, "https://example.com/a");
    note_view_privacy(f.app(), LABEL, true);
    notify(f, "title=First");
    ASSERT_TRUE(f.shell().answer_question(LABEL, allowed));
    // The same document, straight after the answer.
    notify(f, "title=Again");
    EXPECT_FALSE(f.shell().webview(LABEL).question.has_value()) << "asked again after " << allowed;
    EXPECT_EQ(f.notifier().shown.size(), allowed ? 2u : 0u) << allowed;
  }
}

}  // namespace
}  // namespace orvi
