/*
 * Both reads post a closure to the main thread through wait_for_main and block until it hands over
 * its result. The closures own copies of the label and address, so they do not depend on the
 * caller's string views.
 */
#include "browser/tab_cookies.h"

#include <set>

#include "app/app.h"
#include "app/wait_for_main.h"
#include "browser/active_tab.h"

namespace orvi {

Result<std::vector<shell::Cookie>> cookies_from_main(App& app, std::string_view label, std::string_view url) {
  using Cookies = std::vector<shell::Cookie>;
  return wait_for_main<Cookies>(app.shell, [&app, label = std::string(label), url = std::string(url)](auto answer) {
    app.shell.get_cookies(label, url, std::move(answer));
  });
}

std::vector<std::string> tab_labels_one_a_cookie_store_from_main(App& app, std::string_view first) {
  using Labels = std::vector<std::string>;
  auto labels = wait_for_main<Labels>(app.shell, [&app, first = std::string(first)](auto answer) {
    Labels chosen;
    std::set<const void*> stores;
    const auto consider = [&](const std::string& label) {
      if (!is_tab_label(label)) return;
      auto store = app.shell.cookie_store(label);
      // Stores are told apart by pointer: for tabs with stores A, A and B, the first and third are
      // chosen. A view that yields no store is left out.
      if (store && stores.insert(*store).second) chosen.push_back(label);
    };
    consider(first);
    for (const auto& label : app.shell.webview_labels()) {
      if (label != first) consider(label);
    }
    answer(std::move(chosen));
  });
  return labels ? std::move(labels).value() : Labels();
}

}  // namespace orvi
