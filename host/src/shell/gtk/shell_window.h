#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>

#include "shell/gtk/g_ref.h"
#include "shell/shell.h"

namespace orvi::shell::gtk {

// One top-level window. Its content is an overlay: the chrome web view is the
// main child and fills it; tab web views lie above it, each at the rectangle
// stored for it.
class ShellWindow {
 public:
  using EventHandler = std::function<void(WindowEventKind)>;
  // What becomes of a key press that the window sees before any widget in it.
  enum class KeyRoute {
    Pass,  // it goes on to the focused widget as usual
    Take,  // the window has taken it: no widget sees it
    // It goes on to the focused widget, and the window's focus stays where
    // it is while that widget takes the key.
    PassHoldingFocus,
  };
  using KeyHandler = std::function<KeyRoute(GdkEvent* key_press)>;

  // With an application, the window belongs to it, so that the application
  // quits once its last window is closed. `on_closed` is told when the user
  // closes the window, just before GTK destroys it; the object must not be
  // used after that.
  ShellWindow(const WindowOptions& options, GtkApplication* application, EventHandler on_event,
              std::function<void()> on_closed);
  ~ShellWindow();
  ShellWindow(const ShellWindow&) = delete;
  ShellWindow& operator=(const ShellWindow&) = delete;

  int scale_factor() const;
  // Logical pixels: the overlay's allocation, or the requested size before the
  // first layout.
  std::pair<int, int> logical_size() const;
  void set_title(std::string_view title);
  void set_key_handler(KeyHandler on_key) { on_key_ = std::move(on_key); }

  void set_main_child(GtkWidget* child);
  // Adds or moves an overlay child; its rectangle is in logical pixels.
  void place(GtkWidget* child, const Rect& bounds);
  void remove(GtkWidget* child);

  GtkWindow* window() const { return GTK_WINDOW(window_.get()); }
  GtkWidget* content() const { return overlay_.get(); }

 private:
  // The natural height of the window's menu bar at this width; 0 without one.
  int menu_bar_height(int width) const;
  static gboolean on_child_position(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation, gpointer self);
  static void on_realize(GtkWidget*, gpointer self);
  static void on_unrealize(GtkWidget*, gpointer self);
  static void on_frame_layout(GdkFrameClock*, gpointer self);
  static void on_scale_factor(GObject*, GParamSpec*, gpointer self);
  static void on_active(GObject*, GParamSpec*, gpointer self);
  static gboolean on_close_request(GtkWindow*, gpointer self);
  static gboolean on_key_pressed(GtkEventControllerKey* controller, guint, guint, GdkModifierType, gpointer self);
  static void on_move_focus(GtkWidget* window, GtkDirectionType, gpointer self);
  static gboolean on_key_taken(gpointer self);

  GRef<GtkWidget> window_;
  // Our own reference: the window drops its child when it is destroyed, and
  // this object may outlive that.
  GRef<GtkWidget> overlay_;
  // The window's controller: it lives as long as the window.
  GRef<GtkEventController> keys_;
  EventHandler on_event_;
  std::function<void()> on_closed_;
  KeyHandler on_key_;
  // While a key press routed PassHoldingFocus is being delivered.
  bool holding_focus_ = false;
  guint key_taken_source_ = 0;
  bool closed_ = false;
  std::map<GtkWidget*, Rect> placements_;
  GdkFrameClock* frame_clock_ = nullptr;
  gulong layout_handler_ = 0;
  int last_width_ = 0;
  int last_height_ = 0;
};

}  // namespace orvi::shell::gtk
