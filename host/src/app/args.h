#pragma once

#include <any>
#include <cstdint>
#include <map>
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
// What a number that is not finite (1e999 reads as infinity) is refused
// with: no JSON writer can write it back.
inline constexpr const char* NOT_FINITE = "number out of range";
// The failure text of an argument: "invalid args `{key}` for command
// `{command}`: {reason}".
std::string argument_failure(std::string_view key, std::string_view command, std::string_view reason);

class Args;

// Reads the arguments of `command` in table order, before anything changes.
// Answers the argument failure text of the first one that is missing, of the
// wrong type, or refused by its reader. The answer refers to `args`.
Result<Args> read_args(const Command& command, const Json& args);

// Arguments that read_args accepted. Optional arguments that were absent or
// null read as std::nullopt.
class Args {
 public:
  std::string text(std::string_view key) const;
  std::optional<std::string> opt_text(std::string_view key) const;
  bool boolean(std::string_view key) const;
  std::optional<bool> opt_boolean(std::string_view key) const;
  double number(std::string_view key) const;
  std::optional<double> opt_number(std::string_view key) const;
  std::int64_t integer(std::string_view key) const;
  // The raw value of a record or list argument (null when absent).
  const Json& value(std::string_view key) const;
  // What the reader of a present argument made of it.
  template <class T>
  const T& parsed(std::string_view key) const {
    return std::any_cast<const T&>(parsed_value(key));
  }

 private:
  friend Result<Args> read_args(const Command& command, const Json& args);
  explicit Args(const Json& args) : args_(&args) {}
  const std::any& parsed_value(std::string_view key) const;

  const Json* args_;
  std::map<std::string, std::any, std::less<>> parsed_;
};

}  // namespace orvi
