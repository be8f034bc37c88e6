#include "gui_app.h"

#include <gtk/gtk.h>

#include <iostream>
#include <memory>
#include <optional>

#include "app/dispatch.h"
#include "app/setup.h"
#include "app/window_events.h"
#include "shell/gtk/rendering_setup.h"

namespace orvi::test {

const shell::RenderingChoice& start_gtk() {
  static const shell::RenderingChoice rendering = [] {
    auto chosen = shell::gtk::prepare_rendering();
    gtk_init();
    return chosen;
  }();
  return rendering;
}

GtkApplication* registered_application() {
  static const shell::gtk::GRef<GtkApplication> application = [] {
    start_gtk();
    auto made = shell::gtk::GRef<GtkApplication>::adopt(
        gtk_application_new("app.orvi.browser.guitest", G_APPLICATION_NON_UNIQUE));
    g_application_register(G_APPLICATION(made.get()), nullptr, nullptr);
    return made;
  }();
  return application.get();
}

std::string key_noting_page(const std::string& title) {
  return "<!doctype html><title>" + title + R"(</title><textarea id="field"></textarea><script>
    window.pageKeys = [];
    window.addEventListener('keydown', (e) => window.pageKeys.push(e.key), true);
  </script>)";
}

GuiApp::GuiApp(const std::function<void(CommandTable&)>& add_commands, GtkApplication* application,
               shell::Opener* opener)
    : shell_((start_gtk(), application)), parts_(shell_, paths_, opener) {
  shell_.set_accelerated_tabs(start_gtk().accelerated_tabs);
  if (add_commands) add_commands(parts_.commands());
  shell_.set_invocation_handler([this](shell::Invocation call) { handle_invocation(app(), std::move(call)); });
  shell_.set_window_event_handler(
      [this](std::string_view window, shell::WindowEventKind kind) { handle_window_event(app(), window, kind); });
}

GuiApp::~GuiApp() {
  // A task may wait for the main thread (for a tab's cookies, say), and the
  // task runner's destructor waits for every task: the main loop serves them
  // until they are through, instead of leaving each to its time-out.
  (void)run_until([this] { return app().tasks.unfinished() == 0; }, std::chrono::seconds(60));
}

bool GuiApp::run_until(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Wakes at least every 10 ms so that the deadline is checked.
    guint tick = g_timeout_add(
        10, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    if (GSource* source = g_main_context_find_source_by_id(nullptr, tick)) g_source_destroy(source);
  }
  return true;
}

Result<Json> GuiApp::call(std::string_view label, std::string_view body, std::string_view world) {
  // Shared with the reply, which may come after this call has given up.
  auto answer = std::make_shared<std::optional<Result<Json>>>();
  shell_.call_function(
      label, body, [answer](Result<Json> result) { answer->emplace(std::move(result)); }, world);
  if (!run_until([&] { return answer->has_value(); })) return error("no answer from the page");
  return std::move(**answer);
}

Json GuiApp::value_of(std::string_view label, std::string_view body, std::string_view world) {
  auto answer = call(label, body, world);
  return answer ? *answer : Json("failed: " + answer.error());
}

bool GuiApp::wait_for_page(std::string_view label, std::string_view ready, std::chrono::seconds limit) {
  // A new view shows an empty, complete document before its first page.
  const std::string body = "return location.href !== 'about:blank' && document.readyState === 'complete' && Boolean(" +
                           std::string(ready) + ");";
  // A page that another takes the place of (one in a web process of its own,
  // say) may never answer a call: a probe that has had no answer for a while
  // gets a successor, and its own answer still counts if it comes. Shared
  // with the answers, which may come after this wait has given up.
  struct Probes {
    bool ready = false;
    int unanswered = 0;
    std::string last_answer = "none";
  };
  auto probes = std::make_shared<Probes>();
  auto last_sent = std::chrono::steady_clock::time_point();
  const bool came = run_until(
      [&] {
        if (probes->ready) return true;
        const auto now = std::chrono::steady_clock::now();
        if (probes->unanswered == 0 || now - last_sent > std::chrono::seconds(5)) {
          ++probes->unanswered;
          last_sent = now;
          shell_.call_function(label, body, [probes](Result<Json> answer) {
            --probes->unanswered;
            probes->last_answer = answer.ok() ? answer->dump() : answer.error();
            if (answer.ok() && *answer == Json(true)) probes->ready = true;
          });
        }
        return false;
      },
      limit);
  if (!came) {
    // What the view was doing says whether the page, its load or the probes
    // were stuck.
    WebKitWebView* view = shell_.web_view(label);
    const char* uri = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
    std::cerr << "page " << label << " not ready: address " << (uri != nullptr ? uri : "(none)") << ", loading "
              << (view != nullptr && webkit_web_view_is_loading(view)) << ", progress "
              << (view != nullptr ? webkit_web_view_get_estimated_load_progress(view) : 0.0) << ", unanswered probes "
              << probes->unanswered << ", last answer " << probes->last_answer << "\n";
  }
  return came;
}

bool GuiApp::open_chrome() { return setup_application(app()).ok() && wait_for_page("ui", "window.__ORVI__"); }

bool GuiApp::wait_chrome_shown() {
  return wait_for_page("ui", "document.querySelector('#tabs-container [data-tab-id]')") &&
         wait_for_page("ui", "!document.getElementById('app-splash-screen')");
}

Result<Json> GuiApp::invoke(std::string_view command, const Json& args) {
  auto settled =
      call("ui", "try { return {answer: await window.__ORVI__.core.invoke(" + Json(std::string(command)).dump() + ", " +
                     args.dump() + ")}; } catch (failure) { return {failure: String(failure)}; }");
  if (!settled) return settled;
  if (settled->contains("failure")) return error((*settled)["failure"].get<std::string>());
  return settled->value("answer", Json());
}

bool GuiApp::listen_in_chrome(const std::vector<std::string>& names) {
  return value_of("ui", "window.heard = window.heard || []; for (const name of " + Json(names).dump() +
                            R"() {
      await window.__ORVI__.event.listen(name, (e) => window.heard.push([e.event, e.payload]));
    }
    return true;)") == Json(true);
}

std::vector<nlohmann::json> GuiApp::heard(std::string_view name) {
  std::vector<nlohmann::json> payloads;
  for (const auto& entry : value_of("ui", "return window.heard || [];")) {
    if (entry[0] == name) payloads.push_back(nlohmann::json::parse(entry[1].dump()));
  }
  return payloads;
}

}  // namespace orvi::test
