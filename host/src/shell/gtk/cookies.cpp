/*
 * Translates between the shell's Cookie and libsoup's, and sends add, list and delete requests to
 * WebKit's cookie manager. The requests are asynchronous, so what a completion needs later is
 * moved to the heap, passed as user data and freed by the completion. Deleting takes two rounds:
 * one lookup of the whole store, then one request for each match, all sharing a single counter
 * object. A cancelled lookup or deletion ends without calling back.
 */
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

// Builds a libsoup cookie owned by the caller. The max age of -1 sets no expiry, which is what
// makes it a session cookie.
SoupCookiePtr soup_cookie_of(const Cookie& cookie) {
  SoupCookiePtr soup(
      soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), cookie.domain.c_str(), cookie.path.c_str(), -1));
  soup_cookie_set_secure(soup.get(), cookie.secure);
  soup_cookie_set_http_only(soup.get(), cookie.http_only);
  return soup;
}

// A std::string must not be built from a null pointer, so a missing field becomes an empty string.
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
  // The completion is a C callback and can capture nothing; it reaches the matching finish
  // function through the template argument instead.
  request(
      cookie_manager_of(view), soup.get(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        GError* raw_error = nullptr;
        finish(WEBKIT_COOKIE_MANAGER(source), result, &raw_error);
        // Takes over the error, if one was set, only so that it is freed.
        GErrorPtr ignored(raw_error);
      },
      nullptr);
}

// Drops one leading dot, so ".example.com" and "example.com" compare equal. The result points into
// the argument, which must outlive it.
std::string_view bare_domain(std::string_view domain) {
  if (domain.starts_with('.')) domain.remove_prefix(1);
  return domain;
}

// Name and path must match exactly, the domain without regard to ASCII case or a leading dot: a
// stored ".Example.com" matches a wanted "example.com". The value is not compared.
bool same_cookie(SoupCookie* stored, const Cookie& wanted) {
  return wanted.name == text_of(soup_cookie_get_name(stored)) && wanted.path == text_of(soup_cookie_get_path(stored)) &&
         g_ascii_strcasecmp(std::string(bare_domain(text_of(soup_cookie_get_domain(stored)))).c_str(),
                            std::string(bare_domain(wanted.domain)).c_str()) == 0;
}

// The deletions of one delete_cookies call; the last to finish tells `done`,
// unless the shell went first.
struct Deletion {
  std::function<void(Status)> done;
  // Requests not yet answered. It starts at the full number of matches, before the first request
  // is sent.
  std::size_t pending = 0;
  // Keeps the first failure; later ones do not replace it.
  Status result;
  // One cancelled answer is enough to keep `done` from being called, even if other deletions
  // succeeded.
  bool cancelled = false;

  static void finished(GObject* source, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<Deletion*>(data);
    GError* raw_error = nullptr;
    const bool deleted = webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, &raw_error);
    const GErrorPtr failure(raw_error);
    if (failure && g_error_matches(failure.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      self->cancelled = true;
    } else if (!deleted && self->result) {
      self->result = error(failure ? failure->message : "the cookie store failed");
    }
    // With three matches the count goes 3, 2, 1, 0: the first two answers return here and the
    // third goes on to report.
    if (--self->pending > 0) return;
    // Only the last answer takes ownership, since the earlier ones leave the object to those still
    // to come.
    const std::unique_ptr<Deletion> owned(self);
    if (!owned->cancelled) owned->done(owned->result);
  }
};

}  // namespace

void add_cookie(WebKitWebView* view, const Cookie& cookie) {
  change_cookie<webkit_cookie_manager_add_cookie, webkit_cookie_manager_add_cookie_finish>(view, cookie);
}

void get_cookies(WebKitWebView* view, std::string_view url, GCancellable* cancellable, CookiesDone done) {
  webkit_cookie_manager_get_cookies(
      cookie_manager_of(view), std::string(url).c_str(), cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Owned from the first line, so the callback is freed on the cancelled and failed paths
        // too.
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
        // The strings were copied into `cookies`, so the list and its libsoup cookies can go
        // before the answer is given. An empty list answers with an empty vector, not an error.
        g_list_free_full(list, [](gpointer cookie) { soup_cookie_free(static_cast<SoupCookie*>(cookie)); });
        (*answer)(std::move(cookies));
      },
      std::make_unique<CookiesDone>(std::move(done)).release());
}

void delete_cookies(WebKitNetworkSession* store, const Cookie& cookie, GCancellable* cancellable,
                    std::function<void(Status)> done) {
  // Carries the arguments over to the completion, which runs after this function has returned and
  // the caller's `cookie` may be gone.
  struct Lookup {
    Cookie wanted;
    GRef<GCancellable> cancellable;
    std::function<void(Status)> done;
  };
  webkit_cookie_manager_get_all_cookies(
      webkit_network_session_get_cookie_manager(store), cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Lookup> lookup(static_cast<Lookup*>(data));
        auto* manager = WEBKIT_COOKIE_MANAGER(source);
        GError* raw_error = nullptr;
        GList* list = webkit_cookie_manager_get_all_cookies_finish(manager, result, &raw_error);
        const GErrorPtr failure(raw_error);
        if (failure) {
          if (!g_error_matches(failure.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) lookup->done(error(failure->message));
          return;
        }
        std::vector<SoupCookiePtr> matching;
        for (GList* item = list; item != nullptr; item = item->next) {
          // Takes each cookie out of the list's care: a match moves on to `matching`, any other is
          // freed at the end of its turn. That is why only the list's own links are freed after
          // the loop.
          SoupCookiePtr stored(static_cast<SoupCookie*>(item->data));
          if (same_cookie(stored.get(), lookup->wanted)) matching.push_back(std::move(stored));
        }
        g_list_free(list);
        // Nothing to delete counts as success. It must be answered here, because without a request
        // no completion would ever run.
        if (matching.empty()) {
          lookup->done({});
          return;
        }
        // Owned by the deletions from here; the last one to finish frees it.
        auto* deletion = std::make_unique<Deletion>(Deletion{std::move(lookup->done), matching.size(), {}}).release();
        for (const auto& stored : matching) {
          webkit_cookie_manager_delete_cookie(manager, stored.get(), lookup->cancellable.get(), &Deletion::finished,
                                              deletion);
        }
      },
      std::make_unique<Lookup>(Lookup{cookie, GRef<GCancellable>::retain(cancellable), std::move(done)}).release());
}

}  // namespace orvi::shell::gtk
