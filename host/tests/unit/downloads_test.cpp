#include <gtest/gtest.h>

#include <fstream>

#include "browser/browser_state.h"
#include "browser/downloads.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using test::FakeApp;

std::filesystem::path downloads_of(FakeApp& f) { return *f.paths().download_dir(); }

void touch(const std::filesystem::path& path, const std::string& text = "kept") {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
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

TEST(DownloadNames, ATakenNameGetsTheFirstFreeNumber) {
  FakeApp f;
  const auto dir = downloads_of(f);
  EXPECT_EQ(free_download_path(dir, "a.txt"), dir / "a.txt");
  touch(dir / "a.txt");
  touch(dir / "a (1).txt");
  EXPECT_EQ(free_download_path(dir, "a.txt"), dir / "a (2).txt");
  touch(dir / "archive.tar.gz");
  EXPECT_EQ(free_download_path(dir, "archive.tar.gz"), dir / "archive.tar (1).gz");
  touch(dir / "README");
  EXPECT_EQ(free_download_path(dir, "README"), dir / "README (1)");
  // A dangling link takes its name too: writing there would follow it.
  std::filesystem::create_symlink(dir / "nowhere", dir / "link.txt");
  EXPECT_EQ(free_download_path(dir, "link.txt"), dir / "link (1).txt");
}

TEST(Downloads, StartGoesIntoTheDownloadFolderUnderAFreeNameAndIsRecordedAndReported) {
  FakeApp f;
  f.open_main_window();
  const auto dir = downloads_of(f);
  ASSERT_FALSE(std::filesystem::exists(dir));

  auto destination = handle_download_started(f.app(), false, "https://e.test/f/..", "..");
  ASSERT_TRUE(destination);
  EXPECT_EQ(*destination, dir / "download");
  EXPECT_TRUE(std::filesystem::is_directory(dir));  // made when missing

  touch(dir / "report.pdf", "first");
  destination = handle_download_started(f.app(), false, "https://e.test/report.pdf", "../../report.pdf");
  ASSERT_TRUE(destination);
  EXPECT_EQ(*destination, dir / "report (1).pdf");
  EXPECT_EQ(destination->parent_path(), dir);

  EXPECT_EQ(recorded(f), (std::vector<std::string>{"started report (1).pdf https://e.test/report.pdf",
                                                   "started download https://e.test/f/.."}));
  const auto events = download_events(f);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], R"({"filename":"report (1).pdf","url":"https://e.test/report.pdf","path":")" +
                           (dir / "report (1).pdf").string() + R"(","status":"started"})");
  EXPECT_TRUE(f.notifier().shown.empty());
}

TEST(Downloads, FinishReplacesTheStartRecordAndOnlyASuccessIsAnnounced) {
  FakeApp f;
  f.open_main_window();
  const auto dir = downloads_of(f);
  const auto ok = handle_download_started(f.app(), false, "https://e.test/ok.zip", "ok.zip");
  handle_download_finished(f.app(), false, "https://e.test/ok.zip", ok, true);
  const auto bad = handle_download_started(f.app(), false, "https://e.test/bad.zip", "bad.zip");
  handle_download_finished(f.app(), false, "https://e.test/bad.zip", bad, false);
  handle_download_started(f.app(), false, "https://e.test/lost", "lost");
  handle_download_finished(f.app(), false, "https://e.test/lost", std::nullopt, false);

  EXPECT_EQ(recorded(f), (std::vector<std::string>{
                             "failed https://e.test/lost https://e.test/lost", "started lost https://e.test/lost",
                             "failed bad.zip https://e.test/bad.zip", "finished ok.zip https://e.test/ok.zip"}));
  EXPECT_EQ(load_state(f.app()).downloads.front().path, "");
  ASSERT_EQ(f.notifier().shown.size(), 1u);
  EXPECT_EQ(f.notifier().shown[0].title, "Download Complete");
  EXPECT_EQ(f.notifier().shown[0].body, "ok.zip");
  EXPECT_EQ(download_events(f).size(), 6u);
}

TEST(Downloads, APrivateTabIsReportedButNeverRecorded) {
  FakeApp f;
  f.open_main_window();
  const auto at = handle_download_started(f.app(), true, "https://e.test/secret.txt", "secret.txt");
  ASSERT_TRUE(at);
  handle_download_finished(f.app(), true, "https://e.test/secret.txt", at, true);
  EXPECT_TRUE(load_state(f.app()).downloads.empty());
  EXPECT_FALSE(std::filesystem::exists(f.data_dir() / "browser_state.json"));
  const auto events = download_events(f);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[0].find(R"("status":"started")"), std::string::npos);
  EXPECT_NE(events[1].find(R"("status":"finished")"), std::string::npos);
}

TEST(Downloads, WithoutADownloadFolderTheEngineKeepsItsChoiceAndNothingIsReported) {
  FakeApp f;
  f.paths().no_download_dir = "no home folder is known";
  EXPECT_FALSE(handle_download_started(f.app(), false, "https://e.test/a", "a"));
  EXPECT_TRUE(download_events(f).empty());
  EXPECT_TRUE(load_state(f.app()).downloads.empty());
}

TEST(RecordDownload, OneEntryPerAddressAndPathNewestFirstAtMostThirty) {
  FakeApp f;
  for (int i = 0; i < 31; ++i) {
    record_download(f.app(), {"f" + std::to_string(i), "https://e.test/" + std::to_string(i), "/d/f", "finished"});
  }
  auto downloads = load_state(f.app()).downloads;
  ASSERT_EQ(downloads.size(), DOWNLOADS_CAP);
  EXPECT_EQ(downloads.front().filename, "f30");
  EXPECT_EQ(downloads.back().filename, "f1");

  // The same address and path moves to the front; another path is another entry.
  record_download(f.app(), {"again", "https://e.test/5", "/d/f", "failed"});
  record_download(f.app(), {"other", "https://e.test/6", "/d/g", "started"});
  downloads = load_state(f.app()).downloads;
  ASSERT_EQ(downloads.size(), DOWNLOADS_CAP);
  EXPECT_EQ(downloads[0].filename, "other");
  EXPECT_EQ(downloads[1].filename, "again");
  EXPECT_EQ(std::count_if(downloads.begin(), downloads.end(),
                          [](const DownloadRecord& d) { return d.url == "https://e.test/5"; }),
            1);
}

TEST(Downloads, EveryTabViewHandsItsDownloadsToTheBrowser) {
  FakeApp f;
  f.open_main_window();
  ASSERT_TRUE(f.invoke("navigate_to", {{"url", "https://e.test/"}, {"tabId", "t1"}, {"isPrivate", true}}).ok());
  const auto& handlers = f.shell().webview("browser-tab-t1").options.handlers;
  ASSERT_TRUE(handlers.on_download_started && handlers.on_download_finished);
  const auto at = handlers.on_download_started("https://e.test/x.bin", "x.bin");
  ASSERT_TRUE(at);
  handlers.on_download_finished("https://e.test/x.bin", at, true);
  EXPECT_TRUE(load_state(f.app()).downloads.empty());  // the tab is private
  EXPECT_EQ(download_events(f).size(), 2u);
}

}  // namespace
}  // namespace orvi
