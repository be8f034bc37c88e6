#pragma once

namespace orvi {

class CommandTable;

// list_highlights, create_highlight, update_highlight, delete_highlight,
// summarize_page_highlights and highlights_status: the chrome's way to the
// cloud service's highlights, each run as a task.
void register_highlights_api_commands(CommandTable& table);

}  // namespace orvi
