#include "browser/page_keys.h"

#include <array>
#include <string_view>

#include "app/app.h"
#include "browser/events.h"

namespace orvi {
namespace {

// Pressed with Ctrl, whatever the Shift state; Ctrl+B and Ctrl+D, among
// others, are the page's.
constexpr std::array<std::string_view, 23> BROWSER_KEYS = {"w", "t", "l", "f", "r", "h", "j", "p", "[", "]", "=", "+",
                                                           "-", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
// Pressed with Ctrl and Shift.
constexpr std::array<std::string_view, 2> BROWSER_SHIFTED_KEYS = {"n", "c"};

bool is_browser_key(const shell::CommandKey& key) {
  const auto among = [&key](const auto& keys) {
    for (const auto known : keys) {
      if (key.key == known) return true;
    }
    return false;
  };
  return among(BROWSER_KEYS) || (key.shift && among(BROWSER_SHIFTED_KEYS));
}

}  // namespace

bool handle_tab_command_key(App& app, const shell::CommandKey& key) {
  if (!is_browser_key(key)) return false;
  emit_browser_event(app, "browser-shortcut", Json{{"key", key.key}, {"shift", key.shift}});
  return true;
}

}  // namespace orvi
