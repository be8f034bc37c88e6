#include "shell/gtk/download_watch.h"

#include <memory>
#include <optional>
#include <utility>

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {
namespace {

constexpr const char* WATCH_KEY = "orvi-download-watch";

struct DownloadWatch {
  std::string url;
  decltype(TabHandlers::on_download_started) on_started;
  decltype(TabHandlers::on_download_finished) on_finished;
  GRef<GCancellable> going;
  bool failed = false;
  bool held = false;
  bool dropped = false;
  // The engine is done with it ("finished" came): it must not be cancelled.
  bool ended = false;
  // The engine's question for a destination, while the download is held.
  std::optional<std::string> suggested_name;

  bool listening() const { return !dropped && !g_cancellable_is_cancelled(going.get()); }
};

DownloadWatch* watch_of(WebKitDownload* download) {
  return static_cast<DownloadWatch*>(g_object_get_data(G_OBJECT(download), WATCH_KEY));
}

// Answers the engine's question for a destination; false leaves the engine
// its own choice.
bool decide(WebKitDownload* download, DownloadWatch& watch, const std::string& suggested_name) {
  if (!watch.listening() || !watch.on_started) return false;
  auto destination = watch.on_started(watch.url, suggested_name);
  if (!destination) {
    // No file of its own: refused, with no destination that the engine's
    // clean-up after a failure could delete.
    webkit_download_cancel(download);
    return true;
  }
  if (!*destination) return false;
  // Made empty for this download alone, so nobody else's file is replaced.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, (*destination)->c_str());
  return true;
}

gboolean on_decide_destination(WebKitDownload* download, char* suggested_name, gpointer data) {
  auto* watch = static_cast<DownloadWatch*>(data);
  const std::string name = suggested_name != nullptr ? suggested_name : "";
  if (watch->dropped) return TRUE;
  if (watch->held) {
    // Answered once the download is let go; it writes nothing meanwhile.
    watch->suggested_name = name;
    return TRUE;
  }
  return decide(download, *watch, name);
}

void on_failed(WebKitDownload*, GError*, gpointer data) { static_cast<DownloadWatch*>(data)->failed = true; }

// Comes last, after "failed" too.
void on_finished(WebKitDownload* download, gpointer data) {
  auto* watch = static_cast<DownloadWatch*>(data);
  watch->ended = true;
  // A held download that ends by itself was never told, and is not now.
  if (watch->held || !watch->listening() || !watch->on_finished) return;
  const char* destination = webkit_download_get_destination(download);
  std::optional<std::filesystem::path> path;
  if (destination != nullptr && *destination != '\0') path = std::filesystem::path(destination);
  watch->on_finished(watch->url, path, !watch->failed);
}

}  // namespace

void watch_download(WebKitDownload* download, const TabHandlers& handlers, GCancellable* going, bool held) {
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  auto watch = std::make_unique<DownloadWatch>();
  watch->url = uri != nullptr ? uri : "";
  watch->on_started = handlers.on_download_started;
  watch->on_finished = handlers.on_download_finished;
  watch->going = GRef<GCancellable>::retain(going);
  watch->held = held;
  // Never in place of a file that is there already, unless the handler made
  // it for this download.
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), watch.get());
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), watch.get());
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), watch.get());
  // Owned by the download: it goes when the download goes.
  g_object_set_data_full(G_OBJECT(download), WATCH_KEY, watch.release(),
                         [](gpointer data) { std::unique_ptr<DownloadWatch>(static_cast<DownloadWatch*>(data)); });
}

void let_download_go(WebKitDownload* download) {
  DownloadWatch* watch = watch_of(download);
  if (watch == nullptr || !watch->held || watch->dropped) return;
  watch->held = false;
  if (watch->ended) return;
  auto name = std::exchange(watch->suggested_name, std::nullopt);
  if (!name) return;  // the engine asks later, and is answered then
  // Past the moment where the engine would choose by itself: a download
  // left to its choice would never start.
  if (!decide(download, *watch, *name)) drop_download(download);
}

void drop_download(WebKitDownload* download) {
  DownloadWatch* watch = watch_of(download);
  if (watch == nullptr || watch->dropped) return;
  watch->dropped = true;
  if (!watch->ended) webkit_download_cancel(download);
}

}  // namespace orvi::shell::gtk
