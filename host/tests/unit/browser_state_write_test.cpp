#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "browser/browser_state.h"
#include "support/fake_app.h"
#include "support/files.h"

namespace orvi {
namespace {

using test::read_file;

using test::FakeApp;

BrowserState populated_state() {
  BrowserState s;
  s.last_url = "https://b.example/page";
  s.history = {"https://b.example/page", "https://a.example/"};
  s.bookmarks = {{"Say \"hi\" \\ caf\u00e9 </script>\u2028", "https://a.example/?q=1&r=/x"}};
  s.downloads = {{"report.pdf", "https://a.example/report.pdf", "/home/u/Downloads/report.pdf", "finished"}};
  s.user_agent = "Agent/1.0";
  s.saved_tabs = {{"tab-1", "A\tB\n", "https://a.example/", true, false}};
  s.active_tab_id = "tab-1";
  s.adblock_enabled = false;
  s.bookmarks_bar_visible = true;
  s.theme = "dark";
  s.background = DashboardBackground{true, "aurora", "https://cloud.example/bg.png", 12.5, 80};
  s.cached_css_domains = {"a.example"};
  s.cached_sites = {{"a.example", {3, 2, 1, 123456789012}}};
  s.site_permissions = {{"https://a.example", {{"camera", "allow"}, {"microphone", "block"}}}};
  s.highlight_enabled = false;
  s.highlight_default_color = "green";
  s.highlight_auto_summarize = true;
  return s;
}

TEST(BrowserStateWrite, DefaultRecordFileIsExact) {
  FakeApp f;
  save_state(f.app(), BrowserState{});
  EXPECT_EQ(read_file(f.data_dir() / "browser_state.json"), R"({
  "last_url": null,
  "history": [],
  "bookmarks": [],
  "downloads": [],
  "user_agent": null,
  "saved_tabs": [],
  "active_tab_id": null,
  "adblock_enabled": true,
  "bookmarks_bar_visible": false,
  "theme": null,
  "background": null,
  "cached_css_domains": [],
  "cached_sites": {},
  "site_permissions": {},
  "highlight_enabled": true,
  "highlight_default_color": "yellow",
  "highlight_auto_summarize": false
})");
}

TEST(BrowserStateWrite, PopulatedRecordFileIsExactAndReadsBack) {
  FakeApp f;
  save_state(f.app(), populated_state());
  EXPECT_EQ(read_file(f.data_dir() / "browser_state.json"), R"({
  "last_url": "https://b.example/page",
  "history": [
    "https://b.example/page",
    "https://a.example/"
  ],
  "bookmarks": [
    {
      "title": "Say \"hi\" \\ café </script>)"
                                                            "\u2028"
                                                            R"(",
      "url": "https://a.example/?q=1&r=/x"
    }
  ],
  "downloads": [
    {
      "filename": "report.pdf",
      "url": "https://a.example/report.pdf",
      "path": "/home/u/Downloads/report.pdf",
      "status": "finished"
    }
  ],
  "user_agent": "Agent/1.0",
  "saved_tabs": [
    {
      "id": "tab-1",
      "title": "A\tB\n",
      "url": "https://a.example/",
      "pinned": true,
      "muted": false
    }
  ],
  "active_tab_id": "tab-1",
  "adblock_enabled": false,
  "bookmarks_bar_visible": true,
  "theme": "dark",
  "background": {
    "enabled": true,
    "preset": "aurora",
    "custom_url": "https://cloud.example/bg.png",
    "blur": 12.5,
    "opacity": 80.0
  },
  "cached_css_domains": [
    "a.example"
  ],
  "cached_sites": {
    "a.example": {
      "css_count": 3,
      "js_count": 2,
      "asset_count": 1,
      "total_bytes": 123456789012
    }
  },
  "site_permissions": {
    "https://a.example": {
      "camera": "allow",
      "microphone": "block"
    }
  },
  "highlight_enabled": false,
  "highlight_default_color": "green",
  "highlight_auto_summarize": true
})");
  EXPECT_EQ(to_json(load_state(f.app())), to_json(populated_state()));
}

TEST(BrowserStateWrite, ReplyFormIsCompactInFileOrder) {
  FakeApp f;
  save_state(f.app(), populated_state());
  auto reply = f.invoke("get_browser_state");
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply->dump(),
            R"({"last_url":"https://b.example/page","history":["https://b.example/page","https://a.example/"],)"
            R"("bookmarks":[{"title":"Say \"hi\" \\ café </script>)"
            "\u2028"
            R"(","url":"https://a.example/?q=1&r=/x"}],)"
            R"("downloads":[{"filename":"report.pdf","url":"https://a.example/report.pdf",)"
            R"("path":"/home/u/Downloads/report.pdf","status":"finished"}],"user_agent":"Agent/1.0",)"
            R"("saved_tabs":[{"id":"tab-1","title":"A\tB\n","url":"https://a.example/","pinned":true,"muted":false}],)"
            R"("active_tab_id":"tab-1","adblock_enabled":false,"bookmarks_bar_visible":true,"theme":"dark",)"
            R"("background":{"enabled":true,"preset":"aurora","custom_url":"https://cloud.example/bg.png",)"
            R"("blur":12.5,"opacity":80.0},"cached_css_domains":["a.example"],)"
            R"("cached_sites":{"a.example":{"css_count":3,"js_count":2,"asset_count":1,"total_bytes":123456789012}},)"
            R"("site_permissions":{"https://a.example":{"camera":"allow","microphone":"block"}},)"
            R"("highlight_enabled":false,"highlight_default_color":"green","highlight_auto_summarize":true})");
}

TEST(BrowserStateWrite, ReplacingTheFileLeavesNoTemporaryFiles) {
  FakeApp f;
  for (int i = 0; i < 5; ++i) {
    (void)update_state(f.app(), [i](BrowserState& s) { s.theme = std::to_string(i); });
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(f.data_dir())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"browser_state.json"});
  EXPECT_EQ(load_state(f.app()).theme, "4");
}

TEST(BrowserStateWrite, FailedWriteStillAnswersTheChange) {
  FakeApp f;
  // A folder standing where the file belongs: it cannot be read or replaced.
  std::filesystem::create_directories(f.data_dir() / "browser_state.json");
  auto reply = f.invoke("set_theme", {{"theme", "dark"}});
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ((*reply)["theme"], "dark");
  EXPECT_FALSE(load_state(f.app()).theme.has_value());

  // No data folder at all: the defaults plus the change, nothing written.
  FakeApp g;
  g.paths().fail_with = "no home folder";
  reply = g.invoke("set_theme", {{"theme", "dark"}});
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ((*reply)["theme"], "dark");
  EXPECT_FALSE(std::filesystem::exists(g.data_dir()));
}

TEST(BrowserStateWrite, ChangeThatChangesNothingLeavesTheFileUnwritten) {
  FakeApp f;
  save_state(f.app(), populated_state());
  const auto file = f.data_dir() / "browser_state.json";
  const auto text = read_file(file);
  const auto before = test::inode_of(file);
  ASSERT_TRUE(before.has_value());

  (void)update_state(f.app(), [](BrowserState& s) { s.theme = "dark"; });  // as it was
  EXPECT_EQ(test::inode_of(file), before);
  EXPECT_EQ(read_file(file), text);
}

// Unreadable text is not the defaults' text, so even a change that changes
// nothing stores the defaults.
TEST(BrowserStateWrite, ChangeThatChangesNothingStillReplacesAnUnreadableFile) {
  for (const char* unreadable : {"{ not json", R"({"theme":"lost"})"}) {
    FakeApp f;
    const auto file = f.data_dir() / "browser_state.json";
    test::write_file(file, unreadable);
    (void)update_state(f.app(), [](BrowserState&) {});
    EXPECT_EQ(read_file(file), to_json(BrowserState{}).dump(2)) << unreadable;
  }
}

TEST(BrowserStateWrite, ReadOnlyFileKeepsItsContent) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not bind the superuser";
  FakeApp f;
  save_state(f.app(), populated_state());
  const auto file = f.data_dir() / "browser_state.json";
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  auto reply = f.invoke("set_theme", {{"theme", "light"}});
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ((*reply)["theme"], "light");
  EXPECT_EQ(load_state(f.app()).theme, "dark");
}

TEST(BrowserStateWrite, ConcurrentWritersLoseNoChange) {
  FakeApp f;
  constexpr int THREADS = 8;
  constexpr int CHANGES = 25;
  std::vector<std::thread> writers;
  for (int t = 0; t < THREADS; ++t) {
    writers.emplace_back([&f, t] {
      for (int k = 0; k < CHANGES; ++k) {
        const auto url = "https://t" + std::to_string(t) + ".example/" + std::to_string(k);
        (void)update_state(f.app(), [&](BrowserState& s) { s.bookmarks.push_back({"b", url}); });
      }
    });
  }
  for (auto& w : writers) w.join();
  const auto state = load_state(f.app());
  ASSERT_EQ(state.bookmarks.size(), static_cast<std::size_t>(THREADS * CHANGES));
  for (int t = 0; t < THREADS; ++t) {
    for (int k = 0; k < CHANGES; ++k) {
      const auto url = "https://t" + std::to_string(t) + ".example/" + std::to_string(k);
      EXPECT_EQ(std::count_if(state.bookmarks.begin(), state.bookmarks.end(),
                              [&](const Bookmark& b) { return b.url == url; }),
                1)
          << url;
    }
  }
}

TEST(BrowserStateWrite, ReaderNeverSeesAHalfWrittenFile) {
  FakeApp f;
  auto base = populated_state();
  for (int i = 0; i < 400; ++i)
    base.bookmarks.push_back({"Bookmark " + std::to_string(i), "https://b.example/" + std::to_string(i)});
  save_state(f.app(), base);
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::atomic<int> defaults_seen{0};
  std::thread reader([&] {
    while (!done.load()) {
      if (load_state(f.app()).history.empty()) ++defaults_seen;
      ++reads;
    }
  });
  for (int i = 0; i < 200; ++i) {
    (void)update_state(f.app(), [i](BrowserState& s) { s.theme = i % 2 == 0 ? "dark" : "light"; });
  }
  while (reads.load() < 50) std::this_thread::yield();
  done = true;
  reader.join();
  EXPECT_EQ(defaults_seen.load(), 0) << "of " << reads.load() << " reads";
}

}  // namespace
}  // namespace orvi
