#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "shell/gtk/g_ref.h"
#include "shell/shell.h"

namespace orvi::shell::gtk {

// A bar at the top of a tab's page that puts a question to the user, such as
// whether the page may have what it asked for. It is a widget of the window,
// not of the page: the page's scripts can neither read it, click it nor draw
// over it. It never takes the keyboard focus, so that keys meant for the page
// cannot answer it.
class QuestionBar {
 public:
  // Lies over `frame`'s main child from now until it is destroyed; `on_answer`
  // hears the user's choice (true for the question's `accept` button) at most
  // once. The question's own `on_answer` is not called.
  QuestionBar(GtkOverlay* frame, const PageQuestion& question, std::function<void(bool accepted)> on_answer);
  ~QuestionBar();
  QuestionBar(const QuestionBar&) = delete;
  QuestionBar& operator=(const QuestionBar&) = delete;

  GtkWidget* widget() const { return bar_.get(); }

 private:
  static void on_clicked(GtkButton* button, gpointer self);

  GtkOverlay* frame_;
  GRef<GtkWidget> bar_;
  GtkWidget* accept_ = nullptr;
  std::function<void(bool accepted)> on_answer_;
};

}  // namespace orvi::shell::gtk
