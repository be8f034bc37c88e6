#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace orvi {

struct App;
class Args;

enum class ArgType { Text, Boolean, Number, Integer, Array, Object };

// Checks a present, non-null argument of a record or list type; answers the
// reason it does not fit, in the JSON reader's words.
using ArgCheck = std::function<std::optional<std::string>(const Json& value)>;

struct ArgSpec {
  std::string key;
  ArgType type = ArgType::Text;
  bool optional = false;
  ArgCheck check = {};  // Array and Object only
};

inline ArgSpec required(std::string key, ArgType type, ArgCheck check = {}) {
  return ArgSpec{std::move(key), type, false, std::move(check)};
}
inline ArgSpec optional(std::string key, ArgType type, ArgCheck check = {}) {
  return ArgSpec{std::move(key), type, true, std::move(check)};
}

// Main: runs on the main thread while the dispatcher waits. Task: runs on the
// task runtime and answers when it finishes.
enum class Runs { Main, Task };

using CommandHandler = std::function<Result<Json>(App&, const Args&)>;

struct Command {
  std::string name;
  std::vector<ArgSpec> args;  // in the order they are read
  Runs runs = Runs::Main;
  CommandHandler handler;
};

// The chrome's command vocabulary. Each subsystem adds its own rows.
class CommandTable {
 public:
  void add(Command command);
  const Command* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace orvi
