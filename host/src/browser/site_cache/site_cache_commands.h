#pragma once

namespace orvi {

class CommandTable;

// cache_page_css (a task) and remove_cached_css (on the main thread).
void register_site_cache_commands(CommandTable& table);

}  // namespace orvi
