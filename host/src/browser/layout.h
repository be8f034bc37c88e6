#pragma once

#include <string_view>

#include "app/command_table.h"
#include "common/result.h"
#include "shell/shell.h"

namespace orvi {

struct App;

inline constexpr double MIN_VIEW_EXTENT = 100.0;

// Where the active tab's web view belongs in `window`, in logical pixels:
// right under the chrome's toolbar. The tab's view lies in the same overlay
// as the chrome's, whose top is the top of the chrome page, so the toolbar
// height the page measures is the view's top as it stands; a window's title
// bar lies outside both.
Result<shell::Rect> content_rect(App& app, std::string_view window);

// Lays out `ui` over the whole window and the active tab's web view in the
// content rectangle. Acts only on the window "main"; ignores every failure.
void sync_bounds(App& app, std::string_view window);

void register_layout_commands(CommandTable& table);

}  // namespace orvi
