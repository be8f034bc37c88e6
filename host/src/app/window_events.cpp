/*
 * Sends a resize, a scale factor change or regained focus on to sync_bounds for the named window;
 * lost focus does nothing.
 */
#include "app/window_events.h"

#include "browser/layout.h"

namespace orvi {

void handle_window_event(App& app, std::string_view window, shell::WindowEventKind kind) {
  switch (kind) {
    case shell::WindowEventKind::Resized:
    case shell::WindowEventKind::ScaleFactorChanged:
    case shell::WindowEventKind::FocusGained:
      sync_bounds(app, window);
      return;
    case shell::WindowEventKind::FocusLost:
      return;
  }
}

}  // namespace orvi
