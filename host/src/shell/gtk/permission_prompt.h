#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {

// A bar at the top of a tab's page asking the user to allow or block what the
// page asked for. It is a widget of the window, not of the page: the page's
// scripts can neither read it, click it nor draw over it. It never takes the
// keyboard focus, so that keys meant for the page cannot answer it.
class PermissionPromptBar {
 public:
  // Lies over `frame`'s main child from now until it is destroyed; `on_answer`
  // hears the user's choice (true for "Allow") at most once.
  PermissionPromptBar(GtkOverlay* frame, const std::string& message, std::function<void(bool allowed)> on_answer);
  ~PermissionPromptBar();
  PermissionPromptBar(const PermissionPromptBar&) = delete;
  PermissionPromptBar& operator=(const PermissionPromptBar&) = delete;

  GtkWidget* widget() const { return bar_.get(); }

 private:
  static void on_clicked(GtkButton* button, gpointer self);

  GtkOverlay* frame_;
  GRef<GtkWidget> bar_;
  GtkWidget* allow_ = nullptr;
  std::function<void(bool allowed)> on_answer_;
};

}  // namespace orvi::shell::gtk
