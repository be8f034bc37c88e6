#pragma once

#include "app/command_table.h"

namespace orvi {

// Desktop notifications and the downloaded-file commands: show_notification,
// request_notification_permission, reveal_download and open_download.
void register_notification_commands(CommandTable& table);

}  // namespace orvi
