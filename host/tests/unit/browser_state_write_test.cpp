/*
 * Covers writing the browser state: the exact text of the file, what happens when it cannot be
 * read or replaced, and how writes from several threads combine. Changes go through update_state,
 * which loads the record, applies a function to it, stores the result and returns it, or through
 * update_state_later, which hands the write to a background writer. The tests share the app's data
 * folder as their witness, looking at the file's bytes, inode, mode and neighbours. An unreadable
 * file is copied aside before it is overwritten, and unchanged content is not written again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "browser/browser_state.h"
#include "support/fake_app.h"
#include "support/files.h"
#include "support/unprivileged.h"

namespace orvi {
namespace {

using test::read_file;

using test::FakeApp;

// Every member differs from its default, so one left out by the writer or the reader shows in the
// comparisons.
BrowserState populated_state() {
  BrowserState s;
  s.last_url = "https://b.example/page";
  s.history = {"https://b.example/page", "https://a.example/"};
  // The title mixes characters JSON must escape, the quotes and the backslash, with some it need
  // not: an accented letter, a slash and U+2028. The expected texts show that the latter are
  // written as they are.
  s.bookmarks = {{"Say \"hi\" \\ caf\u00e9 </script>\u2028", "https://a.example/?q=1&r=/x"}};
  s.downloads = {{"report.pdf", "https://a.example/report.pdf", "/home/u/Downloads/report.pdf", "finished"}};
  s.user_agent = "Agent/1.0";
  s.saved_tabs = {{"tab-1", "A\tB\n", "https://a.example/", true, false}};
  s.active_tab_id = "tab-1";
  s.adblock_enabled = false;
  s.bookmarks_bar_visible = true;
  s.theme = "dark";
  // The opacity is given as the whole number 80 but stored as floating-point, so it is written as
  // 80.0.
  s.background = DashboardBackground{true, "aurora", "https://cloud.example/bg.png", 12.5, 80};
  s.cached_css_domains = {"a.example"};
  // The byte total needs more than 32 bits, so a narrower type anywhere on the way would change
  // it.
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
  // The layout is part of the check: two spaces of indent, empty lists on one line and no line
  // break at the end. Later tests rely on this when they compare the file with dump(2).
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
  // The exact text alone would not show that the reader accepts it, so the record is loaded again
  // and compared whole.
  EXPECT_EQ(to_json(load_state(f.app())), to_json(populated_state()));
}

// The chrome gets the same members in the same order as the file, without the white space.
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
  // Five replacements leave one name, so each temporary was renamed into place or removed.
  EXPECT_EQ(names, std::vector<std::string>{"browser_state.json"});
  EXPECT_EQ(load_state(f.app()).theme, "4");
}

TEST(BrowserStateWrite, FailedWriteStillAnswersTheChange) {
  FakeApp f;
  // A folder standing where the file belongs: it cannot be read or replaced.
  std::filesystem::create_directories(f.data_dir() / "browser_state.json");
  auto reply = f.invoke("set_theme", {{"theme", "dark"}});
  ASSERT_TRUE(reply.ok());
  // The reply carries the change even though it could not be stored. The next load goes back to
  // the file, finds it unreadable and gives a record without a theme, so a failed write is not
  // remembered.
  EXPECT_EQ((*reply)["theme"], "dark");
  EXPECT_FALSE(load_state(f.app()).theme.has_value());

  // No data folder at all: the defaults plus the change, nothing written.
  FakeApp g;
  g.paths().fail_with = "no home folder";
  reply = g.invoke("set_theme", {{"theme", "dark"}});
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ((*reply)["theme"], "dark");
  // The write must not create the data folder on its own when the lookup of its path fails.
  EXPECT_FALSE(std::filesystem::exists(g.data_dir()));
}

TEST(BrowserStateWrite, ChangeThatChangesNothingLeavesTheFileUnwritten) {
  FakeApp f;
  save_state(f.app(), populated_state());
  const auto file = f.data_dir() / "browser_state.json";
  const auto text = read_file(file);
  // A replaced file is a new file with a new inode. Comparing inodes therefore catches a rewrite
  // with identical text, which comparing the content would miss.
  const auto before = test::inode_of(file);
  ASSERT_TRUE(before.has_value());

  (void)update_state(f.app(), [](BrowserState& s) { s.theme = "dark"; });  // as it was
  EXPECT_EQ(test::inode_of(file), before);
  EXPECT_EQ(read_file(file), text);
}

// Unreadable text is not the defaults' text, so even a change that changes
// nothing stores the defaults.
TEST(BrowserStateWrite, ChangeThatChangesNothingStillReplacesAnUnreadableFile) {
  // The first text is not JSON at all; the second is valid JSON with a theme of the wrong type.
  // Both have to count as unreadable.
  for (const char* unreadable : {"{ not json", R"({"history":[],"theme":["lost"]})"}) {
    FakeApp f;
    const auto file = f.data_dir() / "browser_state.json";
    test::write_file(file, unreadable);
    (void)update_state(f.app(), [](BrowserState&) {});
    EXPECT_EQ(read_file(file), to_json(BrowserState{}).dump(2)) << unreadable;
  }
}

// A file the reader refuses gives the defaults, but what the user had in it is
// not thrown away by the next write: it is kept beside it, byte for byte.
TEST(BrowserStateWrite, AnUnreadableFileIsKeptAsideBeforeTheFirstWriteOverIt) {
  FakeApp source;
  save_state(source.app(), populated_state());
  const std::string good = read_file(source.data_dir() / "browser_state.json");
  // Makes sure the good text is long enough that cutting it in half leaves a real, damaged record.
  ASSERT_GT(good.size(), 100u);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"one value of the wrong type", R"({"history":[],"adblock_enabled":"false","theme":"dark"})"},
      {"a trailing comma", R"({"history":["https://a/"],"theme":"dark",})"},
      {"a byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF" + good},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"invalid UTF-8", "{\"history\":[\"https://a/\xff\"]}"},
  };
  for (const auto& [name, content] : cases) {
    FakeApp f;
    const auto file = f.data_dir() / "browser_state.json";
    test::write_file(file, content);
    // Standard error is captured around the update alone, so the text holds only what that one
    // write said.
    testing::internal::CaptureStderr();
    const auto changed = update_state(f.app(), [](BrowserState& s) { s.theme = "after"; });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(changed.theme, "after") << name;

    // The copy has to hold the damaged bytes exactly, since it is all that remains of the user's
    // data once the file is overwritten.
    const auto copies = test::unreadable_state_copies(f.data_dir());
    ASSERT_EQ(copies.size(), 1u) << name;
    EXPECT_EQ(read_file(copies[0]), content) << name;
    // One line break means one message, and that message must name the copy so the user can find
    // it.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << name << ": " << said;
    EXPECT_NE(said.find(copies[0].string()), std::string::npos) << name << ": " << said;
    // The new file is the defaults plus the change. Nothing is salvaged from the damaged text, not
    // even the theme "dark" that some of the cases contain.
    BrowserState expected;
    expected.theme = "after";
    EXPECT_EQ(read_file(file), to_json(expected).dump(2)) << name;

    // Said once: the file is readable again, and the next write keeps no copy.
    testing::internal::CaptureStderr();
    (void)update_state(f.app(), [](BrowserState& s) { s.theme = "later"; });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
    EXPECT_EQ(test::unreadable_state_copies(f.data_dir()).size(), 1u) << name;
  }
}

TEST(BrowserStateWrite, AMissingOrEmptyFileLeavesNoCopy) {
  FakeApp f;
  (void)update_state(f.app(), [](BrowserState& s) { s.theme = "first"; });
  // Empty text is no valid record either, but it holds nothing worth keeping, so no copy is made
  // and no defaults are lost.
  test::write_file(f.data_dir() / "browser_state.json", "");
  (void)update_state(f.app(), [](BrowserState& s) { s.theme = "second"; });
  EXPECT_TRUE(test::unreadable_state_copies(f.data_dir()).empty());
  EXPECT_EQ(load_state(f.app()).theme, "second");
}

TEST(BrowserStateWrite, OnlyTheFirstAndTheNewestCopiesOfUnreadableFilesAreKept) {
  FakeApp f;
  testing::internal::CaptureStderr();
  // Each round damages the file and then updates it, which makes one copy and leaves a readable
  // file for the next round to damage. Of the eight copies, 0 and the last four, 4 to 7, remain,
  // while 1, 2 and 3 are removed. The first is kept because it is the likeliest to hold the user's
  // own data.
  for (int i = 0; i < 8; ++i) {
    test::write_file(f.data_dir() / "browser_state.json", "damaged " + std::to_string(i));
    (void)update_state(f.app(), [](BrowserState& s) { s.theme = "dark"; });
  }
  (void)testing::internal::GetCapturedStderr();
  std::vector<std::string> kept;
  for (const auto& copy : test::unreadable_state_copies(f.data_dir())) kept.push_back(read_file(copy));
  EXPECT_EQ(kept, (std::vector<std::string>{"damaged 0", "damaged 4", "damaged 5", "damaged 6", "damaged 7"}));
}

TEST(BrowserStateWrite, ReadOnlyFileKeepsItsContent) {
  FakeApp f;
  save_state(f.app(), populated_state());
  const auto file = f.data_dir() / "browser_state.json";
  // Leaves the file with mode 0400. The folder can still be written to, so a plain rename would
  // succeed; the write has to respect the file's own mode.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  // A superuser would get past the mode, so the body runs without those rights. Failures come back
  // as text, and an empty string means success.
  const auto failure = test::as_unprivileged_user(f.data_dir().parent_path(), [&]() -> std::string {
    auto reply = f.invoke("set_theme", {{"theme", "light"}});
    if (!reply.ok()) return "refused: " + reply.error();
    if ((*reply)["theme"] != "light") return "answered " + reply->dump();
    // The stored theme is still the one from populated_state, although the reply has just answered
    // "light".
    if (load_state(f.app()).theme != "dark") return "the file changed to " + read_file(file);
    return "";
  });
  EXPECT_EQ(failure, "");
}

// The user's choices about the file itself survive every write: a history
// made private stays private, and a file kept elsewhere through a link goes
// on being updated there.
TEST(BrowserStateWrite, AnUpdateKeepsTheFilesPermissionBitsAndLink) {
  FakeApp f;
  const auto file = f.data_dir() / "browser_state.json";
  save_state(f.app(), populated_state());
  // Mode 0600 is narrower than the usual masks give, so a new file that ignored the old bits would
  // show.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  (void)update_state(f.app(), [](BrowserState& s) { s.theme = "light"; });
  EXPECT_EQ(std::filesystem::status(file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // The folder lies beside the data folder, so the relative link made below climbs one level from
  // the data folder to reach it.
  const auto kept = f.data_dir().parent_path() / "synced" / "state.json";
  std::filesystem::create_directories(kept.parent_path());
  std::filesystem::rename(file, kept);
  std::filesystem::create_symlink("../synced/state.json", file);
  (void)update_state(f.app(), [](BrowserState& s) { s.theme = "linked"; });
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(load_state(f.app()).theme, "linked");
  // Reads the target directly, to show that the update landed there and did not put a new file in
  // place of the link.
  EXPECT_EQ(parse_state(read_file(kept))->theme, "linked");
}

// Eight threads add 25 bookmarks each, 200 in all. Loading, changing and storing has to be one
// step for each writer: if two loaded the same record, the later store would drop the other's
// bookmark and the total would fall short.
TEST(BrowserStateWrite, ConcurrentWritersLoseNoChange) {
  FakeApp f;
  constexpr int THREADS = 8;
  constexpr int CHANGES = 25;
  std::vector<std::thread> writers;
  for (int t = 0; t < THREADS; ++t) {
    writers.emplace_back([&f, t] {
      for (int k = 0; k < CHANGES; ++k) {
        // The thread and the round make each address unique, so a missing or doubled one can be
        // named.
        const auto url = "https://t" + std::to_string(t) + ".example/" + std::to_string(k);
        (void)update_state(f.app(), [&](BrowserState& s) { s.bookmarks.push_back({"b", url}); });
      }
    });
  }
  // All writers must have finished before the record is loaded and counted.
  for (auto& w : writers) w.join();
  const auto state = load_state(f.app());
  ASSERT_EQ(state.bookmarks.size(), static_cast<std::size_t>(THREADS * CHANGES));
  for (int t = 0; t < THREADS; ++t) {
    for (int k = 0; k < CHANGES; ++k) {
      const auto url = "https://t" + std::to_string(t) + ".example/" + std::to_string(k);
      // Exactly one: the total alone would not notice a lost change made up for by one applied
      // twice.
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
  // The extra bookmarks make the file large, giving the reader more chance to meet a write in
  // progress.
  for (int i = 0; i < 400; ++i)
    base.bookmarks.push_back({"Bookmark " + std::to_string(i), "https://b.example/" + std::to_string(i)});
  save_state(f.app(), base);
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  // The writer changes only the theme, so the history is never empty in a complete file. An empty
  // one means that the reader got the defaults, as it would from a partly written or missing file.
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
  // Set only after at least 50 reads, so a fast writer cannot end the test before the reader has
  // done its share.
  done = true;
  // The reader uses the app and the counters by reference, so it has to end before they are
  // checked and go out of scope.
  reader.join();
  EXPECT_EQ(defaults_seen.load(), 0) << "of " << reads.load() << " reads";
}

}  // namespace
}  // namespace orvi

namespace orvi {
namespace {

TEST(BrowserStateWrite, ChangesHandedToTheWriterAreSeenAtOnceAndWrittenInOrderWithTheOthers) {
  FakeApp f;
  const auto file = f.data_dir() / "browser_state.json";
  save_state(f.app(), BrowserState{});
  std::vector<std::string> expected;
  {
    // A write under way on a slow disk: changes handed off do not wait for it.
    std::unique_lock disk(f.browser().state_file_mutex);
    // The file lock is held throughout by this thread, so a handed-off change that waited for it
    // would hang here.
    for (int i = 0; i < 120; ++i) {
      const std::string url = "https://example.com/" + std::to_string(i);
      // Addresses go in at the front, newest first, and expected is built the same way.
      update_state_later(f.app(), [&url](BrowserState& s) { s.history.insert(s.history.begin(), url); });
      expected.insert(expected.begin(), url);
      // A load has to include changes that are still waiting to be written, not only what the file
      // holds.
      EXPECT_EQ(load_state(f.app()).history.front(), url);
    }
    // Reading the file directly goes past those waiting changes. The lock is still held, so
    // nothing may have reached the disk.
    EXPECT_EQ(parse_state(read_file(file))->history, std::vector<std::string>{});
  }
  // A change written at once keeps its place after those handed off.
  (void)update_state(f.app(), [](BrowserState& s) { s.theme = "dark"; });
  update_state_later(f.app(), [](BrowserState& s) { s.history.pop_back(); });
  expected.pop_back();

  // Must come before the file is read, because the last change may still be with the writer.
  finish_state_writes(f.app());
  const auto written = parse_state(read_file(file));
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(written->history, expected);
  EXPECT_EQ(written->theme, "dark");
  // Once the writes are finished, the record in use and the one on disk have to agree in every
  // member.
  EXPECT_EQ(to_json(load_state(f.app())).dump(), to_json(*written).dump());
}

}  // namespace
}  // namespace orvi
