// The floor of the start-up and round-trip figures: a bare WebKitGTK window
// that shows the same compiled-in chrome page the same way (see
// bench/bare_chrome.h) and nothing else. Prints "loaded" when the page's load
// has finished. With "--roundtrip N" it then times N round trips through the
// bare page API's invoke, whose handler answers at once.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bare_chrome.h"
#include "bench/startup/roundtrip_script.h"
#include "common/c_ptr.h"
#include "shell/gtk/g_ref.h"

namespace {

using orvi::GCharPtr;
using orvi::GErrorPtr;
using orvi::shell::gtk::GRef;

int calls = 0;

void on_times(GObject* view, GAsyncResult* result, gpointer) {
  GError* failed = nullptr;
  auto value = GRef<JSCValue>::adopt(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &failed));
  const GErrorPtr failure(failed);
  if (!value) {
    std::fprintf(stderr, "round trip failed: %s\n", failure->message);
    std::_Exit(1);
  }
  const GCharPtr json(jsc_value_to_json(value.get(), 0));
  orvi::bench::print_percentiles("floor", orvi::Json::parse(json.get()));
  std::_Exit(0);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::puts("loaded");
  std::fflush(stdout);
  if (calls <= 0) std::_Exit(0);
  const std::string script = orvi::bench::roundtrip_script(calls);
  webkit_web_view_call_async_javascript_function(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, on_times,
                                                 nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--roundtrip") calls = std::atoi(argv[2]);
  gtk_init();

  orvi::bench::BareChrome chrome;
  GtkWidget* window = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 720);
  g_signal_connect(chrome.view(), "load-changed", G_CALLBACK(on_load_changed), nullptr);
  gtk_window_set_child(GTK_WINDOW(window), chrome.widget());
  gtk_window_present(GTK_WINDOW(window));
  chrome.load();

  const orvi::CPtr<GMainLoop, g_main_loop_unref> loop(g_main_loop_new(nullptr, FALSE));
  g_main_loop_run(loop.get());
  return 0;
}
