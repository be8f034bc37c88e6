#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "shell/fake/fake_shell.h"
#include "fixtures/app_parts.h"
#include "support/temp_dir.h"

namespace orvi::test {

// The application handle over the fake shell, with its data folder in a fresh
// temporary folder. The command table starts with the product's commands;
// tests may add their own rows before calling app().
class FakeApp {
 public:
  FakeApp();
  ~FakeApp();

  App& app() { return parts_.app(); }
  CommandTable& commands() { return parts_.commands(); }
  shell::FakeShell& shell() { return shell_; }
  shell::FakeNotifier& notifier() { return parts_.notifier(); }
  shell::FakeOpener& opener() { return parts_.opener(); }
  shell::FakePaths& paths() { return paths_; }
  BrowserRuntime& browser() { return parts_.browser(); }
  std::filesystem::path data_dir() const { return dir_.path() / "app.orvi.browser"; }

  // The main window and the chrome view, as the setup step leaves them.
  void open_main_window(double width = 1100, double height = 720, double scale = 1.0);
  // A tab web view labelled `label` whose address is `url`, in the main
  // window (opened first when missing).
  void open_tab_view(const std::string& label, const std::string& url);

  // Runs `work` on a thread of its own, as a task would, while this thread
  // serves what it posts to the main loop; answers its result.
  template <class T>
  T on_worker(const std::function<T()>& work) {
    std::optional<T> result;
    std::atomic<bool> done{false};
    std::thread worker([&] {
      result.emplace(work());
      done = true;
    });
    shell_.run_posted_until([&] { return done.load(); }, std::chrono::seconds(60));
    worker.join();
    shell_.run_posted();
    return std::move(*result);
  }

  // Invokes a command as the chrome page would and answers what it replied,
  // waiting for task commands.
  Result<Json> invoke(const std::string& command, Json args = Json::object());
  // The same from another page: a tab web view, another window, remote content.
  Result<Json> invoke_from(const PluginCaller& caller, const std::string& command, Json args = Json::object());

 private:
  TempDir dir_;
  shell::FakeShell shell_;
  shell::FakePaths paths_;
  AppParts parts_;
};

}  // namespace orvi::test
