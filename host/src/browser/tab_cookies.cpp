#include "browser/tab_cookies.h"

#include "app/app.h"
#include "app/wait_for_main.h"

namespace orvi {

Result<std::vector<shell::Cookie>> cookies_from_main(App& app, std::string_view label, std::string_view url) {
  using Cookies = std::vector<shell::Cookie>;
  return wait_for_main<Cookies>(app.shell, [&app, label = std::string(label), url = std::string(url)](auto answer) {
    app.shell.get_cookies(label, url, std::move(answer));
  });
}

std::vector<std::string> webview_labels_from_main(App& app) {
  using Labels = std::vector<std::string>;
  auto labels = wait_for_main<Labels>(app.shell, [&app](auto answer) { answer(app.shell.webview_labels()); });
  return labels ? std::move(labels).value() : Labels();
}

}  // namespace orvi
