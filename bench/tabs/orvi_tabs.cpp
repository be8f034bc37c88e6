// The browser's own side of the tab benchmark: the GTK shell with the
// application wired to it as the program wires it (the product's command
// table, the window `main` and the chrome `ui` from setup_application), and
// every tab opened through navigate_to.

#include <gtk/gtk.h>

#include "app/app.h"
#include "app/command_table.h"
#include "app/commands.h"
#include "app/dispatch.h"
#include "app/setup.h"
#include "app/task_runner.h"
#include "app/window_events.h"
#include "auth/auth_state.h"
#include "bench/tabs/run_env.h"
#include "bench/tabs/tab_plan.h"
#include "browser/active_tab.h"
#include "browser/open_page.h"
#include "browser/runtime.h"
#include "config/app_context.h"
#include "config/build_config.h"
#include "config/permission_set.h"
#include "shell/gtk/gio_opener.h"
#include "shell/gtk/gtk_paths.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/gtk/libnotify_notifier.h"
#include "shell/gtk/rendering_setup.h"

namespace {

using orvi::Error;
using orvi::Result;

class BrowserSide final : public orvi::bench::TabSide {
 public:
  BrowserSide()
      : notifier_(orvi::PRODUCT_NAME),
        commands_(orvi::build_command_table()),
        auth_{orvi::HttpClient::create({orvi::CLOUD_USER_AGENT, true}).value()},
        permissions_(orvi::build_permission_set().value()),
        app_{shell_,      notifier_, opener_, paths_, tasks_, auth_, commands_, browser_, orvi::build::CLOUD_BASE_URL,
             permissions_} {
    shell_.set_accelerated_tabs(rendering().accelerated_tabs);
    shell_.set_invocation_handler([this](orvi::shell::Invocation call) { handle_invocation(app_, std::move(call)); });
    shell_.set_window_event_handler([this](std::string_view window, orvi::shell::WindowEventKind kind) {
      handle_window_event(app_, window, kind);
    });
  }

  // Draws as the program does: chosen from the display's GL before GTK starts.
  static void before_gtk() { rendering() = orvi::shell::gtk::prepare_rendering(); }

  Result<WebKitWebView*> open_window() override {
    if (auto set_up = orvi::setup_application(app_); !set_up) return Error{set_up.error()};
    return view_of("ui");
  }

  Result<WebKitWebView*> open_in_tab(const std::string& tab_id, const std::string& url) override {
    if (auto opened = orvi::navigate_to(app_, url, tab_id); !opened) return Error{opened.error()};
    return view_of(orvi::tab_label(tab_id));
  }

 private:
  static orvi::shell::RenderingChoice& rendering() {
    static orvi::shell::RenderingChoice chosen;
    return chosen;
  }

  Result<WebKitWebView*> view_of(const std::string& label) const {
    WebKitWebView* view = shell_.web_view(label);
    if (view == nullptr) return orvi::error("no web view " + label);
    return view;
  }

  orvi::shell::gtk::GtkShell shell_;
  orvi::shell::gtk::GtkPaths paths_;
  orvi::shell::LibnotifyNotifier notifier_;
  orvi::shell::GioOpener opener_;
  orvi::CommandTable commands_;
  orvi::AuthState auth_;
  orvi::BrowserRuntime browser_;
  orvi::PermissionSet permissions_;
  orvi::App app_;
  orvi::TaskRunner tasks_;  // last: it goes first, waiting for tasks that still use the rest
};

}  // namespace

int main() { return orvi::bench::tab_bench_main<BrowserSide>(); }
