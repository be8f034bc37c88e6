#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace orvi {

struct App;
class Args;

enum class ArgType { Text, Boolean, Number, Integer, Array, Object };

// Reads a present, non-null argument of a record or list type into the value
// its handler takes (Args::parsed), or answers the reason it does not fit, in
// the JSON reader's words. Each argument is read once, before the handler runs.
using ArgReader = std::function<Result<std::any>(const Json& value)>;

// An ArgReader from a function answering the value or the reason.
template <class T>
ArgReader read_as(Result<T> (*read)(const Json&)) {
  return [read](const Json& value) -> Result<std::any> {
    auto result = read(value);
    if (!result) return Error{result.error()};
    return std::any(std::move(result).value());
  };
}

struct ArgSpec {
  std::string key;
  ArgType type = ArgType::Text;
  bool optional = false;
  ArgReader read = {};  // Array and Object only
};

inline ArgSpec required(std::string key, ArgType type, ArgReader read = {}) {
  return ArgSpec{std::move(key), type, false, std::move(read)};
}
inline ArgSpec optional(std::string key, ArgType type, ArgReader read = {}) {
  return ArgSpec{std::move(key), type, true, std::move(read)};
}

// Main: runs on the main thread while the dispatcher waits. Task: runs on the
// task runtime and answers when it finishes. MainLater: starts on the main
// thread and answers from there once the platform has done its asynchronous
// part, while the main loop goes on.
enum class Runs { Main, Task, MainLater };

using CommandHandler = std::function<Result<Json>(App&, const Args&)>;

// Takes exactly one answer, on the main thread.
using Reply = std::function<void(Result<Json>)>;
// A MainLater handler: it answers through the reply, now or later. The
// arguments are valid only while it runs.
using LaterHandler = std::function<void(App&, const Args&, Reply)>;

// The answer of a command whose work answers nothing but may fail.
inline Result<Json> null_or_error(const Status& status) {
  if (!status) return error(status.error());
  return Json(nullptr);
}

struct Command {
  std::string name;
  std::vector<ArgSpec> args;  // in the order they are read
  Runs runs = Runs::Main;
  CommandHandler handler;   // Main and Task
  LaterHandler later = {};  // MainLater
};

inline Command answered_later(std::string name, std::vector<ArgSpec> args, LaterHandler later) {
  return Command{std::move(name), std::move(args), Runs::MainLater, {}, std::move(later)};
}

// The chrome's command vocabulary. Each subsystem adds its own rows.
class CommandTable {
 public:
  void add(Command command);
  const Command* find(std::string_view name) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace orvi
