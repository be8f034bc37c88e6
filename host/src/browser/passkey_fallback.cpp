#include "browser/passkey_fallback.h"

#include "app/app.h"
#include "browser/active_tab.h"
#include "browser/events.h"
#include "common/url.h"

namespace orvi {
namespace {

// The service's host, and its port too when its address names one: a
// service on one port of a shared machine is not the machine's other ports.
bool on_cloud_site(const App& app, const Url& page) {
  auto cloud = parse_url(app.cloud_base_url);
  if (!cloud || !cloud->host || page.host != cloud->host) return false;
  return !cloud->port || page.port == cloud->port;
}

shell::PageQuestion open_elsewhere_question(App& app, const Url& page) {
  shell::PageQuestion question;
  question.message = url_origin(page).value_or(page.href) +
                     " could not sign you in with a passkey here. Open the page in your default browser?";
  question.accept = "Open";
  question.refuse = "Cancel";
  question.on_answer = [&app, address = page.href](bool open) {
    if (open) (void)app.opener.open_url(address);
  };
  // Asked again and again, a user gives in at last, and one who said "Open"
  // would see the default browser start for each new failure.
  question.once_per_document = "passkey";
  return question;
}

}  // namespace

void handle_passkey_fallback(App& app, const std::string& tab_id, const std::string& label) {
  // A tab in the background has no user at it.
  if (tab_id != active_tab_id(app)) return;
  auto address = app.shell.current_url(label);
  if (!address) return;
  auto page = parse_url(*address);
  if (!page || !is_web_scheme(page->scheme)) return;
  if (on_cloud_site(app, *page)) {
    emit_browser_event(app, "passkey-fallback", Json{{"tabId", tab_id}, {"url", page->href}});
    return;
  }
  // One question at a time, none over a page that is not shown, and one a
  // document at the most.
  (void)app.shell.ask_over_page(label, open_elsewhere_question(app, *page));
}

}  // namespace orvi
