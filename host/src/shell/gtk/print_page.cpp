#include "shell/gtk/print_page.h"

#include <memory>

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {
namespace {

struct PrintJob {
  GRef<WebKitWebView> view;  // kept, should the tab close meanwhile
  GRef<GtkWindow> parent;
};

gboolean run_print_dialog(gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  auto operation = GRef<WebKitPrintOperation>::adopt(webkit_print_operation_new(job->view.get()));
  webkit_print_operation_run_dialog(operation.get(), job->parent.get());
  return G_SOURCE_REMOVE;
}

}  // namespace

void print_page_later(WebKitWebView* view, GtkWindow* parent) {
  auto job = std::make_unique<PrintJob>(PrintJob{GRef<WebKitWebView>::retain(view), GRef<GtkWindow>::retain(parent)});
  // A source of its own: the dialog's loop keeps running every other source,
  // the shell's queue of posted work included.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, run_print_dialog, job.release(),
                  [](gpointer data) { std::unique_ptr<PrintJob> done(static_cast<PrintJob*>(data)); });
}

}  // namespace orvi::shell::gtk
