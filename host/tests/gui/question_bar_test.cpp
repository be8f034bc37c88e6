// What a page may ask of the user over its page: whether its site may show
// notifications, and whether it may save several files. Nothing happens
// until the user answers with a deliberate click of the real mouse: a
// page's notification is never shown unasked and always names its site, and
// a page saves no more than one file without the user.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "browser/browser_state.h"
#include "browser/open_page.h"
#include "click_until.h"
#include "fixtures/local_server.h"
#include "gui_app.h"
#include "notification_daemon.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"
#include "support/temp_dir.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::LocalServer;
using test::RealInput;

// A page full of loud text and colour, where the question must still stand
// out whole; a frame of another host in it, where given, forges what it can.
std::string busy_page(const std::string& frame_url) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "Allow Block Open Cancel the page's own words ";
  return R"(<!doctype html><title>Busy</title>
<style>
  body { margin: 0; font: bold 22px/1.25 sans-serif; color: #111;
         background: repeating-linear-gradient(45deg, #fde047 0 18px, #f472b6 18px 36px); }
  button { font-size: 30px; margin: 20px; }
</style>
<button id="save">Save one file</button>
)" + (frame_url.empty() ? "" : "<iframe id=\"frame\" src=\"" + frame_url + "\" width=\"300\" height=\"60\"></iframe>") +
         R"(
<p>)" + text +
         R"(</p>
<script>
  window.notifyNow = (title, body) => { new Notification(title, {body}); return true; };
  const save = (n) => {
    const link = Object.assign(document.createElement('a'), {href: '/file?n=' + n, download: ''});
    document.body.appendChild(link);
    link.click();
  };
  // Each file is asked for once the one before has been answered: a page's
  // next load would otherwise cancel one still waiting for its answer.
  const served = async (n) => (await (await fetch('/served?n=' + n)).text()) === 'yes';
  window.saveMany = async (first, count) => {
    for (let n = first; n < first + count; ++n) {
      save(n);
      for (let tries = 0; tries < 100 && !(await served(n)); ++tries) {
        await new Promise((next) => setTimeout(next, 50));
      }
      await new Promise((next) => setTimeout(next, 150));
    }
    return true;
  };
  document.getElementById('save').addEventListener('click', () => save(100));
</script>)";
}

// A frame of another host: the messages it sends by address, and an event
// it tries to raise in the page around it.
constexpr const char* FRAME = R"(<!doctype html><script>
  location.href = 'redevazezir://notify?title=From+a+frame';
  try {
    parent.dispatchEvent(new CustomEvent('orvi-page-request', {detail: 'redevazezir://notify?title=Forged'}));
  } catch (_) {}
</script>)";

class QuestionBar : public testing::Test {
 protected:
  void SetUp() override {
    gui.set_download_dir(downloads.path());
    ASSERT_TRUE(gui.open_chrome());
  }

  // The page /busy of `site`, with a frame from `framing` where given.
  // Each visit is told apart, so that the wait is not met by the page before.
  void open_busy(const LocalServer& site, const LocalServer* framing) {
    const std::string visit = "visit=" + std::to_string(++visits);
    const std::string frame = "&frame=" + (framing ? framing->url("/frame") : "");
    ASSERT_TRUE(navigate_to(gui.app(), site.url("/busy?" + visit + frame), "tab-1", false).ok());
    ASSERT_TRUE(
        gui.wait_for_page(page, "typeof saveMany === 'function' && location.search.startsWith('?" + visit + "&')"));
  }

  GtkWidget* bar() { return gui.shell().question_bar(page); }

  std::vector<std::string> bar_texts() { return test::question_texts(gui, page); }

  bool answer(const std::string& button) { return test::answer_question(gui, input, page, button); }

  void settle() {
    gui.run_until([] { return false; }, std::chrono::seconds(1));
  }

  std::set<std::string> files() const {
    std::set<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(downloads.path(), missing)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::optional<std::string> stored(const std::string& origin, const std::string& kind) {
    const auto state = load_state(gui.app());
    const auto site = state.site_permissions.find(origin);
    if (site == state.site_permissions.end() || !site->second.contains(kind)) return std::nullopt;
    return site->second.at(kind);
  }

  using Shown = std::vector<std::pair<std::string, std::optional<std::string>>>;
  Shown shown() {
    Shown out;
    for (const auto& n : gui.notifier().shown) out.emplace_back(n.title, n.body);
    return out;
  }

  static void page_routes(httplib::Server& s) {
    s.Get("/busy", [](const httplib::Request& request, httplib::Response& r) {
      r.set_content(busy_page(request.get_param_value("frame")), "text/html");
    });
    s.Get("/frame", [](const httplib::Request&, httplib::Response& r) { r.set_content(FRAME, "text/html"); });
    // A file that can never come: nothing listens where it leads.
    s.Get("/gone",
          [](const httplib::Request&, httplib::Response& r) { r.set_redirect("http://127.0.0.1:1/nothing.txt"); });
    // The files answered so far, by number.
    auto served = std::make_shared<std::pair<std::mutex, std::set<std::string>>>();
    s.Get("/file", [served](const httplib::Request& request, httplib::Response& r) {
      const std::string n = request.get_param_value("n");
      const std::string name = "file-" + n + ".txt";
      r.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
      r.set_content("the bytes of " + name, "text/plain");
      const std::lock_guard lock(served->first);
      served->second.insert(n);
    });
    s.Get("/served", [served](const httplib::Request& request, httplib::Response& r) {
      const std::lock_guard lock(served->first);
      r.set_content(served->second.contains(request.get_param_value("n")) ? "yes" : "no", "text/plain");
    });
  }

  const std::string page = "browser-tab-tab-1";
  int visits = 0;
  LocalServer server{page_routes};
  LocalServer other{page_routes, {.host = "127.0.0.2"}};
  std::unique_ptr<test::FakeDbusService> desktop = test::notification_daemon();
  test::TempDir downloads;
  // Real clicks need a display no other test's windows share.
  const bool own_display_ = (test::use_own_display(), true);
  GuiApp gui;
  RealInput input{gui.shell()};
};

TEST_F(QuestionBar, APageNotificationIsShownOnlyWhereTheUserAllowedItsSiteAndNamesTheSite) {
  open_busy(server, &other);
  const std::string site = server.url("");
  settle();
  // The frame's messages reached nobody.
  EXPECT_EQ(shown(), Shown{});
  EXPECT_EQ(bar(), nullptr);

  // The site's first notification asks, over the page, and shows nothing.
  ASSERT_EQ(gui.value_of(page, "return notifyNow('Download Complete', 'setup.exe');"), true);
  ASSERT_TRUE(gui.run_until([&] { return bar() != nullptr; }));
  EXPECT_EQ(bar_texts(), (std::vector<std::string>{site + " wants to show notifications", "Allow", "Block"}));
  test::keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(bar())), "notification_question");
  ASSERT_EQ(gui.value_of(page, "return notifyNow('Meanwhile', '');"), true);
  settle();
  EXPECT_EQ(shown(), Shown{});

  // Allowed: stored for the site, as the popover shows, and the question's
  // notification shown with the site's name on it.
  ASSERT_TRUE(answer("Allow"));
  ASSERT_TRUE(gui.run_until([&] { return !shown().empty(); }));
  EXPECT_EQ(shown(), (Shown{{site, "Download Complete\nsetup.exe"}}));
  EXPECT_EQ(stored(site, "notifications"), "allow");
  EXPECT_EQ(gui.value_of("ui", R"(
    document.getElementById('security-btn').click();
    const select = document.querySelector('select[data-perm-kind="notifications"]');
    for (let i = 0; i < 100 && select.value !== 'allow'; ++i) await new Promise((next) => setTimeout(next, 50));
    document.getElementById('security-btn').click();
    return select.value;)"),
            "allow");
  ASSERT_EQ(gui.value_of(page, "return notifyNow('Second', '');"), true);
  ASSERT_TRUE(gui.run_until([&] { return shown().size() == 2; }));
  EXPECT_EQ(shown()[1], (std::pair<std::string, std::optional<std::string>>{site, "Second"}));
  EXPECT_EQ(bar(), nullptr);

  // Another site, blocked: nothing then or later, and no more questions.
  open_busy(other, &server);
  const std::string other_site = other.url("");
  ASSERT_EQ(gui.value_of(page, "return notifyNow('Hello', '');"), true);
  ASSERT_TRUE(gui.run_until([&] { return bar() != nullptr; }));
  EXPECT_EQ(bar_texts()[0], other_site + " wants to show notifications");
  ASSERT_TRUE(answer("Block"));
  EXPECT_EQ(stored(other_site, "notifications"), "block");
  ASSERT_EQ(gui.value_of(page, "return notifyNow('Again', '');"), true);
  settle();
  EXPECT_EQ(bar(), nullptr);
  EXPECT_EQ(shown().size(), 2u);
  // The browser shows them through its own notifier; the engine showed none
  // of its own on the desktop.
  EXPECT_TRUE(desktop->calls("Notify").empty());
}

TEST_F(QuestionBar, APageSavesOneFileWithoutTheUserAndMoreOnlyWithTheUsersLeave) {
  // Without a frame: a page that holds one saves no file by script at all.
  open_busy(server, nullptr);
  const std::string site = server.url("");
  // Six files by script, with no input at all: one is saved, the rest wait.
  ASSERT_EQ(gui.value_of(page, "return await saveMany(1, 6);"), true);
  ASSERT_TRUE(gui.run_until([&] { return bar() != nullptr && files().size() == 1; }));
  EXPECT_EQ(bar_texts(), (std::vector<std::string>{site + " wants to download several files", "Allow", "Block"}));
  settle();
  EXPECT_EQ(files().size(), 1u);
  test::keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(bar())), "downloads_question");

  // Allowed: those that waited are saved, and so are the page's next ones.
  ASSERT_TRUE(answer("Allow"));
  ASSERT_TRUE(gui.run_until([&] { return files().size() == 6; }));
  ASSERT_EQ(gui.value_of(page, "return await saveMany(7, 2);"), true);
  ASSERT_TRUE(gui.run_until([&] { return files().size() == 8; }))
      << files().size() << " files; asked: " << (bar() != nullptr ? bar_texts()[0] : "nothing");
  EXPECT_EQ(bar(), nullptr);
  // Nothing is stored: the answer was this page's.
  EXPECT_EQ(stored(site, "automaticdownloads"), std::nullopt);

  // A new page the user opens saves one file by itself; refused, the others
  // go, and the page asks no more.
  open_busy(server, nullptr);
  ASSERT_EQ(gui.value_of(page, "return await saveMany(11, 3);"), true);
  ASSERT_TRUE(gui.run_until([&] { return bar() != nullptr && files().size() == 9; }));
  ASSERT_TRUE(answer("Block"));
  ASSERT_EQ(gui.value_of(page, "return await saveMany(14, 2);"), true);
  settle();
  EXPECT_EQ(bar(), nullptr);
  EXPECT_EQ(files().size(), 9u);

  // The user's own click on the page's button still saves its file.
  const Json place = gui.value_of(page, R"(const r = document.getElementById('save').getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];)");
  ASSERT_TRUE(place.is_array());
  ASSERT_TRUE(input.click(page, place[0].get<double>(), place[1].get<double>()));
  ASSERT_TRUE(gui.run_until([&] { return files().contains("file-100.txt"); }));
  settle();
  EXPECT_EQ(files().size(), 10u);
  // Refused files were neither recorded nor announced.
  for (const auto& record : load_state(gui.app()).downloads) {
    EXPECT_EQ(record.url.find("n=12"), std::string::npos) << record.url;
  }
}

TEST_F(QuestionBar, AFileThatWaitsForTheUsersLeaveAndFailsIsNeitherRecordedNorAnnounced) {
  open_busy(server, nullptr);
  ASSERT_TRUE(gui.listen_in_chrome({"browser-download"}));
  // The one file the page may save by itself.
  ASSERT_EQ(gui.value_of(page, "return await saveMany(1, 1);"), true);
  ASSERT_TRUE(gui.run_until([&] { return files().size() == 1; }));
  // The next waits for the user, and fails meanwhile.
  ASSERT_EQ(gui.value_of(page, R"(
    const link = Object.assign(document.createElement('a'), {href: '/gone', download: ''});
    document.body.appendChild(link);
    link.click();
    return true;)"),
            true);
  ASSERT_TRUE(gui.run_until([&] { return bar() != nullptr; }));
  settle();
  settle();
  for (const auto& record : load_state(gui.app()).downloads) {
    EXPECT_TRUE(record.url.find("gone") == std::string::npos && record.url.find("nothing") == std::string::npos)
        << record.url << " " << record.status;
  }
  for (const auto& event : gui.heard("browser-download")) {
    EXPECT_TRUE(event.dump().find("gone") == std::string::npos && event.dump().find("nothing") == std::string::npos)
        << event.dump();
  }
}

}  // namespace
}  // namespace orvi
