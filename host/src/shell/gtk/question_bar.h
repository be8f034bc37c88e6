#pragma once

#include <gtk/gtk.h>

#include <chrono>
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
// A page can raise it under the pointer, where the user is about to click
// something of the page's: its buttons take no click until the bar has been
// in view for ARMING_DELAY, and only a press that began on the bar, so that
// no click aimed at the page answers it. It is opaque: no text of the page's
// shows through beside its buttons.
class QuestionBar {
 public:
  static constexpr std::chrono::milliseconds ARMING_DELAY{500};

  // Lies over `frame`'s main child from now until it is destroyed; `on_answer`
  // hears the user's choice (true for the question's `accept` button) at most
  // once. The question's own `on_answer` is not called.
  QuestionBar(GtkOverlay* frame, const PageQuestion& question, std::function<void(bool accepted)> on_answer);
  ~QuestionBar();
  QuestionBar(const QuestionBar&) = delete;
  QuestionBar& operator=(const QuestionBar&) = delete;

  GtkWidget* widget() const { return bar_.get(); }
  // Whether its buttons take a click now.
  bool armed() const;

 private:
  static void on_clicked(GtkButton* button, gpointer self);
  static void on_map(GtkWidget* bar, gpointer self);
  static void on_unmap(GtkWidget* bar, gpointer self);
  static gboolean on_drawn(GtkWidget* bar, GdkFrameClock* clock, gpointer self);
  static gboolean on_pointer(GtkEventControllerLegacy*, GdkEvent* event, gpointer self);

  GtkOverlay* frame_;
  GRef<GtkWidget> bar_;
  GtkWidget* accept_ = nullptr;
  GtkEventController* pointer_ = nullptr;  // the bar's
  std::function<void(bool accepted)> on_answer_;
  // When the bar was first drawn since it last came into view, in monotonic
  // microseconds; 0 while it is out of view or not drawn yet.
  gint64 in_view_since_ = 0;
  guint draw_watch_ = 0;
  // A press that the bar took is down: its release may click a button.
  bool press_taken_ = false;
};

}  // namespace orvi::shell::gtk
