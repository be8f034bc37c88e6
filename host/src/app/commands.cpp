#include "app/commands.h"

namespace orvi {

CommandTable build_command_table() {
  CommandTable table;
  return table;
}

}  // namespace orvi
