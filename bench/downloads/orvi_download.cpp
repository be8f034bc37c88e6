// The browser's side of the download benchmark: the GTK shell with the
// application wired to it as the program wires it. A tab first shows a small
// page; then the same tab is sent to the large file, which the engine turns
// into a download into the given folder. Prints one line:
//   ms=<navigation to the download's end> pss_before_kib=<> pss_peak_kib=<>
//
//   orvi_download PAGE_URL FILE_URL DOWNLOAD_DIR

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/app.h"
#include "app/commands.h"
#include "app/dispatch.h"
#include "app/setup.h"
#include "app/task_runner.h"
#include "app/window_events.h"
#include "auth/auth_state.h"
#include "bench/downloads/download_run.h"
#include "bench/run_folders.h"
#include "browser/active_tab.h"
#include "browser/open_page.h"
#include "browser/runtime.h"
#include "config/app_context.h"
#include "config/build_config.h"
#include "config/permission_set.h"
#include "shell/gtk/gio_opener.h"
#include "shell/gtk/gtk_paths.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/gtk/rendering_setup.h"

namespace {

// The user's folders, but downloads go where the harness said.
class BenchPaths final : public orvi::shell::Paths {
 public:
  explicit BenchPaths(std::filesystem::path downloads) : downloads_(std::move(downloads)) {}
  orvi::Result<std::filesystem::path> app_data_dir() const override { return user_.app_data_dir(); }
  orvi::Result<std::filesystem::path> download_dir() const override { return downloads_; }

 private:
  orvi::shell::gtk::GtkPaths user_;
  std::filesystem::path downloads_;
};

// Notes the end of the download: its notification comes after the file is
// complete.
class EndNotifier final : public orvi::shell::Notifier {
 public:
  bool done = false;

 protected:
  orvi::Status show(const std::string& title, const std::optional<std::string>&) override {
    if (title == "Download Complete") done = true;
    return {};
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = orvi::bench::restart_in_fresh_folders(argv)) return *status;
  if (argc != 4) {
    std::fprintf(stderr, "usage: orvi_download PAGE_URL FILE_URL DOWNLOAD_DIR\n");
    return 2;
  }
  const auto rendering = orvi::shell::gtk::prepare_rendering();
  gtk_init();

  orvi::shell::gtk::GtkShell shell;
  shell.set_accelerated_tabs(rendering.accelerated_tabs);
  BenchPaths paths(argv[3]);
  EndNotifier notifier;
  orvi::shell::GioOpener opener;
  const orvi::CommandTable commands = orvi::build_command_table();
  orvi::AuthState auth{orvi::HttpClient::create({orvi::CLOUD_USER_AGENT, true}).value()};
  orvi::BrowserRuntime browser;
  const orvi::PermissionSet permissions = orvi::build_permission_set().value();
  orvi::TaskRunner tasks;
  orvi::App app{shell,      notifier, opener, paths, tasks, auth, commands, browser, orvi::build::CLOUD_BASE_URL,
                permissions};
  shell.set_invocation_handler([&app](orvi::shell::Invocation call) { handle_invocation(app, std::move(call)); });
  shell.set_window_event_handler(
      [&app](std::string_view window, orvi::shell::WindowEventKind kind) { handle_window_event(app, window, kind); });

  if (auto set_up = orvi::setup_application(app); !set_up) {
    std::fprintf(stderr, "setup failed: %s\n", set_up.error().c_str());
    return 1;
  }
  if (auto opened = orvi::navigate_to(app, argv[1], "tab-1"); !opened) {
    std::fprintf(stderr, "navigation failed: %s\n", opened.error().c_str());
    return 1;
  }
  const std::string label = orvi::tab_label("tab-1");
  orvi::bench::run_until(
      [&] {
        WebKitWebView* view = shell.web_view(label);
        return view != nullptr && !webkit_web_view_is_loading(view) && webkit_web_view_get_uri(view) != nullptr &&
               std::string(webkit_web_view_get_uri(view)) == argv[1];
      },
      std::chrono::seconds(60));
  const auto figures = orvi::bench::time_download(
      [&] {
        if (auto opened = orvi::navigate_to(app, argv[2], "tab-1"); !opened) {
          std::fprintf(stderr, "navigation failed: %s\n", opened.error().c_str());
        }
      },
      [&] { return notifier.done; });
  if (!figures) {
    std::fprintf(stderr, "the download did not finish\n");
    return 1;
  }
  orvi::bench::print_download_figures(*figures);
  // WebKit's processes go with the shell; nothing else to save.
  std::_Exit(0);
}
