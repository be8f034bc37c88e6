#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace orvi {

class RecordReader;

// One member of a record: its key, whether it must be present, and how its
// value is read into the record (a missing optional member keeps the value the
// record was built with).
template <class T>
struct Field {
  std::string_view key;
  bool required;
  bool (*read)(RecordReader& reader, T& record);
};

// A record's name (for the "expected struct {name}" text) and its members.
template <class T>
struct RecordShape {
  std::string_view name;
  std::span<const Field<T>> fields;
};

// Strict reading of typed records from JSON: exact types, required members,
// a key given twice in a record refused, unknown members skipped whatever
// their value. The text is parsed once into a flat sequence of tokens and the
// records are read from it by descent, with no document tree in between.
//
// Every read answers false once something does not fit; error() then holds
// the reason in the JSON reader's words ("missing field `title`",
// "invalid type: integer `7`, expected a string").
class RecordReader {
 public:
  // One JSON value with nothing but white space around it. Invalid UTF-8, a
  // byte-order mark, comments and trailing text are errors.
  static Result<RecordReader> parse(std::string_view text);
  // A value that was parsed already, such as a command argument.
  static RecordReader of(const Json& value);

  bool text(std::string& out);
  bool text_or_null(std::optional<std::string>& out);
  bool boolean(bool& out);
  // A non-negative integer that fits 64 bits; fractions are refused.
  bool count(std::uint64_t& out);
  // Any JSON number.
  bool number(double& out);
  // An integer that fits signed 64 bits; fractions are refused.
  bool integer(std::int64_t& out);
  bool integer_or_null(std::optional<std::int64_t>& out);

  // An array whose elements are read by `read_element(reader, element)`.
  template <class T, class ReadElement>
  bool list(std::vector<T>& out, ReadElement read_element);

  // An object of free keys: `read_entry(reader, key)` reads each value. The
  // caller decides what a repeated key means.
  template <class ReadEntry>
  bool entries(ReadEntry read_entry);

  template <class T>
  bool record(T& out, const RecordShape<T>& shape);
  template <class T>
  bool record_or_null(std::optional<T>& out, const RecordShape<T>& shape);
  // Null as none, else what `read(reader, value)` reads.
  template <class T, class Read>
  bool nullable(std::optional<T>& out, Read read);
  // A record given as an object, or as an array of its members' values in
  // field order: at least `min_values` of them, at most one per field (the
  // members after the last value keep the values the record was built with).
  // Too few values are "invalid length", expecting `named_values` elements
  // when given (the record's full length, say), else `min_values`.
  template <class T>
  bool record_or_values(T& out, const RecordShape<T>& shape, std::size_t min_values,
                        std::optional<std::size_t> named_values = std::nullopt);

  const std::string& error() const { return error_; }

 private:
  enum class Kind : std::uint8_t {
    Null,
    Boolean,
    Integer,   // negative, or "-0"
    Unsigned,  // non-negative
    Float,
    String,
    Key,
    ArrayStart,
    ArrayEnd,
    ObjectStart,
    ObjectEnd,
  };

  struct Token {
    Kind kind;
    std::uint64_t bits = 0;  // the boolean, integer or floating-point value
    std::string text;        // String and Key
  };

  class TokenSink;

  RecordReader() = default;

  const Token* peek() const { return next_ < tokens_.size() ? &tokens_[next_] : nullptr; }
  bool fail(std::string reason);
  bool fail_type(std::string_view expected);
  bool take_null();
  bool begin(Kind start, std::string_view expected);
  // The key of the next member, or none (and the closing brace consumed).
  std::string* next_key();
  void skip_value();
  static std::string duplicate_field(std::string_view key);
  static std::string missing(std::string_view key);
  static std::string struct_name(std::string_view name);
  static std::string invalid_length(std::size_t length, std::string_view expected);

  std::vector<Token> tokens_;
  std::size_t next_ = 0;
  std::string error_;
};

template <class T, class ReadElement>
bool RecordReader::list(std::vector<T>& out, ReadElement read_element) {
  if (!begin(Kind::ArrayStart, "a sequence")) return false;
  out.clear();
  while (const Token* token = peek()) {
    if (token->kind == Kind::ArrayEnd) {
      ++next_;
      return true;
    }
    T element{};
    if (!read_element(*this, element)) return false;
    out.push_back(std::move(element));
  }
  return fail("unexpected end of input");
}

template <class ReadEntry>
bool RecordReader::entries(ReadEntry read_entry) {
  if (!begin(Kind::ObjectStart, "a map")) return false;
  while (std::string* key = next_key()) {
    if (!read_entry(*this, std::move(*key))) return false;
  }
  return error_.empty();
}

template <class T>
bool RecordReader::record(T& out, const RecordShape<T>& shape) {
  const Token* start = peek();
  if (start == nullptr || start->kind != Kind::ObjectStart) return fail_type(struct_name(shape.name));
  ++next_;
  std::uint64_t seen = 0;  // one bit per field; no record has more than 64
  std::vector<std::string_view> skipped;
  while (const std::string* key = next_key()) {
    const auto field =
        std::find_if(shape.fields.begin(), shape.fields.end(), [&](const Field<T>& f) { return f.key == *key; });
    if (field == shape.fields.end()) {
      if (std::find(skipped.begin(), skipped.end(), *key) != skipped.end()) return fail(duplicate_field(*key));
      skipped.emplace_back(*key);  // the token outlives this record's reading
      skip_value();
      continue;
    }
    const auto bit = std::uint64_t{1} << static_cast<std::size_t>(field - shape.fields.begin());
    if ((seen & bit) != 0) return fail(duplicate_field(*key));
    seen |= bit;
    if (!field->read(*this, out)) return false;
  }
  if (!error_.empty()) return false;
  for (std::size_t i = 0; i < shape.fields.size(); ++i) {
    if (shape.fields[i].required && (seen & (std::uint64_t{1} << i)) == 0) {
      return fail(missing(shape.fields[i].key));
    }
  }
  return true;
}

template <class T>
bool RecordReader::record_or_values(T& out, const RecordShape<T>& shape, std::size_t min_values,
                                    std::optional<std::size_t> named_values) {
  const Token* start = peek();
  if (start == nullptr || start->kind != Kind::ArrayStart) return record(out, shape);
  ++next_;
  std::size_t count = 0;
  while (const Token* token = peek()) {
    if (token->kind == Kind::ArrayEnd) {
      ++next_;
      if (count < min_values) {
        return fail(invalid_length(count, struct_name(shape.name) + " with " +
                                              std::to_string(named_values.value_or(min_values)) + " elements"));
      }
      return true;
    }
    if (count == shape.fields.size()) return fail(invalid_length(count + 1, "fewer elements in array"));
    if (!shape.fields[count].read(*this, out)) return false;
    ++count;
  }
  return fail("unexpected end of input");
}

template <class T, class Read>
bool RecordReader::nullable(std::optional<T>& out, Read read) {
  if (take_null()) {
    out.reset();
    return true;
  }
  T value{};
  if (!read(*this, value)) return false;
  out = std::move(value);
  return true;
}

template <class T>
bool RecordReader::record_or_null(std::optional<T>& out, const RecordShape<T>& shape) {
  if (take_null()) {
    out.reset();
    return true;
  }
  T value{};
  if (!record(value, shape)) return false;
  out = std::move(value);
  return true;
}

}  // namespace orvi
