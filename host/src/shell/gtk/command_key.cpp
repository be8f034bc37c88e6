#include "shell/gtk/command_key.h"

#include <string>

namespace orvi::shell::gtk {

std::optional<CommandKey> command_key_of(GdkEvent* key_press) {
  if (key_press == nullptr || gdk_event_get_event_type(key_press) != GDK_KEY_PRESS) return std::nullopt;
  const GdkModifierType modifiers = gdk_event_get_modifier_state(key_press);
  if ((modifiers & (GDK_CONTROL_MASK | GDK_META_MASK)) == 0) return std::nullopt;
  // Shift stays in the character it typed ("+" rather than "="), as in the
  // page's own event, and is told apart as well.
  const gunichar typed = gdk_keyval_to_unicode(gdk_key_event_get_keyval(key_press));
  if (typed == 0 || g_unichar_iscntrl(typed)) return std::nullopt;
  char text[8] = {};
  const int length = g_unichar_to_utf8(g_unichar_tolower(typed), text);
  return CommandKey{std::string(text, static_cast<std::size_t>(length)), (modifiers & GDK_SHIFT_MASK) != 0};
}

}  // namespace orvi::shell::gtk
