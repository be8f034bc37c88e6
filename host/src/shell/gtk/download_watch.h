#pragma once

#include <webkit/webkit.h>

#include "shell/shell.h"

namespace orvi::shell::gtk {

// Tells the tab's download handlers about `download` from now to its end:
// where to write it, and how it ended. The handlers are kept with the
// download, which may outlive the tab; once `going` is cancelled they hear
// nothing more. The engine writes over no file but the one the handlers made
// for the download.
void watch_download(WebKitDownload* download, const TabHandlers& handlers, GCancellable* going);

}  // namespace orvi::shell::gtk
