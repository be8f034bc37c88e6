#include "shell/gtk/cookies.h"

#include <memory>

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {
namespace {

using SoupCookiePtr = CPtr<SoupCookie, soup_cookie_free>;

WebKitCookieManager* cookie_manager(WebKitWebView* view) {
  return webkit_network_session_get_cookie_manager(webkit_web_view_get_network_session(view));
}

// Takes over a list of cookies the store handed out.
std::vector<SoupCookiePtr> adopt_list(GList* list) {
  std::vector<SoupCookiePtr> cookies;
  for (GList* item = list; item != nullptr; item = item->next) {
    cookies.emplace_back(static_cast<SoupCookie*>(item->data));
  }
  g_list_free(list);
  return cookies;
}

Cookie plain(SoupCookie* cookie) {
  Cookie out;
  out.name = soup_cookie_get_name(cookie);
  out.value = soup_cookie_get_value(cookie);
  out.domain = soup_cookie_get_domain(cookie);
  out.path = soup_cookie_get_path(cookie);
  out.secure = soup_cookie_get_secure(cookie) != FALSE;
  out.http_only = soup_cookie_get_http_only(cookie) != FALSE;
  return out;
}

std::string_view bare_domain(std::string_view domain) {
  if (domain.starts_with('.')) domain.remove_prefix(1);
  return domain;
}

bool same_cookie(SoupCookie* stored, const Cookie& wanted) {
  return wanted.name == soup_cookie_get_name(stored) && wanted.path == soup_cookie_get_path(stored) &&
         g_ascii_strcasecmp(std::string(bare_domain(soup_cookie_get_domain(stored))).c_str(),
                            std::string(bare_domain(wanted.domain)).c_str()) == 0;
}

std::string error_text(const GErrorPtr& failure) { return failure ? failure->message : "the cookie store failed"; }

// The deletions of one delete_cookies call; the last to finish tells `done`.
struct Deletion {
  std::function<void(Status)> done;
  std::size_t pending = 0;
  Status result;

  static void finished(GObject* source, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<Deletion*>(data);
    GError* raw = nullptr;
    const bool deleted = webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, &raw);
    const GErrorPtr failure(raw);
    if (!deleted && self->result) self->result = error(error_text(failure));
    if (--self->pending > 0) return;
    const std::unique_ptr<Deletion> owned(self);
    owned->done(owned->result);
  }
};

}  // namespace

void add_cookie(WebKitWebView* view, const Cookie& cookie) {
  SoupCookiePtr soup(
      soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), cookie.domain.c_str(), cookie.path.c_str(), -1));
  soup_cookie_set_secure(soup.get(), cookie.secure);
  soup_cookie_set_http_only(soup.get(), cookie.http_only);
  webkit_cookie_manager_add_cookie(
      cookie_manager(view), soup.get(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        GError* raw_error = nullptr;
        webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, &raw_error);
        GErrorPtr ignored(raw_error);
      },
      nullptr);
}

void read_cookies(WebKitWebView* view, const std::string& url, std::function<void(Result<std::vector<Cookie>>)> done) {
  using Done = std::function<void(Result<std::vector<Cookie>>)>;
  webkit_cookie_manager_get_cookies(
      cookie_manager(view), url.c_str(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Done> tell(static_cast<Done*>(data));
        GError* raw = nullptr;
        GList* list = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, &raw);
        const GErrorPtr failure(raw);
        if (failure) {
          (*tell)(error(error_text(failure)));
          return;
        }
        std::vector<Cookie> cookies;
        for (const auto& stored : adopt_list(list)) cookies.push_back(plain(stored.get()));
        (*tell)(std::move(cookies));
      },
      std::make_unique<Done>(std::move(done)).release());
}

void delete_cookies(WebKitWebView* view, const Cookie& cookie, std::function<void(Status)> done) {
  struct Lookup {
    Cookie wanted;
    std::function<void(Status)> done;
  };
  webkit_cookie_manager_get_all_cookies(
      cookie_manager(view), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Lookup> lookup(static_cast<Lookup*>(data));
        auto* manager = WEBKIT_COOKIE_MANAGER(source);
        GError* raw = nullptr;
        GList* list = webkit_cookie_manager_get_all_cookies_finish(manager, result, &raw);
        const GErrorPtr failure(raw);
        if (failure) {
          lookup->done(error(error_text(failure)));
          return;
        }
        std::vector<SoupCookiePtr> matching;
        for (auto& stored : adopt_list(list)) {
          if (same_cookie(stored.get(), lookup->wanted)) matching.push_back(std::move(stored));
        }
        if (matching.empty()) {
          lookup->done({});
          return;
        }
        // Owned by the deletions from here; the last one to finish frees it.
        auto* deletion = std::make_unique<Deletion>(Deletion{std::move(lookup->done), matching.size(), {}}).release();
        for (const auto& stored : matching) {
          webkit_cookie_manager_delete_cookie(manager, stored.get(), nullptr, &Deletion::finished, deletion);
        }
      },
      std::make_unique<Lookup>(Lookup{cookie, std::move(done)}).release());
}

}  // namespace orvi::shell::gtk
