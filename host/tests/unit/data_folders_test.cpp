/*
 * Covers the data folders, the cleaning of domain names and the choice of user agent. The folder
 * and agent tests use a fresh FakeApp, whose data folder does not exist at first, so what they
 * find was made by the calls under test. The domain cases run twice, the second time under a
 * Turkish locale, to show that the result does not depend on it.
 */
#include <gtest/gtest.h>

#include "browser/browser_state.h"
#include "browser/data_folders.h"
#include "browser/user_agent.h"
#include "support/fake_app.h"
#include "support/files.h"
#include "support/turkish_locale.h"

namespace orvi {
namespace {

using test::FakeApp;

TEST(DataFolders, RootAndWebviewFolderAreCreatedOnEachCall) {
  FakeApp f;
  ASSERT_FALSE(std::filesystem::exists(f.data_dir()));
  auto root = app_data_root(f.app());
  ASSERT_TRUE(root.ok()) << root.error();
  EXPECT_EQ(*root, f.data_dir());
  EXPECT_TRUE(std::filesystem::is_directory(f.data_dir()));
  auto again = app_data_root(f.app());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *root);

  // Removes the root as well, so the next call has to create both levels again.
  std::filesystem::remove_all(f.data_dir());
  auto webview = webview_data_dir(f.app());
  ASSERT_TRUE(webview.ok()) << webview.error();
  EXPECT_EQ(*webview, f.data_dir() / "webview_data");
  EXPECT_TRUE(std::filesystem::is_directory(*webview));
}

TEST(DataFolders, FailuresAnswerTheirText) {
  FakeApp f;
  // One failing path lookup gives both functions the same text, since the web view folder lies
  // under the root.
  f.paths().fail_with = "No home directory";
  EXPECT_EQ(app_data_root(f.app()).error(), "No home directory");
  EXPECT_EQ(webview_data_dir(f.app()).error(), "No home directory");

  FakeApp g;
  // A plain file takes the folder's name, so the folder cannot be created. The expected text comes
  // from the system's error code, not from a fixed wording.
  test::write_file(g.data_dir() / "webview_data", "not a folder");
  auto webview = webview_data_dir(g.app());
  ASSERT_FALSE(webview.ok());
  EXPECT_EQ(webview.error(), std::make_error_code(std::errc::not_a_directory).message());
}

// Blanks around the name are trimmed, letters lower-cased, and characters other than ASCII
// letters, digits, dots and hyphens dropped. Two dots in a row are refused after the dropping:
// a.!.b becomes a..b and gives no name.
TEST(DataFolders, SanitizeDomain) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"  WWW.Example.COM \n", "www.example.com"},
      {"sub-1.example.org", "sub-1.example.org"},
      {"localhost:8080", "localhost8080"},
      {"exa mple.com/path", "example.compath"},
      {"m\u00fcnchen.de", "mnchen.de"},
      {"\u212Aelvin.org", "kelvin.org"},    // KELVIN SIGN lower-cases to "k"
      {"\u0130stanbul.tr", "istanbul.tr"},  // dotted capital I lower-cases to "i" and a combining dot
      {".", "."},
      {"-", "-"},
      {".example.com.", ".example.com."},
      {"a..b", std::nullopt},
      {"a.!.b", std::nullopt},
      {"", std::nullopt},
      {" \t ", std::nullopt},
      {"!@#$%", std::nullopt},
  };
  for (const auto& [domain, stem] : cases) EXPECT_EQ(sanitize_domain(domain), stem) << domain;

  // As GTK leaves a Turkish user's process: capital I must still give i.
  const test::TurkishLocale turkish;
  // Without the locale in force, the second pass would only repeat the first.
  ASSERT_TRUE(turkish.active());
  EXPECT_EQ(sanitize_domain("GITHUB.COM"), "github.com");
  for (const auto& [domain, stem] : cases) EXPECT_EQ(sanitize_domain(domain), stem) << domain << " (Turkish locale)";
}

TEST(UserAgent, StoredAgentOrTheBuiltInOne) {
  EXPECT_EQ(DEFAULT_USER_AGENT.size(), 122U);
  // An agent with outer blanks is not trimmed but replaced by the built-in one, while non-ASCII
  // letters inside an agent are accepted.
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, std::string(DEFAULT_USER_AGENT)},
      {"", std::string(DEFAULT_USER_AGENT)},
      {" \t\n", std::string(DEFAULT_USER_AGENT)},
      {"Agent/1", "Agent/1"},
      {"Agent/1 (caf\u00e9)", "Agent/1 (caf\u00e9)"},
      // Agents the engine refuses: it would keep its own.
      {"  Agent/1 ", std::string(DEFAULT_USER_AGENT)},
      {"Agent/1\nX-Extra: 1", std::string(DEFAULT_USER_AGENT)},
  };
  for (const auto& [stored, effective] : cases) {
    FakeApp f;
    BrowserState state;
    state.user_agent = stored;
    save_state(f.app(), state);
    EXPECT_EQ(effective_user_agent(f.app()), effective) << stored.value_or("(null)");
  }
  // With no state saved at all, the answer is the same as for an absent agent.
  FakeApp no_file;
  EXPECT_EQ(effective_user_agent(no_file.app()), DEFAULT_USER_AGENT);
}

}  // namespace
}  // namespace orvi
