/*
 * A bounded list of referenced events matched by pointer: a hold past 32 drops the oldest, and
 * each hold answers one take.
 */
#include "shell/gtk/held_keys.h"

#include <algorithm>

namespace orvi::shell::gtk {

void HeldKeys::hold(GdkEvent* key_press, std::string label) {
  if (held_.size() == LIMIT) held_.pop_front();
  held_.push_back({CPtr<GdkEvent, gdk_event_unref>(gdk_event_ref(key_press)), std::move(label)});
}

std::optional<std::string> HeldKeys::take_back(GdkEvent* key_press) {
  const auto found = std::find_if(held_.begin(), held_.end(),
                                  [key_press](const Held& held) { return held.key_press.get() == key_press; });
  if (found == held_.end()) return std::nullopt;
  // Moved out before the erase, which destroys the entry.
  std::string label = std::move(found->label);
  held_.erase(found);
  return label;
}

}  // namespace orvi::shell::gtk
