#include "shell/gtk/question_bar.h"

#include <algorithm>
#include <utility>

#include "shell/gtk/display_style.h"

namespace orvi::shell::gtk {
namespace {

constexpr const char* BAR_CLASS = "orvi-question-bar";

// Solid, whatever the theme makes of its notification bars, which it may
// draw see-through.
constexpr const char* BAR_CSS = R"(
.orvi-question-bar {
  background: #242424;
  color: #ffffff;
  border: 1px solid #5e5e5e;
  opacity: 1;
}
)";

GtkWidget* answer_button(const char* label) {
  GtkWidget* button = gtk_button_new_with_label(label);
  gtk_widget_set_focusable(button, FALSE);
  gtk_widget_set_focus_on_click(button, FALSE);
  return button;
}

}  // namespace

QuestionBar::QuestionBar(GtkOverlay* frame, const PageQuestion& question, std::function<void(bool accepted)> on_answer)
    : frame_(frame), on_answer_(std::move(on_answer)) {
  bar_ = GRef<GtkWidget>::sink(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12));
  install_display_style(bar_.get(), "orvi-question-bar-style", BAR_CSS);
  gtk_widget_add_css_class(bar_.get(), "app-notification");
  gtk_widget_add_css_class(bar_.get(), BAR_CLASS);
  gtk_widget_set_halign(bar_.get(), GTK_ALIGN_CENTER);
  gtk_widget_set_valign(bar_.get(), GTK_ALIGN_START);

  const std::string& message = question.message;
  GtkWidget* text = gtk_label_new(message.c_str());
  gtk_label_set_wrap(GTK_LABEL(text), TRUE);
  // One line as long as it fits in 60 characters: a narrow label would
  // wrap a short text too.
  constexpr int WIDEST = 60;
  const auto characters = g_utf8_strlen(message.c_str(), -1);
  gtk_label_set_width_chars(GTK_LABEL(text), static_cast<int>(std::min<glong>(characters, WIDEST)));
  gtk_label_set_max_width_chars(GTK_LABEL(text), WIDEST);
  gtk_box_append(GTK_BOX(bar_.get()), text);
  accept_ = answer_button(question.accept.c_str());
  GtkWidget* refuse = answer_button(question.refuse.c_str());
  gtk_box_append(GTK_BOX(bar_.get()), accept_);
  gtk_box_append(GTK_BOX(bar_.get()), refuse);
  g_signal_connect(accept_, "clicked", G_CALLBACK(on_clicked), this);
  g_signal_connect(refuse, "clicked", G_CALLBACK(on_clicked), this);
  // Before the buttons, which click on a release after their own press.
  pointer_ = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(pointer_, GTK_PHASE_CAPTURE);
  g_signal_connect(pointer_, "event", G_CALLBACK(on_pointer), this);
  gtk_widget_add_controller(bar_.get(), pointer_);
  g_signal_connect(bar_.get(), "map", G_CALLBACK(on_map), this);
  g_signal_connect(bar_.get(), "unmap", G_CALLBACK(on_unmap), this);
  gtk_overlay_add_overlay(frame_, bar_.get());
}

QuestionBar::~QuestionBar() {
  if (draw_watch_ != 0) gtk_widget_remove_tick_callback(bar_.get(), draw_watch_);
  g_signal_handlers_disconnect_by_data(bar_.get(), this);
  for (GtkWidget* child = gtk_widget_get_first_child(bar_.get()); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    g_signal_handlers_disconnect_by_data(child, this);
  }
  g_signal_handlers_disconnect_by_data(pointer_, this);
  gtk_overlay_remove_overlay(frame_, bar_.get());
}

bool QuestionBar::armed() const {
  const gint64 delay_us = std::chrono::duration_cast<std::chrono::microseconds>(ARMING_DELAY).count();
  return in_view_since_ != 0 && g_get_monotonic_time() - in_view_since_ >= delay_us;
}

// The time runs from the first frame drawn with the bar in it: a bar mapped
// on a busy main loop may reach the screen much later.
void QuestionBar::on_map(GtkWidget* bar, gpointer self) {
  auto* me = static_cast<QuestionBar*>(self);
  me->in_view_since_ = 0;
  if (me->draw_watch_ == 0) me->draw_watch_ = gtk_widget_add_tick_callback(bar, on_drawn, me, nullptr);
}

void QuestionBar::on_unmap(GtkWidget* bar, gpointer self) {
  auto* me = static_cast<QuestionBar*>(self);
  me->in_view_since_ = 0;
  me->press_taken_ = false;
  if (me->draw_watch_ != 0) gtk_widget_remove_tick_callback(bar, std::exchange(me->draw_watch_, 0));
}

gboolean QuestionBar::on_drawn(GtkWidget*, GdkFrameClock* clock, gpointer self) {
  auto* me = static_cast<QuestionBar*>(self);
  me->draw_watch_ = 0;
  // The frame clock counts in the monotonic clock's microseconds.
  me->in_view_since_ = std::max<gint64>(gdk_frame_clock_get_frame_time(clock), 1);
  return G_SOURCE_REMOVE;
}

gboolean QuestionBar::on_pointer(GtkEventControllerLegacy*, GdkEvent* event, gpointer self) {
  auto* me = static_cast<QuestionBar*>(self);
  switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS:
    case GDK_TOUCH_BEGIN:
      me->press_taken_ = me->armed();
      return me->press_taken_ ? GDK_EVENT_PROPAGATE : GDK_EVENT_STOP;
    case GDK_BUTTON_RELEASE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
      // A release whose press the bar refused, or never saw, clicks nothing.
      return std::exchange(me->press_taken_, false) ? GDK_EVENT_PROPAGATE : GDK_EVENT_STOP;
    default:
      return GDK_EVENT_PROPAGATE;
  }
}

void QuestionBar::on_clicked(GtkButton* button, gpointer self) {
  auto* me = static_cast<QuestionBar*>(self);
  // Told once: the answer may destroy this bar.
  auto on_answer = std::exchange(me->on_answer_, nullptr);
  if (on_answer) on_answer(GTK_WIDGET(button) == me->accept_);
}

}  // namespace orvi::shell::gtk
