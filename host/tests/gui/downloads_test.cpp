#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/open_page.h"
#include "click_until.h"
#include "fixtures/local_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "resetting_server.h"
#include "support/temp_dir.h"
#include "widget_pixels.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::LocalServer;
using test::RealInput;
using test::TempDir;

constexpr const char* PAGE = R"(<!doctype html><title>Page</title><style>a { display: block; font-size: 40px; }</style>
<a id="nothing" href="/nothing">nothing</a><a id="binary" href="/data.bin">data</a>)";
// An executable's first bytes, a zero among them.
const std::string BINARY = std::string{'\x7f', 'E', 'L', 'F', '\0', '\x01', '\x02'} + " binary";

// Eight frames nobody sees, each sent by the page alone to a file: an
// executable, an attachment, or an address that leads to the executable.
constexpr const char* FRAMES_PAGE = R"(<!doctype html><title>Frames</title>
<style>a { display: block; font-size: 40px; } iframe.hidden { display: none; }</style>
<a id="to-frame" href="/to-data?clicked" target="shown">into the frame</a>
<iframe id="shown" name="shown" src="/frame-page" style="width: 600px; height: 200px"></iframe>
<iframe class="hidden" src="/data.bin?hidden=1"></iframe><iframe class="hidden" src="/data.bin?hidden=2"></iframe>
<iframe class="hidden" src="/data.bin?hidden=3"></iframe><iframe class="hidden" src="/report?hidden=4"></iframe>
<iframe class="hidden" src="/report?hidden=5"></iframe><iframe class="hidden" src="/report?hidden=6"></iframe>
<iframe class="hidden" src="/to-data?hidden=7"></iframe><iframe class="hidden" src="/to-data?hidden=8"></iframe>
<button id="many" style="font-size: 40px" onclick="for (const n of [1, 2, 3]) {
  const frame = document.createElement('iframe'); frame.className = 'hidden'; frame.src = '/data.bin?many=' + n;
  document.body.appendChild(frame); }">three files</button>)";
constexpr int HIDDEN_FRAMES = 8;
// Makes download links and clicks them by script, again and again, without
// the user: data: addresses of a type the engine shows and of one it does
// not, a blob: address and one of its own host; tells the page above how
// many it has clicked. The user's own link is a data: one too.
constexpr const char* SAVING_FRAME = R"(<!doctype html><body style="margin: 0">
<a id="own" download="own.txt" href="data:text/plain,the%20user%27s%20own" style="font-size: 30px">save</a>
<script>
  let clicked = 0;
  const clicking = setInterval(() => {
    for (const href of ['data:text/plain,page%20text', 'data:application/octet-stream,bytes',
                        URL.createObjectURL(new Blob(['blob bytes'])), '/report?scripted']) {
      const link = document.createElement('a');
      link.download = 'saved-' + ++clicked + '.txt';
      link.href = href;
      document.body.appendChild(link);
      link.click();
    }
    parent.postMessage(clicked, '*');
  }, 100);
  // A frame's next navigation cancels the one before while the engine still
  // decides on it: the frame the user clicks in goes quiet at the press, or
  // a slow machine would lose the user's own download to the next tick. The
  // other frames go on.
  addEventListener('pointerdown', () => clearInterval(clicking));
</script>)";
std::string saving_frames_page(const std::string& other_host_frame) {
  return R"(<!doctype html><title>Saving frames</title><script>
  window.clicks = {};
  addEventListener('message', (e) => { window.clicks[e.origin] = e.data; });
</script>
<iframe id="shown" src="/saving-frame" style="width: 400px; height: 100px"></iframe>
<iframe style="display: none" src="/saving-frame"></iframe>
<iframe style="display: none" src=")" +
         other_host_frame + R"("></iframe>)";
}

constexpr const char* FRAME_PAGE = R"(<!doctype html><body style="margin: 0">
<a id="inner" href="/report?inner" style="font-size: 30px">the report</a></body>)";

// Links to files of one name: the first four in the page, the other four in
// a frame from a second host (one host takes only six connections at once,
// and a download link names a file of its own host only).
constexpr int HELD_FILES = 8;
constexpr int LINKS_IN_PAGE = 4;
constexpr int LINK_HEIGHT = 50;
std::string links_page(int first, int last, const std::string& frame_url) {
  std::string page = "<!doctype html><title>Links</title><body style=\"margin: 0\">";
  for (int n = first; n <= last; ++n) {
    page += "<a download href=\"/file/" + std::to_string(n) +
            "\" style=\"display: block; font-size: 30px; height: " + std::to_string(LINK_HEIGHT) + "px\">file " +
            std::to_string(n) + "</a>";
  }
  if (!frame_url.empty()) {
    page += "<iframe id=\"more\" src=\"" + frame_url +
            "\" onload=\"this.dataset.loaded = 1\" style=\"border: 0; width: 400px; height: 300px\"></iframe>";
  }
  return page;
}

// Answers every "/file/N" only once all HELD_FILES requests have come, all
// at the same moment, each with its own bytes under the same file name.
class HeldFiles {
 public:
  static std::string body(int n) { return "the bytes of file " + std::to_string(n); }

  void add_routes(httplib::Server& s) {
    s.Get(R"(/file/(\d+))", [this](const httplib::Request& request, httplib::Response& r) {
      std::unique_lock lock(mutex_);
      ++arrived_;
      all_came_.notify_all();
      all_came_.wait_for(lock, std::chrono::seconds(30), [this] { return arrived_ >= HELD_FILES || released_; });
      r.set_header("Content-Disposition", R"(attachment; filename="same.txt")");
      r.set_content(body(std::stoi(request.matches[1].str())), "text/plain");
    });
  }
  int arrived() {
    std::lock_guard lock(mutex_);
    return arrived_;
  }
  // Lets every held request go, for a test that gives up.
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    all_came_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable all_came_;
  int arrived_ = 0;
  bool released_ = false;
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

class Downloads : public testing::Test {
 protected:
  void SetUp() override {
    gui.set_download_dir(dir());
    // The state file lives as long as the process: earlier tests' downloads go.
    update_state(gui.app(), [](BrowserState& state) { state.downloads.clear(); });
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(gui.listen_in_chrome({"browser-download"}));
  }

  void TearDown() override { held.release(); }

  std::filesystem::path dir() const { return downloads.path() / "Downloads"; }

  // Every entry of the download folder, by name.
  std::set<std::string> files() const {
    std::set<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(dir(), missing)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Opens the page in `tab`, then follows a link to the attachment, as a
  // user's click would.
  void download_in(const std::string& tab, bool is_private) {
    ASSERT_TRUE(navigate_to(gui.app(), server.url("/page"), tab, is_private).ok());
    ASSERT_TRUE(gui.wait_for_page(tab_label(tab)));
    ASSERT_EQ(gui.value_of(tab_label(tab), "location.href = '/report'; return true;"), true);
  }

  std::vector<std::string> statuses() {
    std::vector<std::string> out;
    for (const auto& event : gui.heard("browser-download")) out.push_back(event["status"].get<std::string>());
    return out;
  }

  bool finished_count(std::size_t count) {
    return gui.run_until([&] {
      auto all = statuses();
      return std::count(all.begin(), all.end(), "finished") == static_cast<long>(count);
    });
  }

  // Clicks the element `id` of the page in `tab` with the real mouse, at
  // (x, y) from its top left corner, or 20 pixels in and half way down.
  bool click_link(const std::string& tab, const std::string& id, const std::function<bool()>& taken,
                  std::optional<std::pair<double, double>> at = std::nullopt) {
    const auto corner = gui.value_of(tab_label(tab), "const r = document.getElementById('" + id +
                                                         "').getBoundingClientRect();"
                                                         "return [r.left, r.top, r.height];");
    if (!corner.is_array()) return false;
    const auto [x, y] = at.value_or(std::pair{20.0, corner[2].get<double>() / 2});
    return test::click_until(gui, input, tab_label(tab), corner[0].get<double>() + x, corner[1].get<double>() + y,
                             taken);
  }

  std::atomic<int> hidden_requests{0};
  std::atomic<int> many_requests{0};
  HeldFiles held;
  LocalServer server{[this](httplib::Server& s) {
    s.Get("/page", [](const httplib::Request&, httplib::Response& r) { r.set_content(PAGE, "text/html"); });
    s.Get("/report", [](const httplib::Request&, httplib::Response& r) {
      r.set_header("Content-Disposition", R"(attachment; filename="report.txt")");
      r.set_content("the report", "text/plain");
    });
    // No Content-Disposition: only the type says it is no page.
    s.Get("/data.bin",
          [](const httplib::Request&, httplib::Response& r) { r.set_content(BINARY, "application/octet-stream"); });
    s.Get("/nothing", [](const httplib::Request&, httplib::Response& r) { r.status = 204; });
    s.Get("/frames", [](const httplib::Request&, httplib::Response& r) { r.set_content(FRAMES_PAGE, "text/html"); });
    s.Get("/frame-page", [](const httplib::Request&, httplib::Response& r) { r.set_content(FRAME_PAGE, "text/html"); });
    s.Get("/saving-frame",
          [](const httplib::Request&, httplib::Response& r) { r.set_content(SAVING_FRAME, "text/html"); });
    s.Get("/saving-frames", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(saving_frames_page(other.url("/saving-frame")), "text/html");
    });
    s.Get("/to-data", [](const httplib::Request& request, httplib::Response& r) {
      r.set_redirect("/data.bin?" + (request.has_param("hidden") ? "hidden=" + request.get_param_value("hidden")
                                                                 : std::string("clicked")));
    });
    s.Get("/links", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(links_page(1, LINKS_IN_PAGE, other.url("/more-links")), "text/html");
    });
    held.add_routes(s);
    // A hidden frame's file, counted as it is answered.
    s.set_post_routing_handler([this](const httplib::Request& request, httplib::Response&) {
      if (request.has_param("hidden") && request.path != "/to-data") ++hidden_requests;
      if (request.has_param("many")) ++many_requests;
    });
  }};
  LocalServer other{[this](httplib::Server& s) {
                      s.Get("/more-links", [](const httplib::Request&, httplib::Response& r) {
                        r.set_content(links_page(LINKS_IN_PAGE + 1, HELD_FILES, ""), "text/html");
                      });
                      s.Get("/saving-frame", [](const httplib::Request&, httplib::Response& r) {
                        r.set_content(SAVING_FRAME, "text/html");
                      });
                      held.add_routes(s);
                    },
                    {.host = "127.0.0.2"}};
  TempDir downloads;
  // Real clicks need a display no other test's windows share.
  const bool own_display_ = (test::use_own_display(), true);
  GuiApp gui;
  RealInput input{gui.shell()};
};

TEST_F(Downloads, ARealDownloadLandsInTheFolderAndASecondOneTakesAFreeName) {
  const auto dir = downloads.path() / "Downloads";
  download_in("tab-1", false);
  ASSERT_TRUE(finished_count(1));
  EXPECT_EQ(read_file(dir / "report.txt"), "the report");
  EXPECT_EQ(statuses(), (std::vector<std::string>{"started", "finished"}));
  const auto first = load_state(gui.app()).downloads;
  ASSERT_EQ(first.size(), 1u);  // the end took the start's place
  EXPECT_EQ(first[0].filename, "report.txt");
  EXPECT_EQ(first[0].url, server.url("/report"));
  EXPECT_EQ(first[0].path, (dir / "report.txt").string());
  EXPECT_EQ(first[0].status, "finished");
  ASSERT_EQ(gui.notifier().shown.size(), 1u);
  EXPECT_EQ(gui.notifier().shown[0].title, "Download Complete");
  EXPECT_EQ(gui.notifier().shown[0].body, "report.txt");

  // The user changed the first file meanwhile: it stays as it is. (The
  // user opens the file's address this time: the page has saved the one
  // file it may save by itself.)
  write_file(dir / "report.txt", "my notes");
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/report"), "tab-1", false).ok());
  ASSERT_TRUE(finished_count(2));
  EXPECT_EQ(read_file(dir / "report.txt"), "my notes");
  EXPECT_EQ(read_file(dir / "report (1).txt"), "the report");
  const auto second = load_state(gui.app()).downloads;
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].path, (dir / "report (1).txt").string());
  EXPECT_EQ(second[0].status, "finished");
}

TEST_F(Downloads, APrivateTabsDownloadIsReportedButNotRecorded) {
  download_in("tab-2", true);
  ASSERT_TRUE(finished_count(1));
  EXPECT_EQ(read_file(downloads.path() / "Downloads" / "report.txt"), "the report");
  EXPECT_EQ(statuses(), (std::vector<std::string>{"started", "finished"}));
  EXPECT_TRUE(load_state(gui.app()).downloads.empty());
}

TEST_F(Downloads, ALinkToAFileTheEngineCannotShowSavesItAndTheOldPageStays) {
  const auto dir = downloads.path() / "Downloads";
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/page"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1"), "document.getElementById('binary') !== null"));
  // A response with nothing in it is no file: clicked first, so that a
  // download of it would be reported before the binary's.
  ASSERT_TRUE(click_link("tab-1", "nothing", [] { return true; }));
  ASSERT_TRUE(click_link("tab-1", "binary", [&] { return !statuses().empty(); }));
  ASSERT_TRUE(finished_count(1));
  EXPECT_EQ(statuses(), (std::vector<std::string>{"started", "finished"}));
  EXPECT_EQ(read_file(dir / "data.bin"), BINARY);
  const auto records = load_state(gui.app()).downloads;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].filename, "data.bin");
  EXPECT_EQ(records[0].url, server.url("/data.bin"));
  EXPECT_EQ(records[0].path, (dir / "data.bin").string());
  EXPECT_EQ(records[0].status, "finished");
  EXPECT_EQ(gui.value_of(tab_label("tab-1"), "return location.pathname;"), "/page");
}

TEST_F(Downloads, AFrameSavesAFileOnlyWhereTheUserSentIt) {
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/frames"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1"), "document.getElementById('shown') !== null"));
  ASSERT_TRUE(gui.run_until([&] { return hidden_requests == HIDDEN_FRAMES; }));
  // Time for what the engine does with the answers, which came at once.
  gui.run_until([] { return false; }, std::chrono::seconds(2));
  EXPECT_TRUE(statuses().empty());
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(load_state(gui.app()).downloads.empty());

  // A click on a link into a frame, by way of a redirect.
  ASSERT_TRUE(click_link("tab-1", "to-frame", [&] { return !statuses().empty(); }));
  ASSERT_TRUE(finished_count(1));
  EXPECT_EQ(read_file(dir() / "data.bin"), BINARY);

  // The keyboard in the frame: a click on an empty spot of it, then Tab to
  // its link and Return.
  ASSERT_TRUE(click_link(
      "tab-1", "shown",
      [&] { return gui.value_of(tab_label("tab-1"), "return document.activeElement.id;") == "shown"; },
      std::pair{500.0, 150.0}));
  ASSERT_TRUE(input.key("Tab"));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(finished_count(2));
  EXPECT_EQ(read_file(dir() / "report.txt"), "the report");

  EXPECT_EQ(files(), (std::set<std::string>{"data.bin", "report.txt"}));
  EXPECT_EQ(statuses(), (std::vector<std::string>{"started", "finished", "started", "finished"}));
  const auto records = load_state(gui.app()).downloads;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].url, server.url("/report?inner"));
  EXPECT_EQ(records[1].url, server.url("/data.bin?clicked"));

  // One click whose handler sends three hidden frames to files saves one.
  ASSERT_TRUE(click_link("tab-1", "many", [&] { return many_requests == 3; }));
  ASSERT_TRUE(finished_count(3));
  gui.run_until([] { return false; }, std::chrono::seconds(2));
  EXPECT_EQ(files().size(), 3u);
  EXPECT_EQ(statuses().size(), 6u);
}

TEST_F(Downloads, AFrameSavesNoFileByScriptWhateverItsAddress) {
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/saving-frames"), "tab-1", false).ok());
  // Both hosts' frames have clicked many links of every kind.
  ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1"),
                                "Object.keys(clicks).length === 2 && Object.values(clicks).every((n) => n >= 120)"));
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_TRUE(statuses().empty());
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(load_state(gui.app()).downloads.empty());

  // The user's own click on a data: link in a frame still saves it, once.
  ASSERT_TRUE(click_link(
      "tab-1", "shown", [&] { return !statuses().empty(); }, std::pair{20.0, 20.0}));
  ASSERT_TRUE(finished_count(1));
  gui.run_until([] { return false; }, std::chrono::seconds(2));
  EXPECT_EQ(files(), std::set<std::string>{"own.txt"});
  EXPECT_EQ(read_file(dir() / "own.txt"), "the user's own");
  EXPECT_EQ(statuses(), (std::vector<std::string>{"started", "finished"}));
}

TEST_F(Downloads, ADownloadCutOffLeavesNoFileAndIsRecordedAsFailed) {
  test::ResettingServer cut("cut.bin");
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/page"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1")));
  ASSERT_EQ(gui.value_of(tab_label("tab-1"), "location.href = '" + cut.url("/cut") + "'; return true;"), true);
  ASSERT_TRUE(gui.run_until([&] { return statuses().size() == 2; }));
  EXPECT_EQ(statuses(), (std::vector<std::string>{"started", "failed"}));
  EXPECT_TRUE(files().empty());
  const auto records = load_state(gui.app()).downloads;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].url, cut.url("/cut"));
  EXPECT_EQ(records[0].path, (dir() / "cut.bin").string());
  EXPECT_EQ(records[0].status, "failed");
  EXPECT_TRUE(gui.notifier().shown.empty());
}

TEST_F(Downloads, DownloadsOfOneNameAnsweredAtOnceEachKeepTheirOwnFile) {
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/links"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1"), "document.getElementById('more').dataset.loaded === '1'"));
  // In quick succession: each click as soon as the one before has reached the
  // server, which answers none of them before all have come.
  for (int n = 1; n <= HELD_FILES; ++n) {
    const bool in_page = n <= LINKS_IN_PAGE;
    const double y = LINK_HEIGHT * ((in_page ? n : n - LINKS_IN_PAGE) - 1) + LINK_HEIGHT / 2.0;
    const auto taken = [&] { return held.arrived() >= n; };
    if (in_page) {
      ASSERT_TRUE(test::click_until(gui, input, tab_label("tab-1"), 20, y, taken)) << n;
    } else {
      ASSERT_TRUE(click_link("tab-1", "more", taken, std::pair{20.0, y})) << n;
    }
  }
  ASSERT_TRUE(gui.run_until([&] { return statuses().size() == 2u * HELD_FILES; }))
      << testing::PrintToString(statuses())
      << " asked: " << testing::PrintToString(test::question_texts(gui, tab_label("tab-1")));
  const auto ends = statuses();
  EXPECT_EQ(std::count(ends.begin(), ends.end(), "finished"), HELD_FILES);

  std::set<std::string> contents;
  for (const auto& name : files()) contents.insert(read_file(dir() / name));
  std::set<std::string> bodies;
  for (int n = 1; n <= HELD_FILES; ++n) bodies.insert(HeldFiles::body(n));
  EXPECT_EQ(files().size(), static_cast<std::size_t>(HELD_FILES));
  EXPECT_EQ(contents, bodies);

  const auto records = load_state(gui.app()).downloads;
  ASSERT_EQ(records.size(), static_cast<std::size_t>(HELD_FILES));
  std::set<std::string> paths;
  for (const auto& record : records) {
    paths.insert(record.path);
    EXPECT_EQ(record.status, "finished") << record.url;
    const int n = std::stoi(record.url.substr(record.url.rfind('/') + 1));
    EXPECT_EQ(read_file(record.path), HeldFiles::body(n)) << record.url << " in " << record.path;
  }
  EXPECT_EQ(paths.size(), static_cast<std::size_t>(HELD_FILES));
}

constexpr const char* CAMERA_PAGE = R"(<!doctype html><title>Camera</title><script>
  window.askCamera = async () => {
    try {
      const stream = await navigator.mediaDevices.getUserMedia({video: true});
      stream.getTracks().forEach((t) => t.stop());
      return 'granted';
    } catch (e) {
      return e.name;
    }
  };
</script>)";

class Permissions : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gui.open_chrome()); }

  GtkWidget* prompt() { return gui.shell().question_bar(tab_label("tab-1")); }

  // The camera is asked for; the page's promise settles later, as
  // window.answer.
  bool start_asking() {
    const char* start = "window.answer = null; window.askCamera().then((a) => { window.answer = a; }); return true;";
    return open_camera_page() && gui.value_of(tab_label("tab-1"), start) == Json(true) &&
           gui.run_until([&] { return prompt() != nullptr; });
  }

  Json page_answer() {
    Json answer;
    gui.run_until([&] { return !(answer = gui.value_of(tab_label("tab-1"), "return window.answer;")).is_null(); });
    return answer;
  }

  // What the prompt says: its texts in order.
  std::vector<std::string> prompt_texts() { return test::question_texts(gui, tab_label("tab-1")); }

  // Clicks a button of the prompt with the real mouse.
  bool click(const std::string& button_label) {
    return test::answer_question(gui, input, tab_label("tab-1"), button_label);
  }

  std::string stored() {
    const auto site = load_state(gui.app()).site_permissions[origin()];
    return site.contains("camera") ? site.at("camera") : "";
  }

  // A picture of the window as a person sees it, kept as an artifact.
  void keep_screenshot(const std::string& name) {
    GtkWidget* window = GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view(tab_label("tab-1")))));
    // Drawn once more after the prompt came.
    gui.run_until([] { return false; }, std::chrono::seconds(1));
    auto pixels = test::WidgetPixels::of(window);
    ASSERT_TRUE(pixels.has_value());
    const auto folder = std::filesystem::current_path() / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(pixels->save_png((folder / (name + ".png")).string()));
  }

  // The camera as the page sees it, with the engine's stand-in devices.
  std::string ask_camera() {
    if (!open_camera_page()) return "no page";
    auto answer = gui.call(tab_label("tab-1"), "return await window.askCamera();");
    return answer ? answer->get<std::string>() : answer.error();
  }

  bool open_camera_page() {
    const std::string label = tab_label("tab-1");
    if (!gui.shell().has_webview(label)) {
      if (!navigate_to(gui.app(), server.url("/camera"), "tab-1").ok()) return false;
      WebKitSettings* settings = webkit_web_view_get_settings(gui.shell().web_view(label));
      webkit_settings_set_enable_media_stream(settings, TRUE);
      webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
    }
    return gui.wait_for_page(label, "window.askCamera");
  }

  // The engine remembers a grant for as long as the page lives: a page of
  // its own asks afresh.
  bool reopen_camera_page(const std::string& query) {
    return navigate_to(gui.app(), server.url("/camera?" + query), "tab-1").ok() &&
           gui.wait_for_page(tab_label("tab-1"), "location.search === '?" + query + "' && window.askCamera");
  }

  void store(const std::string& decision) {
    update_state(gui.app(), [&](BrowserState& s) { s.site_permissions[origin()]["camera"] = decision; });
  }
  std::string origin() { return server.url(""); }

  LocalServer server{[](httplib::Server& s) {
    s.Get("/camera", [](const httplib::Request&, httplib::Response& r) { r.set_content(CAMERA_PAGE, "text/html"); });
    s.Get("/other", [](const httplib::Request&, httplib::Response& r) { r.set_content(PAGE, "text/html"); });
  }};
  // Real clicks need a display no other test's windows share.
  const bool own_display_ = (test::use_own_display(), true);
  GuiApp gui;
  RealInput input{gui.shell()};
};

TEST_F(Permissions, AStoredBlockRefusesTheCameraAndAnAllowGivesIt) {
  store("block");
  EXPECT_EQ(ask_camera(), "NotAllowedError");
  // Read afresh for each request.
  store("allow");
  EXPECT_EQ(ask_camera(), "granted");
}

TEST_F(Permissions, AskPutsTheQuestionOverThePageAndStoresTheAnswer) {
  // Nothing stored: asked, and the page waits for the answer.
  ASSERT_TRUE(start_asking());
  EXPECT_EQ(prompt_texts(), (std::vector<std::string>{origin() + " asks for: Camera", "Allow", "Block"}));
  // Over the page, and none of it is the page's.
  EXPECT_TRUE(gtk_widget_get_mapped(prompt()));
  EXPECT_EQ(gui.value_of(tab_label("tab-1"), "return document.body.innerText.trim();"), "");
  keep_screenshot("permission_prompt");
  ASSERT_TRUE(click("Allow"));
  EXPECT_EQ(page_answer(), "granted");
  EXPECT_EQ(stored(), "allow");
  // Answered from the store from now on.
  EXPECT_EQ(ask_camera(), "granted");

  store("ask");
  ASSERT_TRUE(reopen_camera_page("again"));
  ASSERT_TRUE(start_asking());
  ASSERT_TRUE(click("Block"));
  EXPECT_EQ(page_answer(), "NotAllowedError");
  EXPECT_EQ(stored(), "block");

  // The page goes before the user answers: refused, and nothing is stored.
  store("ask");
  ASSERT_TRUE(reopen_camera_page("last"));
  ASSERT_TRUE(start_asking());
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/other"), "tab-1").ok());
  EXPECT_TRUE(gui.run_until([&] { return prompt() == nullptr; }));
  EXPECT_EQ(stored(), "ask");
}

}  // namespace
}  // namespace orvi
