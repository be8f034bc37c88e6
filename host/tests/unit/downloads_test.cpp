/*
 * Follows a download from its proposed name to a file on disk, a stored record, an event and a
 * notification. Starting one picks a free name in the download folder and creates an empty file
 * there; finishing one, matched by address and path, updates the record, reports the end and may
 * remove a file left empty by a failure. Most tests drive these two handlers directly on a fake
 * app, and the last one reaches them through a tab's view. Records are listed newest first while
 * events are listed in the order they were sent, so the same download sits at different indexes in
 * the two lists.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <latch>
#include <set>
#include <thread>

#include "browser/browser_state.h"
#include "browser/data_folders.h"
#include "browser/downloads.h"
#include "browser/stored_address.h"
#include "support/fake_app.h"
#include "support/files.h"

namespace orvi {
namespace {

using test::FakeApp;
using test::read_file;

// Needs a known download folder, since the result is dereferenced unchecked; the test that takes
// the folder away does not call this.
std::filesystem::path downloads_of(FakeApp& f) { return *f.paths().download_dir(); }

// Opening the stream truncates, so this also replaces the content of an existing file, and an
// empty text leaves a file of zero bytes.
void touch(const std::filesystem::path& path, const std::string& text = "kept") {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// The file made for a download as it starts; empty when there is none.
std::filesystem::path start(FakeApp& f, bool is_private, const std::string& url, const std::string& proposed_name) {
  // The answer has two layers: the outer one fails when the download is refused, the inner one is
  // empty when the engine is to keep its own choice. Both become an empty path here, so tests that
  // must tell them apart call the handler directly.
  auto file = handle_download_started(f.app(), is_private, url, proposed_name);
  return file && *file ? **file : std::filesystem::path();
}

std::vector<std::string> download_events(FakeApp& f) {
  std::vector<std::string> out;
  for (const auto& e : f.shell().events_named("browser-download")) out.push_back(e.payload.dump());
  return out;
}

std::vector<std::string> recorded(FakeApp& f) {
  std::vector<std::string> out;
  for (const auto& d : load_state(f.app()).downloads) out.push_back(d.status + " " + d.filename + " " + d.url);
  return out;
}

// Only the part after the last slash counts, so "dir/" has no name, and "." and ".." are never
// names. Invalid UTF-8 is replaced, not refused: FF and FE give one replacement character each,
// while the cut-off pair E2 82 gives a single one.
TEST(DownloadNames, APlainLastComponentIsKeptAnythingElseIsNoName) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"report.pdf", "report.pdf"},
      {"/tmp/x/report.pdf", "report.pdf"},
      {"../../etc/passwd", "passwd"},
      {"..", std::nullopt},
      {"a/..", std::nullopt},
      {".", std::nullopt},
      {"/", std::nullopt},
      {"", std::nullopt},
      {"dir/", std::nullopt},
      {".hidden", ".hidden"},
      {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
      {"bad\xFF\xFEname.bin", "bad\xEF\xBF\xBD\xEF\xBF\xBDname.bin"},
      {"cut\xE2\x82.txt", "cut\xEF\xBF\xBD.txt"},
  };
  for (const auto& [proposed, expected] : cases) EXPECT_EQ(plain_file_name(proposed), expected) << proposed;
}

TEST(DownloadFiles, EachDownloadGetsAnEmptyFileUnderTheFirstFreeName) {
  FakeApp f;
  const auto dir = downloads_of(f);
  touch(dir / "a.txt", "the user's");
  touch(dir / "a (1).txt");
  touch(dir / "archive.tar.gz");
  touch(dir / "README");
  std::filesystem::create_directories(dir / "folder.txt");
  // A dangling link takes its name too: writing there would follow it.
  std::filesystem::create_symlink(dir / "nowhere", dir / "link.txt");
  // The cases run in order in one folder and build on each other: a.txt and a (1).txt exist, so
  // the first request makes a (2).txt and the second a (3).txt. The number goes before the last
  // extension only, hence "archive.tar (1).gz", and at the end of a name without one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a.txt", "a (2).txt"},           {"a.txt", "a (3).txt"},       {"new.txt", "new.txt"},
      {"new.txt", "new (1).txt"},       {"README", "README (1)"},     {"archive.tar.gz", "archive.tar (1).gz"},
      {"folder.txt", "folder (1).txt"}, {"link.txt", "link (1).txt"},
  };
  for (const auto& [name, made] : cases) {
    const auto file = reserve_download_file(dir, name);
    ASSERT_TRUE(file) << name << ": " << file.error();
    EXPECT_EQ(*file, dir / made) << name;
    // symlink_status does not follow links, so a link in place of the new file would fail here
    // even if it led to a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(*file))) << made;
    EXPECT_EQ(read_file(*file), "") << made;
  }
  EXPECT_EQ(read_file(dir / "a.txt"), "the user's");
  // Had the dangling link been opened for writing, its target would now exist.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "nowhere")));
  // A name no file can have.
  EXPECT_FALSE(reserve_download_file(dir, std::string(300, 'x') + ".txt"));
}

TEST(DownloadFiles, DownloadsChoosingAtTheSameMomentNeverShareAFile) {
  FakeApp f;
  const auto dir = downloads_of(f);
  std::filesystem::create_directories(dir);
  constexpr int THREADS = 16;
  constexpr int EACH = 8;
  std::vector<std::vector<std::filesystem::path>> made(THREADS);
  // Holds the threads until all 16 have started, so that their first requests overlap as much as
  // possible.
  std::latch ready(THREADS);
  {
    // The inner block joins the threads at its end, so the lists are read only after the last
    // write. Each thread appends to its own list and needs no lock.
    std::vector<std::jthread> threads;
    for (auto& mine : made) {
      threads.emplace_back([&] {
        ready.arrive_and_wait();
        for (int i = 0; i < EACH; ++i) {
          auto file = reserve_download_file(dir, "same.txt");
          mine.push_back(file ? *file : std::filesystem::path());
        }
      });
    }
  }
  // A name given out twice would leave this set smaller than the expected one, and a failed
  // request would add an empty path to it, so one comparison catches both.
  std::set<std::filesystem::path> distinct;
  for (const auto& mine : made) distinct.insert(mine.begin(), mine.end());
  std::set<std::filesystem::path> expected{dir / "same.txt"};
  // 16 threads times 8 requests make 128 files: same.txt and the numbers 1 to 127, with no gap.
  for (int n = 1; n < THREADS * EACH; ++n) expected.insert(dir / ("same (" + std::to_string(n) + ").txt"));
  EXPECT_EQ(distinct, expected);
  std::set<std::filesystem::path> on_disk;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.file_size() == 0) on_disk.insert(entry.path());
  }
  // The folder has to agree with the returned paths: each exists, is empty, and nothing else was
  // left behind.
  EXPECT_EQ(on_disk, expected);
}

TEST(Downloads, StartGoesIntoTheDownloadFolderUnderAFreeNameAndIsRecordedAndReported) {
  FakeApp f;
  f.open_main_window();
  const auto dir = downloads_of(f);
  ASSERT_FALSE(std::filesystem::exists(dir));

  // ".." yields no usable name, so the file is called "download"; the address plays no part in the
  // choice even though it is at hand.
  EXPECT_EQ(start(f, false, "https://e.test/f/..", ".."), dir / "download");
  EXPECT_TRUE(std::filesystem::is_directory(dir));  // made when missing

  touch(dir / "report.pdf", "first");
  // The proposed path is cut to report.pdf, which is taken by now, so the download moves to the
  // next number instead of climbing out of the folder.
  EXPECT_EQ(start(f, false, "https://e.test/report.pdf", "../../report.pdf"), dir / "report (1).pdf");
  EXPECT_EQ(read_file(dir / "report.pdf"), "first");

  EXPECT_EQ(recorded(f), (std::vector<std::string>{"started report (1).pdf https://e.test/report.pdf",
                                                   "started download https://e.test/f/.."}));
  const auto events = download_events(f);
  ASSERT_EQ(events.size(), 2u);
  // The event carries the name actually used on disk, not the one proposed, along with the full
  // path.
  EXPECT_EQ(events[1], R"({"filename":"report (1).pdf","url":"https://e.test/report.pdf","path":")" +
                           (dir / "report (1).pdf").string() + R"(","status":"started"})");
  // Starting a download is reported by an event but never by a notification.
  EXPECT_TRUE(f.notifier().shown.empty());
}

TEST(Downloads, FinishReplacesTheStartRecordAndOnlyASuccessIsAnnounced) {
  FakeApp f;
  f.open_main_window();
  const auto ok = start(f, false, "https://e.test/ok.zip", "ok.zip");
  handle_download_finished(f.app(), false, "https://e.test/ok.zip", ok, true);
  const auto bad = start(f, false, "https://e.test/bad.zip", "bad.zip");
  handle_download_finished(f.app(), false, "https://e.test/bad.zip", bad, false);
  start(f, false, "https://e.test/lost", "lost");
  // Without a path this end does not match the record of its start, which has one. A new entry is
  // added, named by its address, and "started lost" stays; the other two ends carry their path and
  // replace their start.
  handle_download_finished(f.app(), false, "https://e.test/lost", std::nullopt, false);

  EXPECT_EQ(recorded(f), (std::vector<std::string>{
                             "failed https://e.test/lost https://e.test/lost", "started lost https://e.test/lost",
                             "failed bad.zip https://e.test/bad.zip", "finished ok.zip https://e.test/ok.zip"}));
  EXPECT_EQ(load_state(f.app()).downloads.front().path, "");
  ASSERT_EQ(f.notifier().shown.size(), 1u);
  EXPECT_EQ(f.notifier().shown[0].title, "Download Complete");
  EXPECT_EQ(f.notifier().shown[0].body, "ok.zip");
  // Three starts and three ends, each reported once, failures included.
  EXPECT_EQ(download_events(f).size(), 6u);
}

TEST(Downloads, APrivateTabIsReportedButNeverRecorded) {
  FakeApp f;
  f.open_main_window();
  const auto at = start(f, true, "https://e.test/secret.txt", "secret.txt");
  ASSERT_FALSE(at.empty());
  handle_download_finished(f.app(), true, "https://e.test/secret.txt", at, true);
  EXPECT_TRUE(load_state(f.app()).downloads.empty());
  // Nothing has been written for the private download, not even an empty state file; the window
  // still hears of both its start and its end.
  EXPECT_FALSE(std::filesystem::exists(f.data_dir() / "browser_state.json"));
  const auto events = download_events(f);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[0].find(R"("status":"started")"), std::string::npos);
  EXPECT_NE(events[1].find(R"("status":"finished")"), std::string::npos);
}

TEST(Downloads, WithoutADownloadFolderTheEngineKeepsItsChoiceAndNothingIsReported) {
  FakeApp f;
  f.paths().no_download_dir = "no home folder is known";
  const auto answer = handle_download_started(f.app(), false, "https://e.test/a", "a");
  // The outer layer holds, so the download is not refused; the inner one is empty, so the engine
  // goes on with its own path.
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);
  EXPECT_TRUE(download_events(f).empty());
  EXPECT_TRUE(load_state(f.app()).downloads.empty());
}

TEST(Downloads, ADownloadThatNoFileCanBeMadeForIsRefusedAndOnlyItsEndIsReported) {
  FakeApp f;
  f.open_main_window();
  const std::string url = "https://e.test/long";
  // A name of 300 bytes is beyond what common file systems allow, so no file can be created, and
  // the outer layer fails.
  EXPECT_FALSE(handle_download_started(f.app(), false, url, std::string(300, 'x')));
  EXPECT_TRUE(download_events(f).empty());
  EXPECT_TRUE(std::filesystem::is_empty(downloads_of(f)));
  // The engine then ends it, failed, with no path.
  handle_download_finished(f.app(), false, url, std::nullopt, false);
  EXPECT_EQ(recorded(f), (std::vector<std::string>{"failed " + url + " " + url}));
}

TEST(Downloads, AFailedDownloadTakesAwayItsOwnEmptyFileAndNoOther) {
  FakeApp f;
  f.open_main_window();
  const auto dir = downloads_of(f);
  const auto empty = start(f, false, "https://e.test/empty.bin", "empty.bin");
  // This one is private, yet its file is treated by the same rule as the others: it has content,
  // so a failure leaves it in place.
  const auto partial = start(f, true, "https://e.test/partial.bin", "partial.bin");
  touch(partial, "some bytes");
  // The user's own empty file, named by a failed download the browser made
  // no file for.
  touch(dir / "mine.txt", "");
  // Removal takes two conditions, that the browser made the file and that it is still empty. The
  // first path meets both, the second has bytes in it, and the third is empty but was made by
  // someone else.
  for (const auto& path : {empty, partial, dir / "mine.txt"}) {
    handle_download_finished(f.app(), false, "https://e.test/" + path.filename().string(), path, false);
  }
  EXPECT_FALSE(std::filesystem::exists(empty));
  EXPECT_EQ(read_file(partial), "some bytes");
  EXPECT_TRUE(std::filesystem::exists(dir / "mine.txt"));
  EXPECT_EQ(load_state(f.app()).downloads.front().status, "failed");
  EXPECT_TRUE(f.notifier().shown.empty());

  // The engine removes a failed download's file before the browser hears of
  // the failure: its name stays held meanwhile, and the next download of
  // that name keeps its own file.
  const auto failing = start(f, false, "https://e.test/same.txt", "same.txt");
  std::filesystem::remove(failing);
  const auto next = start(f, false, "https://e.test/same.txt?2", "same.txt");
  // The file is gone from disk, but its name is not free until the failure is handled. Otherwise
  // the new download would get same.txt, and the late failure would then delete that empty file.
  EXPECT_EQ(next, dir / "same (1).txt");
  handle_download_finished(f.app(), false, "https://e.test/same.txt", failing, false);
  EXPECT_TRUE(std::filesystem::exists(next));
}

TEST(RecordDownload, OneEntryPerAddressAndPathNewestFirstAtMostThirty) {
  FakeApp f;
  for (int i = 0; i < 31; ++i) {
    record_download(f.app(), {"f" + std::to_string(i), "https://e.test/" + std::to_string(i), "/d/f", "finished"});
  }
  auto downloads = load_state(f.app()).downloads;
  // All 31 share a path but differ in address, so they are separate entries; the cap of 30 pushes
  // out the oldest, f0.
  ASSERT_EQ(downloads.size(), DOWNLOADS_CAP);
  EXPECT_EQ(downloads.front().filename, "f30");
  EXPECT_EQ(downloads.back().filename, "f1");

  // The same address and path moves to the front; another path is another entry.
  record_download(f.app(), {"again", "https://e.test/5", "/d/f", "failed"});
  record_download(f.app(), {"other", "https://e.test/6", "/d/g", "started"});
  downloads = load_state(f.app()).downloads;
  // The first of these calls replaces entry 5 and leaves the count alone; the second adds an
  // entry, as its path differs, and so pushes out f1.
  ASSERT_EQ(downloads.size(), DOWNLOADS_CAP);
  EXPECT_EQ(downloads[0].filename, "other");
  EXPECT_EQ(downloads[1].filename, "again");
  EXPECT_EQ(std::count_if(downloads.begin(), downloads.end(),
                          [](const DownloadRecord& d) { return d.url == "https://e.test/5"; }),
            1);
}

TEST(RecordDownload, AnAddressTooLongToKeepIsStoredCutToItsSchemeAndLength) {
  const std::string data = "data:application/octet-stream;base64," + std::string(1024 * 1024, 'A');
  const std::string at_bound = "https://e.test/" + std::string(STORED_ADDRESS_MAX_BYTES - 15, 'a');
  ASSERT_EQ(at_bound.size(), STORED_ADDRESS_MAX_BYTES);
  const struct {
    std::string url;
    std::string stored;
  } cases[] = {
      {at_bound, at_bound},
      {at_bound + "b", "https:\u2026 (cut from 65537 bytes)"},
      {data, "data:\u2026 (cut from " + std::to_string(data.size()) + " bytes)"},
      // No scheme to keep.
      {std::string(70000, ':'), "\u2026 (cut from 70000 bytes)"},
      {"1data:" + std::string(70000, 'x'), "\u2026 (cut from 70006 bytes)"},
  };
  // A scheme cannot start with a digit, so "1data:" is not kept as one and only the length
  // remains.
  for (const auto& c : cases) EXPECT_EQ(storable_address(c.url), c.stored) << c.url.substr(0, 20);

  // A download without a path is named by its address: both are cut, the
  // start and the end of one download still share one entry, and the file
  // stays small.
  FakeApp f;
  // Both calls are cut to the same text, so the second replaces the first and the status ends as
  // "failed". The next call has a path and becomes an entry of its own.
  for (const auto* status : {"started", "failed"}) record_download(f.app(), {data, data, "", status});
  record_download(f.app(), {"file.bin", data, "/d/file.bin", "finished"});
  const auto downloads = load_state(f.app()).downloads;
  const std::string cut = storable_address(data);
  ASSERT_EQ(downloads.size(), 2u);
  EXPECT_EQ(to_json(downloads[0]), to_json(DownloadRecord{"file.bin", cut, "/d/file.bin", "finished"}));
  EXPECT_EQ(to_json(downloads[1]), to_json(DownloadRecord{cut, cut, "", "failed"}));
  // Pending state writes have to be completed before the file is read, or its size would say
  // nothing about these records.
  finish_state_writes(f.app());
  EXPECT_LT(read_file(*app_data_root(f.app()) / "browser_state.json").size(), 4096u);
}

TEST(Downloads, EveryTabViewHandsItsDownloadsToTheBrowser) {
  FakeApp f;
  f.open_main_window();
  ASSERT_TRUE(f.invoke("navigate_to", {{"url", "https://e.test/"}, {"tabId", "t1"}, {"isPrivate", true}}).ok());
  // Takes the callbacks that the tab's view was given and calls them as the engine would, so the
  // link from view to browser is tested, including that the tab's privacy is carried along.
  const auto& handlers = f.shell().webview("browser-tab-t1").options.handlers;
  ASSERT_TRUE(handlers.on_download_started && handlers.on_download_finished);
  const auto at = handlers.on_download_started("https://e.test/x.bin", "x.bin");
  ASSERT_TRUE(at && *at);
  handlers.on_download_finished("https://e.test/x.bin", *at, true);
  EXPECT_TRUE(load_state(f.app()).downloads.empty());  // the tab is private
  EXPECT_EQ(download_events(f).size(), 2u);
}

}  // namespace
}  // namespace orvi
