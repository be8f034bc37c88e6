#include "shell/gtk/question_bar.h"

#include <algorithm>

namespace orvi::shell::gtk {
namespace {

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
  gtk_widget_add_css_class(bar_.get(), "app-notification");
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
  gtk_overlay_add_overlay(frame_, bar_.get());
}

QuestionBar::~QuestionBar() {
  for (GtkWidget* child = gtk_widget_get_first_child(bar_.get()); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    g_signal_handlers_disconnect_by_data(child, this);
  }
  gtk_overlay_remove_overlay(frame_, bar_.get());
}

void QuestionBar::on_clicked(GtkButton* button, gpointer self) {
  auto* me = static_cast<QuestionBar*>(self);
  // Told once: the answer may destroy this bar.
  auto on_answer = std::exchange(me->on_answer_, nullptr);
  if (on_answer) on_answer(GTK_WIDGET(button) == me->accept_);
}

}  // namespace orvi::shell::gtk
