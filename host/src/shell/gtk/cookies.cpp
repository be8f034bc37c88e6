#include "shell/gtk/cookies.h"

#include <memory>
#include <string>

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {
namespace {

using SoupCookiePtr = CPtr<SoupCookie, soup_cookie_free>;
using CookiesDone = std::function<void(Result<std::vector<Cookie>>)>;

WebKitCookieManager* cookie_manager_of(WebKitWebView* view) {
  return webkit_network_session_get_cookie_manager(webkit_web_view_get_network_session(view));
}

SoupCookiePtr soup_cookie_of(const Cookie& cookie) {
  SoupCookiePtr soup(
      soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), cookie.domain.c_str(), cookie.path.c_str(), -1));
  soup_cookie_set_secure(soup.get(), cookie.secure);
  soup_cookie_set_http_only(soup.get(), cookie.http_only);
  return soup;
}

std::string text_of(const char* text) { return text != nullptr ? text : ""; }

Cookie cookie_of(SoupCookie* soup) {
  return Cookie{text_of(soup_cookie_get_name(soup)),   text_of(soup_cookie_get_value(soup)),
                text_of(soup_cookie_get_domain(soup)), text_of(soup_cookie_get_path(soup)),
                soup_cookie_get_secure(soup) != FALSE, soup_cookie_get_http_only(soup) != FALSE};
}

// Asks the store of `view` to add or delete a cookie; its answer is dropped.
template <auto request, auto finish>
void change_cookie(WebKitWebView* view, const Cookie& cookie) {
  auto soup = soup_cookie_of(cookie);
  request(
      cookie_manager_of(view), soup.get(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        GError* raw_error = nullptr;
        finish(WEBKIT_COOKIE_MANAGER(source), result, &raw_error);
        GErrorPtr ignored(raw_error);
      },
      nullptr);
}

}  // namespace

void add_cookie(WebKitWebView* view, const Cookie& cookie) {
  change_cookie<webkit_cookie_manager_add_cookie, webkit_cookie_manager_add_cookie_finish>(view, cookie);
}

void get_cookies(WebKitWebView* view, std::string_view url, GCancellable* cancellable, CookiesDone done) {
  webkit_cookie_manager_get_cookies(
      cookie_manager_of(view), std::string(url).c_str(), cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<CookiesDone> answer(static_cast<CookiesDone*>(data));
        GError* raw_error = nullptr;
        GList* list = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, &raw_error);
        GErrorPtr failure(raw_error);
        if (failure) {
          // A request cancelled because the shell is going answers nobody.
          if (!g_error_matches(failure.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) (*answer)(error(failure->message));
          return;
        }
        std::vector<Cookie> cookies;
        for (GList* item = list; item != nullptr; item = item->next) {
          cookies.push_back(cookie_of(static_cast<SoupCookie*>(item->data)));
        }
        g_list_free_full(list, [](gpointer cookie) { soup_cookie_free(static_cast<SoupCookie*>(cookie)); });
        (*answer)(std::move(cookies));
      },
      std::make_unique<CookiesDone>(std::move(done)).release());
}

void delete_cookie(WebKitWebView* view, const Cookie& cookie) {
  change_cookie<webkit_cookie_manager_delete_cookie, webkit_cookie_manager_delete_cookie_finish>(view, cookie);
}

}  // namespace orvi::shell::gtk
