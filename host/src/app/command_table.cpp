/*
 * Keeps commands by name: a later row replaces an earlier one, and an unknown name finds nullptr.
 */
#include "app/command_table.h"

namespace orvi {

void CommandTable::add(Command command) {
  // Copied first, because the command is moved into the map in the same call that takes its key.
  auto name = command.name;
  commands_.insert_or_assign(std::move(name), std::move(command));
}

const Command* CommandTable::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

}  // namespace orvi
