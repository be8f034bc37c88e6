#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <string>

#include "shell/gtk/g_ref.h"
#include "shell/shell.h"

namespace orvi::shell::gtk {

// A one-line text field laid over a tab's page, where the page shows its own
// field for the same text. It is a widget of the window, not of the page:
// the keys typed into it never reach the page's scripts, which can neither
// read it nor type into it.
class NoteField {
 public:
  // Lies over `frame`'s main child, `view`, from now until it is destroyed,
  // holding `note`'s text; `on_end` hears Enter (Saved, with the text) or
  // Escape at most once. The note's own `on_end` is not called.
  NoteField(GtkOverlay* frame, WebKitWebView* view, const PageNote& note,
            std::function<void(PageNote::End how, const std::string& text)> on_end);
  ~NoteField();
  NoteField(const NoteField&) = delete;
  NoteField& operator=(const NoteField&) = delete;

  GtkWidget* widget() const { return entry_.get(); }
  std::string text() const;
  // `place` in the page's CSS pixels, as PageNote::place. Unseen while the
  // page's field is out of its view.
  void place(const Rect& place);
  void take_keyboard();
  bool has_keyboard() const;

 private:
  static void on_activate(GtkEntry*, gpointer self);
  static gboolean on_key(GtkEventControllerKey*, guint key, guint, GdkModifierType, gpointer self);
  void end(PageNote::End how);

  GtkOverlay* frame_;
  WebKitWebView* view_;
  GRef<GtkWidget> entry_;
  GtkEventController* keys_ = nullptr;  // the entry's
  std::function<void(PageNote::End how, const std::string& text)> on_end_;
};

}  // namespace orvi::shell::gtk
