#pragma once

#include <gtk/gtk.h>

#include <deque>
#include <optional>
#include <string>

#include "common/c_ptr.h"

namespace orvi::shell::gtk {

// Key presses the window let through to a web view first, each with the
// label of the view that had it, newest last. A web view hands a key that its
// page left alone back to the window as the same event, known here by its
// address: each is held, so that address is not reused meanwhile. A key that
// the page handled never comes back; the oldest go.
class HeldKeys {
 public:
  void hold(GdkEvent* key_press, std::string label);
  // The label the key press was held for, once it comes back; none for a key
  // press not held.
  std::optional<std::string> take_back(GdkEvent* key_press);

 private:
  struct Held {
    CPtr<GdkEvent, gdk_event_unref> key_press;
    std::string label;
  };
  static constexpr std::size_t LIMIT = 32;
  std::deque<Held> held_;
};

}  // namespace orvi::shell::gtk
