#pragma once

// The host's messages to the highlighter in pages, and the highlight settings.

#include <string>

#include "common/json.h"

namespace orvi {

class CommandTable;

// HIGHLIGHTS_EVENT_SCRIPT: hands `message`, written compactly, to the
// highlighter; does nothing in a page without one.
std::string highlights_event_script(const Json& message);

// GRAB_SELECTION_SCRIPT: turns the page's selection into a highlight, through
// the highlighter where it runs, else through the chrome.
const std::string& grab_selection_script();

// set_highlight_config, sync_active_highlights, grab_selection_for_highlight
// and scroll_to_highlight.
void register_highlight_settings_commands(CommandTable& table);

}  // namespace orvi
