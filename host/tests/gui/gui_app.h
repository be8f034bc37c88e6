#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "fixtures/app_parts.h"
#include "shell/gtk/gtk_paths.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/rendering_choice.h"

namespace orvi::test {

// Chooses how to draw as the program does, then starts GTK; once a process,
// by the first GuiApp. Answers the choice.
const shell::RenderingChoice& start_gtk();

// The process's GtkApplication, registered: windows of a GuiApp made with it
// show the program's menu bar, whose keys are the window's. One a process, as
// in the program: a second application in the same process would not show
// its menu bar.
GtkApplication* registered_application();

// A page titled `title` with a text field at its top left that notes every
// key it sees in `window.pageKeys`.
std::string key_noting_page(const std::string& title);

// The real GTK shell with the application wired to it as the program wires it,
// over the product's command table and the rows a test adds.
class GuiApp {
 public:
  // With an application, windows belong to it and show its menu bar. With an
  // opener, the application opens addresses and files with it instead of
  // only noting them; it must outlive this object.
  explicit GuiApp(const std::function<void(CommandTable&)>& add_commands = {}, GtkApplication* application = nullptr,
                  shell::Opener* opener = nullptr);
  ~GuiApp();
  GuiApp(const GuiApp&) = delete;
  GuiApp& operator=(const GuiApp&) = delete;

  App& app() { return parts_.app(); }
  shell::gtk::GtkShell& shell() { return shell_; }
  shell::FakeNotifier& notifier() { return parts_.notifier(); }
  // Downloads go here from now on instead of the user's download folder:
  // GLib reads that one once a process.
  void set_download_dir(std::filesystem::path dir) { paths_.download_dir_override = std::move(dir); }

  // Runs the main loop until `done` holds; false when it did not in time.
  bool run_until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30));
  // Runs `body` as an async function in the page of `label` (in the script
  // world `world`, the page's own when empty), and answers its awaited result.
  Result<Json> call(std::string_view label, std::string_view body, std::string_view world = {});
  // The same, with a failure as the text "failed: {reason}", for comparing.
  Json value_of(std::string_view label, std::string_view body, std::string_view world = {});
  // Waits until the page of `label` has loaded and `ready` (a JavaScript
  // expression) is true there.
  bool wait_for_page(std::string_view label, std::string_view ready = "true",
                     std::chrono::seconds limit = std::chrono::seconds(30));
  // Opens the main window with the chrome page as the program does, and waits
  // for the page API; false when either fails.
  bool open_chrome();
  // Waits until the chrome shows its first tab's chip and its start-up splash,
  // which lies over the chrome while it fades out, is gone.
  bool wait_chrome_shown();

  // Invokes a command through the chrome page's invoke function, as the
  // chrome does, and answers what the call settled with.
  Result<Json> invoke(std::string_view command, const Json& args = Json::object());
  // Has the chrome page note every event of these names that it hears.
  bool listen_in_chrome(const std::vector<std::string>& names);
  // The payloads of the events named `name` that the chrome has heard so far,
  // in order. Read back through the page: objects compare without regard to
  // member order.
  std::vector<nlohmann::json> heard(std::string_view name);

 private:
  // The user's folders, but for a download folder a test chose.
  struct Paths final : shell::Paths {
    shell::gtk::GtkPaths user;
    std::optional<std::filesystem::path> download_dir_override;
    Result<std::filesystem::path> app_data_dir() const override { return user.app_data_dir(); }
    Result<std::filesystem::path> download_dir() const override {
      if (download_dir_override) return *download_dir_override;
      return user.download_dir();
    }
  };

  shell::gtk::GtkShell shell_;
  Paths paths_;
  AppParts parts_;
};

}  // namespace orvi::test
