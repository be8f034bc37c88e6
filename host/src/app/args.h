#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_table.h"
#include "common/json.h"

namespace orvi {

// The JSON reader's description of a value of the wrong type:
// "invalid type: {found}, expected {expected}".
std::string invalid_type(const Json& found, std::string_view expected);
// "missing field `{key}`", for a member of a nested record.
std::string missing_field(std::string_view key);
// The failure text of an argument: "invalid args `{key}` for command
// `{command}`: {reason}".
std::string argument_failure(std::string_view key, std::string_view command, std::string_view reason);

// Checks the arguments of `command` in table order. Answers the argument
// failure text of the first one that is missing or of the wrong type.
std::optional<std::string> check_args(const Command& command, const Json& args);

// Arguments that check_args accepted. Optional arguments that were absent or
// null read as std::nullopt.
class Args {
 public:
  explicit Args(const Json& args) : args_(args) {}

  std::string text(std::string_view key) const;
  std::optional<std::string> opt_text(std::string_view key) const;
  bool boolean(std::string_view key) const;
  std::optional<bool> opt_boolean(std::string_view key) const;
  double number(std::string_view key) const;
  std::optional<double> opt_number(std::string_view key) const;
  std::int64_t integer(std::string_view key) const;
  // The raw value of a record or list argument (null when absent).
  const Json& value(std::string_view key) const;

 private:
  const Json& args_;
};

}  // namespace orvi
