#include "app/setup.h"

#include "app/app.h"
#include "app/application_menu.h"
#include "app/menu_events.h"
#include "browser/state_file_notice.h"
#include "config/app_context.h"

namespace orvi {
namespace {

constexpr double WINDOW_WIDTH = 1100;
constexpr double WINDOW_HEIGHT = 720;
constexpr double MIN_WINDOW_WIDTH = 480;
constexpr double MIN_WINDOW_HEIGHT = 360;

}  // namespace

Status setup_application(App& app) {
  // Before the chrome starts and its first save writes over the file.
  tell_of_unreadable_state_file(app);
  if (auto menu = app.shell.set_application_menu(application_menu(),
                                                 [&app](const std::string& id) { handle_menu_event(app, id); });
      !menu) {
    return menu;
  }
  if (auto made = app.shell.create_window(
          {"main", PRODUCT_NAME, WINDOW_WIDTH, WINDOW_HEIGHT, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT});
      !made) {
    return made;
  }
  // The chrome finds the cloud service where the host's own calls go.
  return app.shell.add_chrome_view("main", shell::CHROME_VIEW_LABEL, "/index.html", {0, 0, WINDOW_WIDTH, WINDOW_HEIGHT},
                                   Json{{"cloudBaseUrl", app.cloud_base_url}});
}

}  // namespace orvi
