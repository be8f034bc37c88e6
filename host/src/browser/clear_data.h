#pragma once

#include "app/command_table.h"

namespace orvi {

// clear_browsing_data empties the tab web views' data stores, the history and
// the last address; clear_site_data removes the website data of one site from
// the active tab's store. Both answer once the stores have done their part.
void register_clear_data_commands(CommandTable& table);

}  // namespace orvi
