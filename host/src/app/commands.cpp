/*
 * Builds the chrome's command table by passing one local table through each subsystem's register
 * function and returning it. CommandTable::add replaces a row of the same name, so if two
 * subsystems used one name, the later call here would win without an error.
 */
#include "app/commands.h"

#include "app/notification_commands.h"
#include "auth/auth_commands.h"
#include "browser/clear_data.h"
#include "browser/layout.h"
#include "browser/open_page.h"
#include "browser/site_cache/site_cache_commands.h"
#include "browser/state_commands.h"
#include "browser/tab_commands.h"
#include "highlights/highlights_commands.h"
#include "highlights/page_messages.h"

namespace orvi {

CommandTable build_command_table() {
  CommandTable table;
  register_auth_commands(table);
  register_layout_commands(table);
  register_notification_commands(table);
  register_state_commands(table);
  register_tab_commands(table);
  register_tab_view_commands(table);
  register_clear_data_commands(table);
  register_highlight_settings_commands(table);
  register_highlights_api_commands(table);
  register_site_cache_commands(table);
  return table;
}

}  // namespace orvi
