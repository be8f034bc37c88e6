#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/gtk/gtk_shell.h"

namespace orvi::test {

// The user's own mouse and keyboard, sent through the X server (xdotool), so
// that pages see trusted events. Points are in the CSS pixels of a web view's
// viewport, as getBoundingClientRect gives them.
class RealInput {
 public:
  explicit RealInput(shell::gtk::GtkShell& shell) : shell_(shell) {}

  bool move(std::string_view label, double x, double y);
  bool click(std::string_view label, double x, double y, int count = 1);
  // A click of the middle button, and one of the primary button with Ctrl
  // held.
  bool middle_click(std::string_view label, double x, double y);
  bool ctrl_click(std::string_view label, double x, double y);
  // A click of the secondary button, which opens a context menu.
  bool right_click(std::string_view label, double x, double y);
  // A click of the primary button in the middle of `widget`, such as an item
  // of a menu, which may lie in a surface of its own.
  bool click(GtkWidget* widget);
  // Presses the primary button at a point and holds it; then moves to the
  // middle of `widget` and releases it there.
  bool press(std::string_view label, double x, double y);
  bool release_over(GtkWidget* widget);
  // Presses at one point, moves to another and releases: a text selection.
  bool drag(std::string_view label, double from_x, double from_y, double to_x, double to_y);
  // Turns the mouse wheel over a point, `notches` notches down (towards the
  // user), or up for a negative count.
  bool wheel(std::string_view label, double x, double y, int notches);
  // Gives the keyboard to the window of `widget`, as a window manager does
  // when the user goes back to it (Alt+Tab, a click on its frame).
  bool focus_window(GtkWidget* widget);
  bool type(std::string_view text);
  // An X key name, such as "Return" or "Escape".
  bool key(std::string_view name);
  // Types `text` with `delay_ms` between its keys, then presses the keys
  // named (X key names) right after, as one run of a fast typist's hands.
  bool type_then_keys(std::string_view text, int delay_ms, std::initializer_list<std::string> keys);

 private:
  bool xdotool(std::initializer_list<std::string> arguments);
  bool xdotool(std::vector<std::string> arguments);
  bool move_to(std::string_view label, double x, double y);
  bool move_to(GtkWidget* widget, double x, double y);

  shell::gtk::GtkShell& shell_;
};

}  // namespace orvi::test
