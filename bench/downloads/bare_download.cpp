// The engine's own floor of the download benchmark: bare WebKitGTK, one web
// view in a window, showing the small page and then sent to the large file,
// which it downloads into the given folder. Prints the same line as the
// browser's side:
//   ms=<navigation to the download's end> pss_before_kib=<> pss_peak_kib=<>
//
//   bare_download PAGE_URL FILE_URL DOWNLOAD_DIR

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/downloads/download_run.h"
#include "bench/run_folders.h"

namespace {

struct Download {
  std::filesystem::path dir;
  bool done = false;
  bool failed = false;
};

gboolean on_decide_destination(WebKitDownload* download, char* suggested, gpointer data) {
  const auto* state = static_cast<Download*>(data);
  const auto path = state->dir / (suggested != nullptr ? suggested : "download");
  webkit_download_set_destination(download, path.c_str());
  return TRUE;
}

void on_started(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
  g_signal_connect(download, "failed",
                   G_CALLBACK(+[](WebKitDownload*, GError*, gpointer d) { static_cast<Download*>(d)->failed = true; }),
                   data);
  g_signal_connect(download, "finished",
                   G_CALLBACK(+[](WebKitDownload*, gpointer d) { static_cast<Download*>(d)->done = true; }), data);
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = orvi::bench::restart_in_fresh_folders(argv)) return *status;
  if (argc != 4) {
    std::fprintf(stderr, "usage: bare_download PAGE_URL FILE_URL DOWNLOAD_DIR\n");
    return 2;
  }
  gtk_init();
  Download state{argv[3]};
  const auto data = std::filesystem::path(g_get_user_data_dir()) / "bare-download";
  WebKitNetworkSession* session = webkit_network_session_new(data.c_str(), (data / "cache").c_str());
  g_signal_connect(session, "download-started", G_CALLBACK(on_started), &state);
  GtkWidget* window = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 720);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, nullptr));
  gtk_window_set_child(GTK_WINDOW(window), view);
  gtk_window_present(GTK_WINDOW(window));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  orvi::bench::run_until([&] { return !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(view)); }, std::chrono::seconds(60));

  const auto figures = orvi::bench::time_download([&] { webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[2]); },
                                                  [&] { return state.done; });
  if (!figures || state.failed) {
    std::fprintf(stderr, "the download did not finish\n");
    return 1;
  }
  orvi::bench::print_download_figures(*figures);
  std::_Exit(0);
}
