/*
 * Builds a test application on the fake shell and sends commands through the application's own
 * dispatcher. An invocation goes to handle_invocation with a reply callback, and the calling
 * thread then serves what is posted to the main loop until the reply has come or the wait ends.
 */
#include "support/fake_app.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/dispatch.h"
#include "config/app_context.h"

namespace orvi::test {

FakeApp::FakeApp() : paths_(dir_.path()), parts_(shell_, paths_) {}

FakeApp::~FakeApp() = default;

void FakeApp::open_main_window(double width, double height, double scale) {
  (void)shell_.create_window({"main", PRODUCT_NAME, width, height, 480, 360});
  auto& window = shell_.windows.at("main");
  window.scale = scale;
  // The size is in physical pixels, cut to whole ones: 1100 by 720 at scale 1.5 gives 1650 by
  // 1080.
  window.size = {static_cast<std::uint32_t>(width * scale), static_cast<std::uint32_t>(height * scale)};
  (void)shell_.add_chrome_view("main", shell::CHROME_VIEW_LABEL, "/index.html", {0, 0, width, height}, Json::object());
}

void FakeApp::open_tab_view(const std::string& label, const std::string& url) {
  // A tab view is added to an existing window, so the main one must come first.
  if (!shell_.has_window("main")) open_main_window();
  shell::TabViewOptions options;
  options.label = label;
  options.url = url;
  ASSERT_TRUE(shell_.add_tab_view("main", options).ok()) << label;
}

Result<Json> FakeApp::invoke(const std::string& command, Json args) {
  return invoke_from({std::string(shell::CHROME_VIEW_LABEL), "main", true}, command, std::move(args));
}

Result<Json> FakeApp::invoke_from(const PluginCaller& caller, const std::string& command, Json args) {
  // Shared with the reply, which may come after this call has given up.
  auto answer = std::make_shared<std::optional<Result<Json>>>();
  shell::Invocation invocation;
  invocation.command = command;
  invocation.args = std::move(args);
  invocation.webview_label = caller.webview_label;
  invocation.window_label = caller.window_label;
  invocation.local_content = caller.local_content;
  invocation.reply = [answer](Result<Json> r) { answer->emplace(std::move(r)); };
  handle_invocation(app(), std::move(invocation));
  shell_.run_posted_until([&] { return answer->has_value(); });
  // A command that never replies ends as an error, not as a test that hangs.
  if (!answer->has_value()) return error("no answer");
  return std::move(**answer);
}

}  // namespace orvi::test
