#include "shell/gtk/cookies.h"

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {

void add_cookie(WebKitWebView* view, const Cookie& cookie) {
  CPtr<SoupCookie, soup_cookie_free> soup(
      soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), cookie.domain.c_str(), cookie.path.c_str(), -1));
  soup_cookie_set_secure(soup.get(), cookie.secure);
  soup_cookie_set_http_only(soup.get(), cookie.http_only);
  WebKitCookieManager* manager = webkit_network_session_get_cookie_manager(webkit_web_view_get_network_session(view));
  webkit_cookie_manager_add_cookie(
      manager, soup.get(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        GError* raw_error = nullptr;
        webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, &raw_error);
        GErrorPtr ignored(raw_error);
      },
      nullptr);
}

}  // namespace orvi::shell::gtk
