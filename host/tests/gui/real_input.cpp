/*
 * Plays the user's mouse and keyboard by running the xdotool program, one process for each
 * command. A pointer call first turns a point in a widget into a point in its X window and moves
 * the pointer there; the button event follows in a second command and lands wherever the pointer
 * then is. Typing and key calls name no widget: they reach whatever holds the keyboard focus. Each
 * command blocks the caller until xdotool exits, and a failed step ends its chain with false.
 */
#include "real_input.h"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <vector>

namespace orvi::test {

bool RealInput::xdotool(std::initializer_list<std::string> arguments) { return xdotool(std::vector(arguments)); }

bool RealInput::xdotool(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  std::string program = "xdotool";
  argv.push_back(program.data());
  // argv points into these strings, so they must stay alive and unchanged until the spawn returns.
  std::vector<std::string> copies(std::move(arguments));
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  gint status = 0;
  // False here means that xdotool could not be run at all, for instance because it is not on the
  // PATH.
  if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &status,
                    nullptr)) {
    return false;
  }
  // An exit status other than zero counts as failure too.
  return g_spawn_check_wait_status(status, nullptr);
}

bool RealInput::move_to(std::string_view label, double x, double y) {
  WebKitWebView* view = shell_.web_view(label);
  return view != nullptr && move_to(GTK_WIDGET(view), x, y);
}

// Adds the widget's place in its window and the surface's margin to the point, then drops the
// fraction: (10, 20.5) in a widget at (0, 84) with a margin of 12 becomes (22, 116).
bool RealInput::move_to(GtkWidget* widget, double x, double y) {
  GtkNative* native = gtk_widget_get_native(widget);
  if (native == nullptr) return false;
  double window_x = 0;
  double window_y = 0;
  if (!gtk_widget_translate_coordinates(widget, GTK_WIDGET(native), x, y, &window_x, &window_y)) return false;
  // The surface may hold a margin (client-side shadows) around the window.
  double margin_x = 0;
  double margin_y = 0;
  gtk_native_get_surface_transform(native, &margin_x, &margin_y);
  // A popover is a native with an X window of its own, so the point is given relative to that
  // window and not to the main one.
  const auto xid = gdk_x11_surface_get_xid(gtk_native_get_surface(native));
  return xdotool({"mousemove", "--window", std::to_string(xid), std::to_string(static_cast<int>(window_x + margin_x)),
                  std::to_string(static_cast<int>(window_y + margin_y))});
}

bool RealInput::move(std::string_view label, double x, double y) { return move_to(label, x, y); }

bool RealInput::focus_window(GtkWidget* widget) {
  GtkNative* native = gtk_widget_get_native(widget);
  if (native == nullptr) return false;
  const auto xid = gdk_x11_surface_get_xid(gtk_native_get_surface(native));
  // With --sync, xdotool returns only once the window has the focus, so keys sent next do not go
  // elsewhere.
  return xdotool({"windowfocus", "--sync", std::to_string(xid)});
}

bool RealInput::click(std::string_view label, double x, double y, int count) {
  return move_to(label, x, y) && xdotool({"click", "--repeat", std::to_string(count), "--delay", "80", "1"});
}

bool RealInput::click(GtkWidget* widget) {
  return move_to(widget, gtk_widget_get_width(widget) / 2.0, gtk_widget_get_height(widget) / 2.0) &&
         xdotool({"click", "1"});
}

bool RealInput::middle_click(std::string_view label, double x, double y) {
  return move_to(label, x, y) && xdotool({"click", "2"});
}

bool RealInput::ctrl_click(std::string_view label, double x, double y) {
  // One command holds Ctrl around the click; if the move fails, Ctrl is never pressed.
  return move_to(label, x, y) && xdotool({"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
}

bool RealInput::right_click(std::string_view label, double x, double y) {
  return move_to(label, x, y) && xdotool({"click", "3"});
}

// The button stays down after this returns, until release_over or another mouseup lets it go.
bool RealInput::press(std::string_view label, double x, double y) {
  return move_to(label, x, y) && xdotool({"mousedown", "1"});
}

bool RealInput::release_over(GtkWidget* widget) {
  return move_to(widget, gtk_widget_get_width(widget) / 2.0, gtk_widget_get_height(widget) / 2.0) &&
         xdotool({"mouseup", "1"});
}

bool RealInput::drag(std::string_view label, double from_x, double from_y, double to_x, double to_y) {
  // The stop on the way, at half the width but already at the final height, gives the page a
  // movement with the button held: from (10, 20) to (110, 40) it is (60, 40).
  return move_to(label, from_x, from_y) && xdotool({"mousedown", "1"}) && move_to(label, (from_x + to_x) / 2, to_y) &&
         move_to(label, to_x, to_y) && xdotool({"mouseup", "1"});
}

bool RealInput::wheel(std::string_view label, double x, double y, int notches) {
  // X reports the wheel as the buttons 4 (up) and 5 (down).
  const char* button = notches > 0 ? "5" : "4";
  // The sign picks the button and the size the repeats: -3 is three clicks of button 4.
  return move_to(label, x, y) &&
         xdotool({"click", "--repeat", std::to_string(notches > 0 ? notches : -notches), "--delay", "60", button});
}

bool RealInput::type(std::string_view text) { return xdotool({"type", "--delay", "20", std::string(text)}); }

bool RealInput::key(std::string_view name) { return xdotool({"key", std::string(name)}); }

bool RealInput::type_then_keys(std::string_view text, int delay_ms, std::initializer_list<std::string> keys) {
  // One command, so that nothing waits between the text and the keys: its
  // characters become key names ("colon", "slash", ...).
  std::vector<std::string> arguments{"key", "--delay", std::to_string(delay_ms)};
  for (const char c : text) {
    // Each byte is taken as one character, so the text must be ASCII.
    const char* name = gdk_keyval_name(gdk_unicode_to_keyval(static_cast<guint32>(static_cast<unsigned char>(c))));
    // Nothing has been sent yet at this point, so a character without a key name leaves no
    // half-typed text.
    if (name == nullptr) return false;
    arguments.emplace_back(name);
  }
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return xdotool(std::move(arguments));
}

}  // namespace orvi::test
