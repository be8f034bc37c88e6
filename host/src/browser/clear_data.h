#pragma once

#include "app/command_table.h"

namespace orvi {

// clear_browsing_data empties the tab web views' data stores, the history and
// the last address; clear_site_data deletes the cookies of one origin. Both
// answer once the stores have done their part.
void register_clear_data_commands(CommandTable& table);

}  // namespace orvi
