// A page's report of a failed passkey request: any script of the top-level
// document can send it, so it leads to the cloud sign-in only on the
// service's own pages and to another program only with the user's leave,
// once a document, and only for the tab the user is looking at.

#include <gtest/gtest.h>

#include "browser/active_tab.h"
#include "browser/page_requests.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using test::FakeApp;

constexpr const char* TAB = "tab-2";
constexpr const char* LABEL = "browser-tab-tab-2";
constexpr const char* FALLBACK = "redevazezir://passkey-fallback?url=https%3A%2F%2Fcloud.test%2F";

struct Outcome {
  std::vector<std::string> sign_ins;  // the addresses of the events
  std::optional<std::string> question;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "sign-ins:";
  for (const auto& url : o.sign_ins) out << " " << url;
  return out << "; question: " << o.question.value_or("none");
}

Outcome outcome(FakeApp& f) {
  Outcome o;
  for (const auto& e : f.shell().events_named("passkey-fallback")) {
    EXPECT_EQ(e.payload["tabId"], TAB);
    o.sign_ins.push_back(e.payload["url"].get<std::string>());
  }
  if (const auto& q = f.shell().webview(LABEL).question) o.question = q->message;
  return o;
}

TEST(PasskeyFallback, LeadsToTheSignInOnTheServicesPagesAndElsewhereToAQuestion) {
  struct Case {
    std::string page;
    std::string cloud;
    bool active = true;
    bool shown = true;
    Outcome expected;
  };
  const std::string asks = " could not sign you in with a passkey here. Open the page in your default browser?";
  const std::vector<Case> cases = {
      // Whatever address the message names, the tab's own page is meant.
      {"https://a.test/login?next=%2Fhome", "https://cloud.test", true, true, {{}, "https://a.test" + asks}},
      {"https://cloud.test/account?x=1", "https://cloud.test", true, true, {{"https://cloud.test/account?x=1"}, {}}},
      {"https://sub.cloud.test/", "https://cloud.test", true, true, {{}, "https://sub.cloud.test" + asks}},
      // A service on one port of a machine is not its other ports.
      {"http://127.0.0.1:4567/", "http://127.0.0.1:4567", true, true, {{"http://127.0.0.1:4567/"}, {}}},
      {"http://127.0.0.1:8000/", "http://127.0.0.1:4567", true, true, {{}, "http://127.0.0.1:8000" + asks}},
      // Nobody looks at a tab in the background or a hidden page.
      {"https://cloud.test/", "https://cloud.test", false, true, {}},
      {"https://a.test/", "https://cloud.test", false, true, {}},
      {"https://a.test/", "https://cloud.test", true, false, {}},
      // No page of the web: nothing to open elsewhere.
      {"about:blank", "https://cloud.test", true, true, {}},
      {"file:///home/a.html", "https://cloud.test", true, true, {}},
  };
  for (const auto& c : cases) {
    FakeApp f;
    f.app().cloud_base_url = c.cloud;
    f.open_tab_view(LABEL, c.page);
    f.open_tab_view("browser-tab-tab-1", "https://other.test/");
    set_active_tab_id(f.app(), c.active ? TAB : "tab-1");
    ASSERT_TRUE(f.shell().set_visible(LABEL, c.shown).ok());
    route_page_request(f.app(), TAB, LABEL, FALLBACK);
    EXPECT_EQ(outcome(f), c.expected) << c.page << " " << c.cloud;
    EXPECT_TRUE(f.opener().opened_urls.empty()) << c.page;
  }
}

TEST(PasskeyFallback, AsksOnceADocumentAndOpensThePageElsewhereOnlyWhenTheUserSaysSo) {
  for (const bool open : {true, false}) {
    FakeApp f;
    f.app().cloud_base_url = "https://cloud.test";
    const std::string page = "https://a.test/sign-in?token=t";
    f.open_tab_view(LABEL, page);
    set_active_tab_id(f.app(), TAB);

    // Asked once however often the page reports.
    for (int i = 0; i < 3; ++i) route_page_request(f.app(), TAB, LABEL, FALLBACK);
    const auto& question = f.shell().webview(LABEL).question;
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->accept, "Open");
    EXPECT_EQ(question->refuse, "Cancel");
    EXPECT_TRUE(f.opener().opened_urls.empty());
    ASSERT_TRUE(f.shell().answer_question(LABEL, open));
    const auto opened = open ? std::vector<std::string>{page} : std::vector<std::string>{};
    EXPECT_EQ(f.opener().opened_urls, opened);

    // Whatever the answer, that document asks no more.
    route_page_request(f.app(), TAB, LABEL, FALLBACK);
    EXPECT_FALSE(f.shell().webview(LABEL).question.has_value()) << open;

    // A new document may ask; it goes before the user answers, and the
    // question with it.
    ASSERT_TRUE(f.shell().page_starts_load(LABEL, "https://b.test/"));
    f.shell().page_finishes_load(LABEL);
    route_page_request(f.app(), TAB, LABEL, FALLBACK);
    EXPECT_TRUE(f.shell().webview(LABEL).question.has_value()) << open;
    ASSERT_TRUE(f.shell().page_starts_load(LABEL, "https://b.test/other"));
    f.shell().page_finishes_load(LABEL);
    EXPECT_FALSE(f.shell().webview(LABEL).question.has_value());
    EXPECT_EQ(f.opener().opened_urls, opened);
    EXPECT_TRUE(f.shell().events_named("passkey-fallback").empty());
  }
}

}  // namespace
}  // namespace orvi
