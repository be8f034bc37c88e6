#include "shell/gtk/note_field.h"

#include <algorithm>
#include <cmath>

#include "shell/gtk/display_style.h"

namespace orvi::shell::gtk {
namespace {

constexpr const char* FIELD_CLASS = "orvi-note-field";

// The look of the highlighter's own note fields, so that the field sits in
// its dark panel as the panel's field would.
constexpr const char* FIELD_CSS = R"(
entry.orvi-note-field {
  background: #0b0f17;
  color: #f9fafb;
  border: 1px solid rgba(255, 255, 255, 0.18);
  border-radius: 7px;
  padding: 0 8px;
  min-height: 0;
  font-size: 12px;
  box-shadow: none;
}
entry.orvi-note-field:focus-within {
  border-color: #8b5cf6;
  outline-width: 0;
}
)";

// A coordinate from the page, which may be anything.
int pixels(double css_pixels, double zoom) {
  const double value = css_pixels * zoom;
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::lround(std::clamp(value, -1e6, 1e6)));
}

}  // namespace

NoteField::NoteField(GtkOverlay* frame, WebKitWebView* view, const PageNote& note,
                     std::function<void(PageNote::End how, const std::string& text)> on_end)
    : frame_(frame), view_(view), on_end_(std::move(on_end)) {
  entry_ = GRef<GtkWidget>::sink(gtk_entry_new());
  install_display_style(entry_.get(), "orvi-note-field-style", FIELD_CSS);
  gtk_widget_add_css_class(entry_.get(), FIELD_CLASS);
  gtk_widget_set_halign(entry_.get(), GTK_ALIGN_START);
  gtk_widget_set_valign(entry_.get(), GTK_ALIGN_START);
  // Its width is the page's field's, whatever it holds.
  gtk_editable_set_width_chars(GTK_EDITABLE(entry_.get()), 1);
  gtk_editable_set_max_width_chars(GTK_EDITABLE(entry_.get()), 1);
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry_.get()), note.placeholder.c_str());
  gtk_editable_set_text(GTK_EDITABLE(entry_.get()), note.text.c_str());
  gtk_editable_set_position(GTK_EDITABLE(entry_.get()), -1);
  g_signal_connect(entry_.get(), "activate", G_CALLBACK(on_activate), this);
  keys_ = gtk_event_controller_key_new();
  g_signal_connect(keys_, "key-pressed", G_CALLBACK(on_key), this);
  gtk_widget_add_controller(entry_.get(), keys_);
  place(note.place);
  gtk_overlay_add_overlay(frame_, entry_.get());
}

NoteField::~NoteField() {
  g_signal_handlers_disconnect_by_data(entry_.get(), this);
  g_signal_handlers_disconnect_by_data(keys_, this);
  // The keyboard goes back to the page rather than to nowhere.
  const bool had_keyboard = has_keyboard();
  gtk_overlay_remove_overlay(frame_, entry_.get());
  if (had_keyboard) gtk_widget_grab_focus(GTK_WIDGET(view_));
}

std::string NoteField::text() const {
  const char* text = gtk_editable_get_text(GTK_EDITABLE(entry_.get()));
  return text != nullptr ? text : "";
}

void NoteField::place(const Rect& place) {
  const double zoom = webkit_web_view_get_zoom_level(view_);
  const int view_width = gtk_widget_get_width(GTK_WIDGET(view_));
  const int view_height = gtk_widget_get_height(GTK_WIDGET(view_));
  const int x = pixels(place.x, zoom);
  const int y = pixels(place.y, zoom);
  const int page_width = std::max(0, pixels(place.width, zoom));
  const int height = std::max(0, pixels(place.height, zoom));
  // Wide enough to type in, and never outside the page's view.
  constexpr int NARROWEST = 120;
  const int width = std::clamp(page_width, NARROWEST, std::max(NARROWEST, view_width));
  gtk_widget_set_size_request(entry_.get(), width, height);
  gtk_widget_set_margin_start(entry_.get(), std::clamp(x, 0, std::max(0, view_width - width)));
  gtk_widget_set_margin_top(entry_.get(), std::clamp(y, 0, std::max(0, view_height - height)));
  // The page scrolled its field out of the view, over its top or bottom edge
  // or wholly to a side: this one is not left standing over the page's text.
  // Unseen, it keeps the keyboard and what is typed, for the note, until the
  // page's field comes back; the pointer goes through it to the page.
  const bool in_view = y >= 0 && y + height <= view_height && x < view_width && x + page_width > 0;
  gtk_widget_set_opacity(entry_.get(), in_view ? 1.0 : 0.0);
  gtk_widget_set_can_target(entry_.get(), in_view);
}

// Typing goes on where it stopped: a selected text would be replaced by the
// next key.
void NoteField::take_keyboard() { gtk_entry_grab_focus_without_selecting(GTK_ENTRY(entry_.get())); }

bool NoteField::has_keyboard() const {
  GtkRoot* root = gtk_widget_get_root(entry_.get());
  GtkWidget* focus = root != nullptr ? gtk_root_get_focus(root) : nullptr;
  return focus != nullptr && (focus == entry_.get() || gtk_widget_is_ancestor(focus, entry_.get()));
}

void NoteField::end(PageNote::End how) {
  // Told once: the answer may destroy this field.
  auto on_end = std::exchange(on_end_, nullptr);
  if (on_end) on_end(how, how == PageNote::End::Saved ? text() : std::string());
}

void NoteField::on_activate(GtkEntry*, gpointer self) { static_cast<NoteField*>(self)->end(PageNote::End::Saved); }

gboolean NoteField::on_key(GtkEventControllerKey*, guint key, guint, GdkModifierType, gpointer self) {
  if (key != GDK_KEY_Escape) return FALSE;
  static_cast<NoteField*>(self)->end(PageNote::End::Escaped);
  return TRUE;
}

}  // namespace orvi::shell::gtk
