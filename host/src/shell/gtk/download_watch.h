#pragma once

#include <webkit/webkit.h>

#include "shell/shell.h"

namespace orvi::shell::gtk {

// Tells the tab's download handlers about `download` from now to its end:
// where to write it, and how it ended. The handlers are kept with the
// download, which may outlive the tab; once `going` is cancelled they hear
// nothing more. The engine writes over no file but the one the handlers made
// for the download.
// A `held` download writes nothing and tells the handlers nothing until it
// is let go (let_download_go) or dropped (drop_download).
void watch_download(WebKitDownload* download, const TabHandlers& handlers, GCancellable* going, bool held);

// A held download goes ahead as any other.
void let_download_go(WebKitDownload* download);

// The download ends without a file, and the handlers hear nothing of it.
void drop_download(WebKitDownload* download);

}  // namespace orvi::shell::gtk
