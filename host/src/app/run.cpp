#include "app/run.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/browser_hooks.h"
#include "app/commands.h"
#include "app/dispatch.h"
#include "app/profile_lock.h"
#include "app/root_folder_bus.h"
#include "app/setup.h"
#include "app/task_runner.h"
#include "app/window_events.h"
#include "auth/auth_state.h"
#include "browser/browser_state.h"
#include "browser/runtime.h"
#include "config/app_context.h"
#include "config/build_config.h"
#include "shell/gtk/application.h"
#include "shell/gtk/gio_opener.h"
#include "shell/gtk/gtk_paths.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/gtk/libnotify_notifier.h"
#include "shell/gtk/rendering_setup.h"

namespace orvi {
namespace {

constexpr std::size_t CONTEXT_THREAD_STACK = 8 * 1024 * 1024;

// Start-up failures end the process: one line on the standard error stream.
[[noreturn]] void fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", what.c_str(), why.c_str());
  std::fflush(stderr);
  std::abort();
}

// Assembles the application context on a thread of its own with a large
// stack, and waits for it.
AppContext assemble_context_on_own_thread() {
  std::optional<Result<AppContext>> assembled;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int code = pthread_attr_setstacksize(&attributes, CONTEXT_THREAD_STACK);
  pthread_t thread{};
  if (code == 0) {
    code = pthread_create(
        &thread, &attributes,
        [](void* slot) -> void* {
          pthread_setname_np(pthread_self(), "gen-app-context");
          static_cast<std::optional<Result<AppContext>>*>(slot)->emplace(assemble_context());
          return nullptr;
        },
        &assembled);
  }
  pthread_attr_destroy(&attributes);
  if (code != 0) fail("unable to create thread with 8MiB stack", std::strerror(code));
  if (code = pthread_join(thread, nullptr); code != 0) fail("failed to join the context thread", std::strerror(code));
  if (!assembled) fail("failed to join the context thread", "the thread ended without a result");
  if (!*assembled) fail("failed to assemble the application context", assembled->error());
  return std::move(**assembled);
}

// Makes the profile this process's, or ends it: another browser (one on no
// session bus, or on another one) already runs with it. Once it is ours, what
// a killed writer left behind can go.
ProfileLock own_profile_or_exit(const shell::Paths& paths) {
  auto folder = paths.app_data_dir();
  if (!folder) fail("failed to find the profile folder", folder.error());
  auto lock = take_profile(*folder);
  if (!lock) {
    std::fprintf(stderr, "%s\n", lock.error().c_str());
    std::exit(1);
  }
  return std::move(*lock);
}

}  // namespace

void run(const StartupObserver& observer) {
  leave_root_folder_bus_when_root();
  // First, while the process has one thread: GTK reads the choice of its
  // renderer from the environment.
  const shell::RenderingChoice rendering = shell::gtk::prepare_rendering();
  auto client = HttpClient::create({CLOUD_USER_AGENT, true});
  if (!client) fail("failed to build the HTTP client", client.error());
  AuthState auth{std::move(*client)};

  // The name the desktop shows for the program, in its About panel too.
  g_set_application_name(PRODUCT_NAME);
  shell::gtk::Application application(BUNDLE_IDENTIFIER);
  if (application.hand_over_to_running_instance()) std::exit(0);
  shell::gtk::GtkPaths paths;
  const ProfileLock profile = own_profile_or_exit(paths);

  shell::gtk::GtkShell shell(application.get());
  shell.set_accelerated_tabs(rendering.accelerated_tabs);
  shell::LibnotifyNotifier notifier(PRODUCT_NAME);
  // The renderer chosen for our own windows is no choice for the programs we
  // open pages and files with.
  shell::GioOpener opener(rendering.ui_renderer ? std::vector<std::string>{shell::gtk::GTK_RENDERER_VARIABLE}
                                                : std::vector<std::string>{});
  TaskRunner tasks;
  const CommandTable commands = build_command_table();
  BrowserRuntime browser;
  browser.hooks = make_browser_hooks();

  const AppContext context = assemble_context_on_own_thread();

  App app{shell, notifier, opener, paths, tasks, auth, commands, browser, build::CLOUD_BASE_URL, context.permissions};
  shell.set_window_event_handler(
      [&app](std::string_view window, shell::WindowEventKind kind) { handle_window_event(app, window, kind); });
  shell.set_invocation_handler([&app, &observer](shell::Invocation invocation) {
    if (observer.command_invoked) observer.command_invoked(app, invocation.command);
    handle_invocation(app, std::move(invocation));
  });
  if (observer.chrome_loaded) shell.set_chrome_loaded_handler([&app, &observer] { observer.chrome_loaded(app); });

  const int status = application.run([&app] {
    shell::gtk::use_default_window_icon(WINDOW_ICON_NAME, WINDOW_ICON_THEME_RESOURCE_PATH);
    if (auto set_up = setup_application(app); !set_up) fail("Failed to setup app", set_up.error());
  });
  if (status != 0) fail("failed to run the application", "the event loop ended with status " + std::to_string(status));
  // Only the history and the saved tabs wait for their writer; everything
  // else was written when it was made. Nothing is torn down.
  finish_state_writes(app);
  std::exit(0);
}

}  // namespace orvi
