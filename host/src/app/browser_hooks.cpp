#include "app/browser_hooks.h"

#include "auth/session_cookie.h"

namespace orvi {

BrowserHooks make_browser_hooks() {
  BrowserHooks hooks;
  hooks.apply_session_cookie_to_webview = apply_session_cookie_to_webview;
  return hooks;
}

}  // namespace orvi
