#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/command_table.h"
#include "common/result.h"

namespace orvi {

struct App;

// Opens an http or https address in a tab (the active tab when none is
// given), makes that tab the active one and shows only its web view, which is
// created with the tab's whole set-up on first use. Fails with "Invalid URL:
// {}", "Unsupported URL scheme: {}", "Main window not found", "Failed to
// create browser webview: {}" or the text of the step that failed.
// A private tab opened from the page of the private tab `opener_tab_id`
// shares that tab's memory-only store when its view is made.
Status navigate_to(App& app, std::string_view url, std::optional<std::string> tab_id = std::nullopt,
                   std::optional<bool> is_private = std::nullopt,
                   std::optional<std::string> opener_tab_id = std::nullopt);

void register_tab_commands(CommandTable& table);

}  // namespace orvi
