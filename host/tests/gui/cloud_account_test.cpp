#include <gtest/gtest.h>

#include "auth/auth_state.h"
#include "browser/active_tab.h"
#include "browser/open_page.h"
#include "common/c_ptr.h"
#include "fixtures/fake_cloud.h"
#include "fixtures/nimbrel_service.h"
#include "gui_app.h"
#include "shell/gtk/g_ref.h"

namespace orvi {
namespace {

using test::FakeCloud;
using test::GuiApp;
using test::NimbrelService;

// The session cookie is secure: a tab sends it over https only. The tabs'
// pages of the service therefore come from a second fake over TLS on the same
// host, whose certificate the tabs' data store is told to trust; cookies are
// the host's, whatever the port. The host's own calls go to the plain fake.
class CloudAccount : public testing::Test {
 protected:
  void SetUp() override {
    gui.app().cloud_base_url = cloud.base_url();
    pages.on("GET", "/", test::CloudReply::html("<!doctype html><title>Nimbrel</title>"));
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_NO_FATAL_FAILURE(trust_pages());
  }

  // Every non-private tab shares one data store: a first tab opens it, tells
  // it to trust the pages' certificate, and goes again.
  void trust_pages() {
    ASSERT_TRUE(navigate_to(gui.app(), cloud.url("/login"), "tab-0").ok());
    // The first tab starts the tabs' web and network processes: on a loaded
    // two-core machine that has taken longer than half a minute.
    ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-0", "document.title === 'Sign in'", std::chrono::seconds(90)));
    GError* raw_error = nullptr;
    auto certificate = shell::gtk::GRef<GTlsCertificate>::adopt(
        g_tls_certificate_new_from_pem(pages.certificate_pem().c_str(), -1, &raw_error));
    const GErrorPtr failure(raw_error);
    ASSERT_FALSE(failure) << failure->message;
    webkit_network_session_allow_tls_certificate_for_host(
        webkit_web_view_get_network_session(gui.shell().web_view("browser-tab-tab-0")), certificate.get(), "127.0.0.1");
    ASSERT_TRUE(gui.shell().close_webview("browser-tab-tab-0").ok());
  }

  // Opens the pages' "/" in the tab and waits until that fake has the request;
  // answers the cookie `session` it carried.
  std::optional<std::string> session_cookie_sent_by(const std::string& tab_id) {
    const auto before = pages.requests().size();
    if (!navigate_to(gui.app(), pages.url("/"), tab_id).ok()) return "the tab did not open";
    if (!gui.run_until([&] { return pages.requests().size() > before; })) return "no request came";
    return pages.requests().back().cookie("session");
  }

  // Signs in by QR code, the phone confirming at once; answers the web
  // session that the service set, which the host's client carried on.
  std::optional<std::string> sign_in_by_qr() {
    auto started = gui.invoke("start_qr_auth");
    if (!started.ok() || service.confirm_qr_sign_ins() != 1) return std::nullopt;
    const auto before = cloud.requests_to("GET", "/").size();
    auto polled = gui.invoke("poll_qr_auth", {{"token", (*started)["token"]}});
    if (!polled.ok() || (*polled)["status"] != "authenticated") return std::nullopt;
    const auto dashboards = cloud.requests_to("GET", "/");
    if (dashboards.size() <= before) return std::nullopt;
    return dashboards.back().cookie("session");
  }

  // Opens the pages' "/" in `tab_id` until a request carries no cookie
  // `session`: the store deletes in its own time. Answers the last one sent.
  std::optional<std::string> session_cookie_once_gone(const std::string& tab_id) {
    std::optional<std::string> sent = "not asked";
    for (int attempt = 0; attempt < 20 && sent; ++attempt) sent = session_cookie_sent_by(tab_id);
    return sent;
  }

  FakeCloud cloud;  // outlives the application, whose tasks may still call it
  FakeCloud pages{test::LocalServerOptions{.port = 0, .https = true}};
  NimbrelService service{cloud};
  GuiApp gui;
};

TEST_F(CloudAccount, AfterAQrSignInANewTabCarriesTheSessionCookieUntilSignOut) {
  auto started = gui.invoke("start_qr_auth");
  ASSERT_TRUE(started.ok()) << started.error();
  ASSERT_EQ(gui.invoke("poll_qr_auth", {{"token", (*started)["token"]}}).value()["status"], "pending");
  ASSERT_EQ(service.confirm_qr_sign_ins(), 1u);
  auto polled = gui.invoke("poll_qr_auth", {{"token", (*started)["token"]}});
  ASSERT_TRUE(polled.ok()) << polled.error();
  ASSERT_EQ((*polled)["status"], "authenticated");
  EXPECT_EQ((*polled)["session"]["user"]["username"], "alice");
  EXPECT_EQ((*polled)["session"]["session_cookie"], nullptr);
  // The web session that the service set on its status reply, which the
  // host's client carried to the dashboard.
  const auto web_session = cloud.requests_to("GET", "/").at(0).cookie("session");
  ASSERT_TRUE(web_session.has_value());

  EXPECT_EQ(session_cookie_sent_by("tab-1"), web_session);

  ASSERT_EQ(gui.invoke("logout_auth").value(), Json());
  EXPECT_EQ(gui.invoke("get_auth_session").value(), Json());
  EXPECT_EQ(session_cookie_once_gone("tab-1"), std::nullopt);
}

// Whichever tab is active at sign-out, a private one or a new tab that shows
// no page yet, the web session leaves the store that every ordinary tab
// shares; and the next sign-in's requests never carry the old one.
TEST_F(CloudAccount, SignOutFromAnyTabEndsTheWebSessionOfEveryOrdinaryTab) {
  std::optional<std::string> signed_out;
  std::size_t sent_since_sign_out = 0;
  for (const bool from_private_tab : {true, false}) {
    const auto web_session = sign_in_by_qr();
    ASSERT_TRUE(web_session.has_value());
    ASSERT_EQ(session_cookie_sent_by("tab-1"), web_session);

    if (from_private_tab) {
      ASSERT_TRUE(navigate_to(gui.app(), cloud.url("/login"), "tab-2", true).ok());
    } else {
      set_active_tab_id(gui.app(), "tab-3");
    }
    ASSERT_NE(active_webview(gui.app()), "browser-tab-tab-1");
    ASSERT_EQ(gui.invoke("logout_auth").value(), Json());
    EXPECT_EQ(session_cookie_once_gone("tab-1"), std::nullopt) << (from_private_tab ? "private tab" : "new tab");
    if (!signed_out) {
      signed_out = web_session;
      sent_since_sign_out = cloud.requests().size();
    }
  }
  // The second sign-in's requests carried none of the first one's session.
  const auto requests = cloud.requests();
  ASSERT_GT(requests.size(), sent_since_sign_out);
  for (std::size_t i = sent_since_sign_out; i < requests.size(); ++i) {
    EXPECT_NE(requests[i].cookie("session"), signed_out) << requests[i].method << " " << requests[i].path;
  }
}

}  // namespace
}  // namespace orvi
