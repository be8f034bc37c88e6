#include "bench/program_app.h"

#include "app/browser_hooks.h"
#include "app/commands.h"
#include "app/dispatch.h"
#include "app/window_events.h"
#include "bench/main_loop.h"
#include "config/app_context.h"
#include "shell/gtk/rendering_setup.h"

namespace orvi::bench {
namespace {

shell::RenderingChoice& rendering() {
  static shell::RenderingChoice chosen;
  return chosen;
}

}  // namespace

void ProgramApp::before_gtk() { rendering() = shell::gtk::prepare_rendering(); }

ProgramApp::ProgramApp(std::string cloud_base_url)
    : notifier_(PRODUCT_NAME),
      commands_(build_command_table()),
      auth_{HttpClient::create({CLOUD_USER_AGENT, true}).value()},
      permissions_(build_permission_set().value()),
      app_{shell_,      notifier_, opener_, paths_, tasks_, auth_, commands_, browser_, std::move(cloud_base_url),
           permissions_} {
  browser_.hooks = make_browser_hooks();
  shell_.set_accelerated_tabs(rendering().accelerated_tabs);
  shell_.set_invocation_handler([this](shell::Invocation call) {
    if (watch_) watch_(call);
    handle_invocation(app_, std::move(call));
  });
  shell_.set_window_event_handler(
      [this](std::string_view window, shell::WindowEventKind kind) { handle_window_event(app_, window, kind); });
}

// A task may wait for the main thread (for a tab's cookies, say), and the task
// runner's destructor waits for every task: the main loop serves them until
// they are through, instead of leaving each to its time-out.
ProgramApp::~ProgramApp() {
  (void)run_until([this] { return tasks_.unfinished() == 0; }, std::chrono::seconds(60));
}

}  // namespace orvi::bench
