#pragma once

#include <string_view>

#include "app/command_table.h"
#include "common/result.h"
#include "shell/shell.h"

namespace orvi {

struct App;

// Below the reported toolbar height the chrome keeps a band for itself.
inline constexpr double TAB_BAND_HEIGHT = 28.0;
inline constexpr double MIN_VIEW_EXTENT = 100.0;

// Where the active tab's web view belongs in `window`, in logical pixels.
Result<shell::Rect> content_rect(App& app, std::string_view window);

// Lays out `ui` over the whole window and the active tab's web view in the
// content rectangle. Acts only on the window "main"; ignores every failure.
void sync_bounds(App& app, std::string_view window);

void register_layout_commands(CommandTable& table);

}  // namespace orvi
