/*
 * Works out, in logical pixels, where a window's web views belong and moves them there. The sizes
 * come from the shell and are divided by the window's scale; the toolbar height and side menu
 * width are kept in app.browser, where the chrome's command stores them before it lays the views
 * out again. So the order is store, then sync_bounds, which asks content_rect for the tab's
 * rectangle.
 */
#include "browser/layout.h"

#include <algorithm>

#include "app/app.h"
#include "app/args.h"
#include "browser/active_tab.h"
#include "browser/runtime.h"

namespace orvi {
namespace {

struct LogicalSize {
  double width;
  double height;
};

Result<LogicalSize> logical_size(App& app, std::string_view window) {
  auto scale = app.shell.scale_factor(window);
  if (!scale) return Error{scale.error()};
  auto size = app.shell.inner_size(window);
  if (!size) return Error{size.error()};
  return LogicalSize{size->width / *scale, size->height / *scale};
}

}  // namespace

Result<shell::Rect> content_rect(App& app, std::string_view window) {
  auto size = logical_size(app, window);
  if (!size) return Error{size.error()};
  // Read once, as the top and the height must come from the same value. In a window of 1000 by 700
  // with a toolbar of 80 and a side menu of 950, the width left is 50 and is raised to 100; the
  // height is 620.
  const double toolbar = app.browser.toolbar_height.load();
  const double side_menu = app.browser.side_menu_width.load();
  return shell::Rect{0, toolbar, std::max(size->width - side_menu, MIN_VIEW_EXTENT),
                     std::max(size->height - toolbar, MIN_VIEW_EXTENT)};
}

void sync_bounds(App& app, std::string_view window) {
  if (window != "main") return;
  if (auto size = logical_size(app, window); size && app.shell.has_webview(shell::CHROME_VIEW_LABEL)) {
    (void)app.shell.set_bounds(shell::CHROME_VIEW_LABEL,
                               {0, 0, std::max(size->width, MIN_VIEW_EXTENT), std::max(size->height, MIN_VIEW_EXTENT)});
  }
  auto tab = active_webview(app);
  if (!tab) return;
  auto rect = content_rect(app, window);
  if (!rect) return;
  (void)app.shell.set_bounds(*tab, *rect);
}

namespace {

Result<Json> sync_browser_bounds_command(App& app, const Args& args) {
  // A number out of range is ignored, not clamped: 20 leaves the height as it was.
  if (auto h = args.opt_number("toolbarHeight"); h && *h >= 32 && *h <= 360) app.browser.toolbar_height = *h;
  if (auto w = args.opt_number("sideMenuWidth"); w && *w >= 0 && *w <= 480) app.browser.side_menu_width = *w;
  if (app.shell.has_window("main")) sync_bounds(app, "main");
  return Json();
}

}  // namespace

void register_layout_commands(CommandTable& table) {
  table.add({"sync_browser_bounds",
             {optional("toolbarHeight", ArgType::Number), optional("sideMenuWidth", ArgType::Number)},
             Runs::Main,
             sync_browser_bounds_command});
}

}  // namespace orvi
