/*
 * Checks a command's JSON arguments against its declared specs, then gives typed access to them.
 * For each spec, read_args tests presence, null, nesting depth and type, in that order, and then
 * runs the spec's own converter if it has one. The first failure ends the read with a message
 * naming the argument and the command. Converted results are kept by key for parsed_value, while
 * the other accessors read the JSON itself and rely on the checks having passed.
 */
#include "app/args.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace orvi {
namespace {

// Deeper than any record a command takes, and shallow enough for every
// recursive walk of a value.
constexpr std::size_t MAX_ARGUMENT_DEPTH = 128;

std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      // The replace handler matters: by default dump throws on invalid UTF-8, and building an
      // error message must not fail.
      return "string " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::string_view expected_of(ArgType type) {
  switch (type) {
    case ArgType::Text:
      return "a string";
    case ArgType::Boolean:
      return "a boolean";
    case ArgType::Number:
      return "f64";
    case ArgType::Integer:
      return "i64";
    case ArgType::Array:
      return "a sequence";
    case ArgType::Object:
      return "a map";
    case ArgType::Record:
      return "a record";
  }
  return "a value";
}

std::optional<std::string> check_type(const ArgSpec& spec, const Json& value) {
  switch (spec.type) {
    case ArgType::Text:
      if (value.is_string()) return std::nullopt;
      break;
    case ArgType::Boolean:
      if (value.is_boolean()) return std::nullopt;
      break;
    case ArgType::Number:
      // Must come before the is_number test, which infinities and NaN pass as well. Integers are
      // accepted as numbers: 3 is fine where f64 is expected.
      if (value.is_number_float() && !std::isfinite(value.get<double>())) return NOT_FINITE;
      if (value.is_number()) return std::nullopt;
      break;
    case ArgType::Integer:
      // is_number_integer is also true for unsigned values, so those too large for i64 are refused
      // first. 9223372036854775807 passes and 9223372036854775808 does not; 1.0 is a float and
      // fails as an invalid type.
      if (value.is_number_unsigned() &&
          value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return "invalid value: integer `" + value.dump() + "`, expected i64";
      }
      if (value.is_number_integer()) return std::nullopt;
      break;
    case ArgType::Array:
      if (value.is_array()) return std::nullopt;
      break;
    case ArgType::Object:
      if (value.is_object()) return std::nullopt;
      break;
    case ArgType::Record:
      // The shape of a record is not checked here; that is left to the spec's converter, if there
      // is one.
      return std::nullopt;
  }
  return invalid_type(value, expected_of(spec.type));
}

// How deep arrays and objects nest in `value` (a scalar is 0), counted
// without recursion: the value may be nested far deeper than a stack allows.
std::size_t nesting_depth(const Json& value) {
  std::size_t deepest = 0;
  std::vector<std::pair<const Json*, std::size_t>> pending{{&value, 0}};
  while (!pending.empty()) {
    // The pair is copied, not referenced, because pop_back destroys the original.
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    // For [[1]] the outer array gives 1, the inner one 2, and the scalar is skipped. An empty
    // array still counts as 1.
    deepest = std::max(deepest, depth + 1);
    // Stops early, so the result is exact only up to the limit; anything deeper reports 129.
    if (deepest > MAX_ARGUMENT_DEPTH) return deepest;
    for (const auto& child : *node) pending.emplace_back(&child, depth + 1);
  }
  return deepest;
}

const Json& member(const Json& args, std::string_view key) {
  // A static null lets a reference be returned for an absent key. Absent and null therefore look
  // the same here, which is why read_args asks for presence separately.
  static const Json null_value;
  if (!args.is_object()) return null_value;
  auto it = args.find(key);
  return it == args.end() ? null_value : *it;
}

}  // namespace

std::string invalid_type(const Json& found, std::string_view expected) {
  return "invalid type: " + describe(found) + ", expected " + std::string(expected);
}

std::string missing_field(std::string_view key) { return "missing field `" + std::string(key) + "`"; }

std::string argument_failure(std::string_view key, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

Result<Args> read_args(const Command& command, const Json& args) {
  Args read(args);
  for (const auto& spec : command.args) {
    const bool present = args.is_object() && args.contains(spec.key);
    const Json& value = member(args, spec.key);
    std::optional<std::string> reason;
    if (!present) {
      if (spec.optional) continue;
      reason = "command " + command.name + " missing required key " + spec.key;
    } else if (value.is_null() && spec.optional) {
      // An optional argument given as null is treated like an absent one: no check, no conversion.
      // A required null goes on to the type check and fails there, unless the spec is a record.
      continue;
    } else if (nesting_depth(value) > MAX_ARGUMENT_DEPTH) {
      // Every reader of a value walks it by recursion.
      reason = "recursion limit exceeded";
    } else {
      reason = check_type(spec, value);
      // The converter runs only once the type has passed, so it can rely on it.
      if (!reason && spec.read) {
        auto converted = spec.read(value);
        if (converted) {
          read.parsed_.insert_or_assign(spec.key, std::move(converted).value());
        } else {
          reason = converted.error();
        }
      }
    }
    if (reason) return error(argument_failure(spec.key, command.name, *reason));
  }
  return read;
}

// For required arguments only: an absent or null key makes the JSON library throw here.
std::string Args::text(std::string_view key) const { return member(*args_, key).get<std::string>(); }

std::optional<std::string> Args::opt_text(std::string_view key) const {
  const Json& v = member(*args_, key);
  if (v.is_null()) return std::nullopt;
  return v.get<std::string>();
}

bool Args::boolean(std::string_view key) const { return member(*args_, key).get<bool>(); }

std::optional<bool> Args::opt_boolean(std::string_view key) const {
  const Json& v = member(*args_, key);
  if (v.is_null()) return std::nullopt;
  return v.get<bool>();
}

double Args::number(std::string_view key) const { return member(*args_, key).get<double>(); }

std::optional<double> Args::opt_number(std::string_view key) const {
  const Json& v = member(*args_, key);
  if (v.is_null()) return std::nullopt;
  return v.get<double>();
}

std::int64_t Args::integer(std::string_view key) const { return member(*args_, key).get<std::int64_t>(); }

const Json& Args::value(std::string_view key) const { return member(*args_, key); }

const std::any& Args::parsed_value(std::string_view key) const {
  const auto found = parsed_.find(key);
  // Also reached when the spec has no converter, or when an optional argument was absent or null.
  if (found == parsed_.end()) throw std::out_of_range("no value was read for argument " + std::string(key));
  return found->second;
}

}  // namespace orvi
