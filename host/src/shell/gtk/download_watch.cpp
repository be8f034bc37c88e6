#include "shell/gtk/download_watch.h"

#include <memory>

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {
namespace {

struct DownloadWatch {
  std::string url;
  decltype(TabHandlers::on_download_started) on_started;
  decltype(TabHandlers::on_download_finished) on_finished;
  GRef<GCancellable> going;
  bool failed = false;

  bool listening() const { return !g_cancellable_is_cancelled(going.get()); }
};

gboolean on_decide_destination(WebKitDownload* download, char* suggested_name, gpointer data) {
  auto* watch = static_cast<DownloadWatch*>(data);
  if (!watch->listening() || !watch->on_started) return FALSE;
  auto destination = watch->on_started(watch->url, suggested_name != nullptr ? suggested_name : "");
  if (!destination) {
    // No file of its own: refused, with no destination that the engine's
    // clean-up after a failure could delete.
    webkit_download_cancel(download);
    return TRUE;
  }
  if (!*destination) return FALSE;
  // Made empty for this download alone, so nobody else's file is replaced.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, (*destination)->c_str());
  return TRUE;
}

void on_failed(WebKitDownload*, GError*, gpointer data) { static_cast<DownloadWatch*>(data)->failed = true; }

// Comes last, after "failed" too.
void on_finished(WebKitDownload* download, gpointer data) {
  auto* watch = static_cast<DownloadWatch*>(data);
  if (!watch->listening() || !watch->on_finished) return;
  const char* destination = webkit_download_get_destination(download);
  std::optional<std::filesystem::path> path;
  if (destination != nullptr && *destination != '\0') path = std::filesystem::path(destination);
  watch->on_finished(watch->url, path, !watch->failed);
}

}  // namespace

void watch_download(WebKitDownload* download, const TabHandlers& handlers, GCancellable* going) {
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  auto watch = std::make_unique<DownloadWatch>(DownloadWatch{uri != nullptr ? uri : "", handlers.on_download_started,
                                                             handlers.on_download_finished,
                                                             GRef<GCancellable>::retain(going), false});
  // Never in place of a file that is there already, unless the handler made
  // it for this download.
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), watch.get());
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), watch.get());
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), watch.get());
  // Owned by the download: it goes when the download goes.
  g_object_set_data_full(G_OBJECT(download), "orvi-download-watch", watch.release(),
                         [](gpointer data) { std::unique_ptr<DownloadWatch>(static_cast<DownloadWatch*>(data)); });
}

}  // namespace orvi::shell::gtk
