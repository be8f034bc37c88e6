// What a private tab opens stays private: the links the user opens from its
// page open in private tabs of its own store, and the chrome itself asks no
// site anything on its behalf.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/data_folders.h"
#include "browser/open_page.h"
#include "click_until.h"
#include "common/owned_fd.h"
#include "fixtures/local_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "page_menu.h"
#include "real_input.h"
#include "screenshot.h"
#include "support/files.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::LocalServer;
using test::RealInput;

// The page a private tab shows: it sets a cookie of the private session, and
// links to the same site, one for each way of opening a link in a new tab.
constexpr const char* LINKS = R"(<!doctype html><title>Links</title>
  <style>body { font: 28px/2 sans-serif; margin: 30px; } a { display: block; width: 12em; }</style>
  <a id="middle" href="/echo?via=middle">By the middle button</a>
  <a id="ctrl" href="/echo?via=ctrl">By Ctrl and a click</a>
  <a id="menu" href="/echo?via=menu">By the menu</a>)";

// Every request for /echo and the cookies it came with.
class EchoLog {
 public:
  void note(const std::string& via, const std::string& cookies) {
    std::lock_guard lock(mutex_);
    seen_.emplace_back(via, cookies);
  }
  std::vector<std::pair<std::string, std::string>> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> seen_;
};

class PrivateTabLinks : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gui.open_chrome()); }

  std::pair<double, double> centre_of(const std::string& label, const std::string& selector) {
    const Json at = gui.value_of(label, "const r = document.querySelector(" + Json(selector).dump() +
                                            ").getBoundingClientRect(); return [r.left + 30, r.top + r.height / 2];");
    EXPECT_TRUE(at.is_array()) << selector << ": " << at.dump();
    if (!at.is_array()) return {0, 0};
    return {at[0].get<double>(), at[1].get<double>()};
  }

  // The chips of the strip as [id, label], a private chip's label behind its
  // drawn lock written as "🔒 ".
  Json chips() {
    return gui.value_of("ui", R"(return [...document.querySelectorAll('#tabs-container [data-tab-id]')]
        .map((chip) => [chip.dataset.tabId,
                        (chip.querySelector('.tab-private') ? '🔒 ' : '') + chip.querySelector('.tab-title').textContent]);)");
  }

  // Opens a new tab with the chrome's button and types `url` into its page,
  // as a user does; answers the new tab's id.
  std::string open_typed(const char* button, const std::string& url) {
    const std::string before = active_tab_id(gui.app());
    EXPECT_EQ(gui.value_of("ui", std::string("document.getElementById('") + button + "').click(); return true;"), true);
    EXPECT_TRUE(gui.wait_for_page("ui", "document.activeElement.id === 'home-search-input'"));
    EXPECT_TRUE(input.type(url));
    EXPECT_TRUE(input.key("Return"));
    EXPECT_TRUE(gui.run_until([&] { return active_tab_id(gui.app()) != before; }));
    return active_tab_id(gui.app());
  }

  // Goes back to tab `id` by its chip and waits for its page to be shown.
  bool go_back_to(const std::string& id) {
    return gui.value_of("ui", "document.querySelector(\"[data-tab-id='" + id + "']\").click(); return true;") == true &&
           gui.run_until([&] {
             return active_tab_id(gui.app()) == id &&
                    gtk_widget_get_visible(GTK_WIDGET(gui.shell().web_view(tab_label(id))));
           });
  }

  bool choose_in_menu(const std::string& label, const std::string& selector, const std::string& item) {
    const auto [x, y] = centre_of(label, selector);
    GtkWidget* menu = test::open_page_menu_at(gui, input, label, x, y);
    return menu != nullptr && test::choose_page_menu_item(gui, input, menu, item);
  }

  EchoLog echoes;
  LocalServer server{[this](httplib::Server& routes) {
    routes.Get("/everyday", [](const httplib::Request&, httplib::Response& r) {
      r.set_header("Set-Cookie", "everyday=signed-in; Path=/; Max-Age=3600");
      r.set_content("<!doctype html><title>Signed in</title>", "text/html");
    });
    routes.Get("/links", [](const httplib::Request&, httplib::Response& r) {
      r.set_header("Set-Cookie", "private=visit; Path=/");
      r.set_content(LINKS, "text/html");
    });
    routes.Get("/echo", [this](const httplib::Request& request, httplib::Response& r) {
      const std::string via = request.get_param_value("via");
      echoes.note(via, request.get_header_value("Cookie"));
      r.set_content("<!doctype html><title>Echo " + via + "</title>", "text/html");
    });
  }};
  // Real clicks need a display no other test's windows share.
  const bool own_display_ = (test::use_own_display(), true);
  GuiApp gui;
  RealInput input{gui.shell()};
};

TEST_F(PrivateTabLinks, LinksOpenedFromAPrivateTabOpenPrivateWithItsCookiesAloneAndLeaveNoTrace) {
  // The user's everyday cookie, set in an ordinary tab.
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/everyday"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-1", "document.cookie === 'everyday=signed-in'"));

  const std::string opener = open_typed("new-private-tab-btn", server.url("/links"));
  const std::string page = tab_label(opener);
  ASSERT_TRUE(gui.wait_for_page(page, "document.cookie === 'private=visit' && document.getElementById('menu')"));

  // A middle click, Ctrl and a click, and the page menu's item, each on a
  // link to the same site, each from the private tab's page.
  const auto [mx, my] = centre_of(page, "#middle");
  ASSERT_TRUE(input.middle_click(page, mx, my));
  ASSERT_TRUE(gui.run_until([&] { return echoes.seen().size() == 1; }));
  ASSERT_TRUE(go_back_to(opener));
  const auto [cx, cy] = centre_of(page, "#ctrl");
  ASSERT_TRUE(input.ctrl_click(page, cx, cy));
  ASSERT_TRUE(gui.run_until([&] { return echoes.seen().size() == 2; }));
  ASSERT_TRUE(go_back_to(opener));
  ASSERT_TRUE(choose_in_menu(page, "#menu", "Open Link in New Tab"));
  ASSERT_TRUE(gui.run_until([&] { return echoes.seen().size() == 3; }));

  // The site saw the private visit's cookie alone, never the everyday one.
  EXPECT_EQ(echoes.seen(), (std::vector<std::pair<std::string, std::string>>{
                               {"middle", "private=visit"}, {"ctrl", "private=visit"}, {"menu", "private=visit"}}));
  // Each opened as a private tab.
  ASSERT_TRUE(gui.run_until([&] { return chips().size() == 5 && chips()[4][1] == "🔒 Echo menu"; })) << chips();
  EXPECT_EQ(chips(), Json::parse(R"([["tab-1", "Signed in"], ["tab-2", "🔒 Links"], ["tab-3", "🔒 Echo middle"],
                                     ["tab-4", "🔒 Echo ctrl"], ["tab-5", "🔒 Echo menu"]])"));
  test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "private_tab_links");

  // Closed, it is not kept to be brought back.
  EXPECT_EQ(gui.value_of("ui", "document.querySelector(\"[data-tab-id='tab-5'] .tab-close\").click(); return true;"),
            true);
  ASSERT_TRUE(gui.run_until([&] { return chips().size() == 4; })) << chips();
  gui.run_until([] { return false; }, std::chrono::seconds(1));

  // Nothing of them reached the state file: no saved tab, no history.
  finish_state_writes(gui.app());
  const std::string file = test::read_file(*app_data_root(gui.app()) / "browser_state.json");
  EXPECT_EQ(file.find("/echo"), std::string::npos) << file;
  EXPECT_EQ(file.find("/links"), std::string::npos) << file;
  EXPECT_NE(file.find("/everyday"), std::string::npos) << file;
}

// A listening socket on port 443 of a loopback address, which notes every
// connection made to it.
class HttpsPortListener {
 public:
  // Binds the first free address of 127.0.N.2; none when this process may
  // not bind the port.
  HttpsPortListener() {
    for (int n = 40 + static_cast<int>(getpid() % 150); n < 255; ++n) {
      const std::string address = "127.0." + std::to_string(n) + ".2";
      fd_.emplace(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
      sockaddr_in at{};
      at.sin_family = AF_INET;
      at.sin_port = htons(443);
      inet_pton(AF_INET, address.c_str(), &at.sin_addr);
      if (bind(fd_->get(), reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 && listen(fd_->get(), 64) == 0) {
        host_ = address;
        return;
      }
      const int failure = errno;
      fd_.reset();
      if (failure == EACCES) return;
    }
  }

  bool listening() const { return fd_.has_value(); }
  const std::string& host() const { return host_; }

  // The connections made so far; each is closed as it is counted.
  int connections() {
    for (int peer; (peer = accept(fd_->get(), nullptr, nullptr)) >= 0;) {
      OwnedFd counted(peer);
      ++count_;
    }
    return count_;
  }

 private:
  std::optional<OwnedFd> fd_;
  std::string host_;
  int count_ = 0;
};

// Files below `dir` whose bytes hold `text`.
std::vector<std::string> files_naming(const std::filesystem::path& dir, const std::string& text) {
  std::vector<std::string> found;
  std::error_code ignored;
  if (!std::filesystem::exists(dir, ignored)) return found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ignored)) {
    if (!entry.is_regular_file(ignored)) continue;
    if (test::read_file(entry.path()).find(text) != std::string::npos) found.push_back(entry.path().string());
  }
  return found;
}

TEST_F(PrivateTabLinks, TheChromeAsksNoSiteForAPrivateTabsIconAndKeepsNothingOfIt) {
  HttpsPortListener https;
  if (!https.listening()) GTEST_SKIP() << "this process may not listen on port 443";
  LocalServer site{[](httplib::Server& routes) {
                     routes.Get("/", [](const httplib::Request&, httplib::Response& r) {
                       r.set_content("<!doctype html><title>Quiet</title><p>A plain page.", "text/html");
                     });
                   },
                   {.host = https.host()}};

  const std::string tab = open_typed("new-private-tab-btn", site.url("/"));
  ASSERT_TRUE(gui.wait_for_page(tab_label(tab), "document.title === 'Quiet'"));
  ASSERT_TRUE(gui.wait_for_page(
      "ui", "document.querySelector('[data-tab-id=\"" + tab +
                "\"] .tab-title').textContent === 'Quiet' && document.querySelector('[data-tab-id=\"" + tab +
                "\"] .tab-private') && "
                "!document.querySelector('[data-tab-id=\"" +
                tab + "\"] .loading')"));
  // Time for an icon's request, had the chrome made one.
  gui.run_until([] { return false; }, std::chrono::seconds(3));
  test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "private_tab_without_icon");
  EXPECT_EQ(https.connections(), 0);
  WebKitWebsiteDataManager* chrome_data =
      webkit_network_session_get_website_data_manager(webkit_web_view_get_network_session(gui.shell().web_view("ui")));
  for (const char* dir : {webkit_website_data_manager_get_base_cache_directory(chrome_data),
                          webkit_website_data_manager_get_base_data_directory(chrome_data)}) {
    if (dir != nullptr) {
      EXPECT_EQ(files_naming(dir, https.host()), std::vector<std::string>{}) << dir;
    }
  }

  // The same page in an ordinary tab has its icon asked for, as before: the
  // listener hears what the chrome asks.
  (void)open_typed("new-tab-btn", site.url("/"));
  EXPECT_TRUE(gui.run_until([&] { return https.connections() > 0; }));
}

}  // namespace
}  // namespace orvi
