#include "shell/gtk/shell_window.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orvi::shell::gtk {
namespace {

int logical(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

int ShellWindow::menu_bar_height(int width) const {
  for (GtkWidget* child = gtk_widget_get_first_child(window_.get()); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (!GTK_IS_POPOVER_MENU_BAR(child) || !gtk_widget_get_visible(child)) continue;
    int natural = 0;
    gtk_widget_measure(child, GTK_ORIENTATION_VERTICAL, width, nullptr, &natural, nullptr, nullptr);
    return natural;
  }
  return 0;
}

ShellWindow::ShellWindow(const WindowOptions& options, GtkApplication* application, EventHandler on_event,
                         std::function<void()> on_closed)
    : on_event_(std::move(on_event)), on_closed_(std::move(on_closed)) {
  GtkWidget* window = application != nullptr ? gtk_application_window_new(application) : gtk_window_new();
  // GTK owns toplevels; this reference keeps the object valid until we destroy it.
  window_ = GRef<GtkWidget>::retain(window);
  gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
  if (application != nullptr) gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), TRUE);
  gtk_window_set_default_size(GTK_WINDOW(window), logical(options.width), logical(options.height));

  overlay_ = GRef<GtkWidget>::sink(gtk_overlay_new());
  // The overlay is the inner area: its size request is the window's minimum.
  gtk_widget_set_size_request(overlay_.get(), logical(options.min_width), logical(options.min_height));
  gtk_window_set_child(GTK_WINDOW(window), overlay_.get());
  g_signal_connect(overlay_.get(), "get-child-position", G_CALLBACK(on_child_position), this);

  g_signal_connect(window, "realize", G_CALLBACK(on_realize), this);
  g_signal_connect(window, "unrealize", G_CALLBACK(on_unrealize), this);
  g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale_factor), this);
  g_signal_connect(window, "notify::is-active", G_CALLBACK(on_active), this);
  // After the default handler: only a close that goes ahead is reported.
  g_signal_connect_after(window, "close-request", G_CALLBACK(on_close_request), this);
  g_signal_connect(window, "move-focus", G_CALLBACK(on_move_focus), this);
  // In the capture phase: before the focused widget and GTK's own key bindings.
  keys_ = GRef<GtkEventController>::retain(gtk_event_controller_key_new());
  gtk_event_controller_set_propagation_phase(keys_.get(), GTK_PHASE_CAPTURE);
  g_signal_connect(keys_.get(), "key-pressed", G_CALLBACK(on_key_pressed), this);
  gtk_widget_add_controller(window, keys_.get());
  gtk_window_present(GTK_WINDOW(window));
}

ShellWindow::~ShellWindow() {
  on_unrealize(nullptr, this);
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  g_signal_handlers_disconnect_by_data(overlay_.get(), this);
  g_signal_handlers_disconnect_by_data(keys_.get(), this);
  if (key_taken_source_ != 0) g_source_remove(key_taken_source_);
  if (!closed_) gtk_window_destroy(GTK_WINDOW(window_.get()));
}

int ShellWindow::scale_factor() const { return gtk_widget_get_scale_factor(window_.get()); }

std::pair<int, int> ShellWindow::logical_size() const {
  const int width = gtk_widget_get_width(overlay_.get());
  const int height = gtk_widget_get_height(overlay_.get());
  if (width > 0 && height > 0) return {width, height};
  int default_width = 0;
  int default_height = 0;
  gtk_window_get_default_size(GTK_WINDOW(window_.get()), &default_width, &default_height);
  // The menu bar, where there is one, takes its height off the top.
  return {default_width, std::max(default_height - menu_bar_height(default_width), 0)};
}

void ShellWindow::set_title(std::string_view title) {
  gtk_window_set_title(GTK_WINDOW(window_.get()), std::string(title).c_str());
}

void ShellWindow::set_main_child(GtkWidget* child) { gtk_overlay_set_child(GTK_OVERLAY(overlay_.get()), child); }

void ShellWindow::place(GtkWidget* child, const Rect& bounds) {
  auto found = placements_.find(child);
  if (found == placements_.end()) {
    placements_.emplace(child, bounds);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay_.get()), child);
    return;
  }
  // Every page opened places its tab again, nearly always where it is. A
  // needless layout pass costs a redrawn window, which with software drawing
  // holds the main thread for tens of milliseconds while the page loads.
  if (found->second == bounds) return;
  found->second = bounds;
  gtk_widget_queue_allocate(overlay_.get());
}

void ShellWindow::remove(GtkWidget* child) {
  if (placements_.erase(child) == 0) return;
  gtk_overlay_remove_overlay(GTK_OVERLAY(overlay_.get()), child);
}

gboolean ShellWindow::on_child_position(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation, gpointer self) {
  const auto& placements = static_cast<ShellWindow*>(self)->placements_;
  auto it = placements.find(child);
  if (it == placements.end()) return FALSE;
  const Rect& r = it->second;
  allocation->x = logical(r.x);
  allocation->y = logical(r.y);
  allocation->width = logical(r.width);
  allocation->height = logical(r.height);
  return TRUE;
}

void ShellWindow::on_realize(GtkWidget* window, gpointer self) {
  auto* me = static_cast<ShellWindow*>(self);
  // The frame clock's layout phase allocates the window; a handler connected
  // after it sees every new size once it is in place.
  me->frame_clock_ = gtk_widget_get_frame_clock(window);
  me->layout_handler_ = g_signal_connect_after(me->frame_clock_, "layout", G_CALLBACK(on_frame_layout), self);
}

void ShellWindow::on_unrealize(GtkWidget*, gpointer self) {
  auto* me = static_cast<ShellWindow*>(self);
  if (me->frame_clock_ == nullptr) return;
  g_signal_handler_disconnect(me->frame_clock_, me->layout_handler_);
  me->frame_clock_ = nullptr;
}

void ShellWindow::on_frame_layout(GdkFrameClock*, gpointer self) {
  auto* me = static_cast<ShellWindow*>(self);
  const int width = gtk_widget_get_width(me->overlay_.get());
  const int height = gtk_widget_get_height(me->overlay_.get());
  if (width == me->last_width_ && height == me->last_height_) return;
  me->last_width_ = width;
  me->last_height_ = height;
  me->on_event_(WindowEventKind::Resized);
}

void ShellWindow::on_scale_factor(GObject*, GParamSpec*, gpointer self) {
  static_cast<ShellWindow*>(self)->on_event_(WindowEventKind::ScaleFactorChanged);
}

void ShellWindow::on_active(GObject* window, GParamSpec*, gpointer self) {
  const bool active = gtk_window_is_active(GTK_WINDOW(window));
  static_cast<ShellWindow*>(self)->on_event_(active ? WindowEventKind::FocusGained : WindowEventKind::FocusLost);
}

gboolean ShellWindow::on_key_pressed(GtkEventControllerKey* controller, guint, guint, GdkModifierType, gpointer self) {
  auto* me = static_cast<ShellWindow*>(self);
  me->holding_focus_ = false;
  GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller));
  if (!me->on_key_ || event == nullptr) return FALSE;
  switch (me->on_key_(event)) {
    case KeyRoute::Take:
      return TRUE;
    case KeyRoute::PassHoldingFocus:
      // The widget takes the key before the main loop runs anything else.
      me->holding_focus_ = true;
      if (me->key_taken_source_ == 0) {
        me->key_taken_source_ = g_idle_add_full(G_PRIORITY_HIGH, on_key_taken, me, nullptr);
      }
      return FALSE;
    case KeyRoute::Pass:
      return FALSE;
  }
  return FALSE;
}

// A web view hands each key press to a hidden text view of its own to read
// its editing keys, and that text view's Ctrl+Tab binding moves the window's
// focus: with the chrome's view holding the keyboard, every second press of
// Ctrl+Tab would go to the next widget instead.
void ShellWindow::on_move_focus(GtkWidget* window, GtkDirectionType, gpointer self) {
  if (static_cast<ShellWindow*>(self)->holding_focus_) g_signal_stop_emission_by_name(window, "move-focus");
}

gboolean ShellWindow::on_key_taken(gpointer self) {
  auto* me = static_cast<ShellWindow*>(self);
  me->holding_focus_ = false;
  me->key_taken_source_ = 0;
  return G_SOURCE_REMOVE;
}

gboolean ShellWindow::on_close_request(GtkWindow*, gpointer self) {
  auto* me = static_cast<ShellWindow*>(self);
  me->closed_ = true;
  if (me->on_closed_) me->on_closed_();
  return FALSE;  // GTK destroys the window
}

}  // namespace orvi::shell::gtk
