/*
 * Turns JSON, given as text or as a ready tree, into a flat token list, then reads typed values
 * from it with a cursor. parse() and of() feed the same sink, so the readers work alike whichever
 * way the value came in. A typed reader looks at the token at next_, moves past it on success, and
 * on a mismatch records a reason, returns false and leaves the cursor in place. Strings are moved
 * out of their tokens, so the list is meant for a single pass from front to back.
 */
#include "app/record_reader.h"

#include <bit>
#include <cmath>
#include <limits>

#include "app/args.h"

namespace orvi {

// Receives the parser's events and keeps them as tokens, taking over the
// strings the parser hands out instead of copying them.
class RecordReader::TokenSink {
 public:
  explicit TokenSink(std::vector<Token>& tokens) : tokens_(tokens) {}

  bool null() { return add(Kind::Null); }
  bool boolean(bool value) { return add(Kind::Boolean, value ? 1U : 0U); }
  // The value is kept as its 64-bit pattern and cast back when read: -1 is stored as
  // 18446744073709551615 and comes out as -1 again. The kind tells the reader which cast to use.
  bool number_integer(Json::number_integer_t value) { return add(Kind::Integer, static_cast<std::uint64_t>(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return add(Kind::Unsigned, value); }
  bool number_float(Json::number_float_t value, const Json::string_t& /*literal*/) {
    return add(Kind::Float, std::bit_cast<std::uint64_t>(value));
  }
  bool string(Json::string_t& value) { return add_text(Kind::String, value); }
  bool binary(Json::binary_t& /*value*/) { return false; }  // never produced by the JSON parser
  bool start_object(std::size_t /*elements*/) { return add(Kind::ObjectStart); }
  bool key(Json::string_t& value) { return add_text(Kind::Key, value); }
  bool end_object() { return add(Kind::ObjectEnd); }
  bool start_array(std::size_t /*elements*/) { return add(Kind::ArrayStart); }
  bool end_array() { return add(Kind::ArrayEnd); }
  bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                   const nlohmann::detail::exception& failure) {
    // Keeps the reason for parse() to pass on, because returning false only tells the parser to
    // stop.
    error = failure.what();
    return false;
  }

  std::string error;

 private:
  bool add(Kind kind, std::uint64_t bits = 0) {
    tokens_.push_back(Token{kind, bits, {}});
    return true;
  }
  bool add_text(Kind kind, Json::string_t& value) {
    tokens_.push_back(Token{kind, 0, std::move(value)});
    return true;
  }

  std::vector<Token>& tokens_;
};

Result<RecordReader> RecordReader::parse(std::string_view text) {
  // The parser would pass over a byte-order mark; it is not white space.
  if (text.starts_with("\xEF\xBB\xBF")) return orvi::error("expected value at line 1 column 1");
  RecordReader reader;
  // Roughly one token per dozen bytes of pretty-printed records.
  reader.tokens_.reserve(text.size() / 12 + 8);
  // The sink holds a reference to the vector inside reader, so reader must stay in place until the
  // parse has ended.
  TokenSink sink(reader.tokens_);
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text.begin(), text.end(), &sink, nlohmann::detail::input_format_t::json,
                             /*strict=*/true, /*ignore_comments=*/false);
  } catch (const Json::exception& failure) {
    // An exception leaves parsed false, so it takes the same way out as a failure reported through
    // parse_error().
    sink.error = failure.what();
  }
  if (!parsed) return orvi::error(sink.error.empty() ? "malformed JSON" : sink.error);
  return reader;
}

namespace {

// The events the parser would give for `value`, straight from the tree.
template <class Sink>
void replay(const Json& value, Sink& sink) {
  // The sink's type is deduced because TokenSink is private to RecordReader and can't be named
  // here. Nesting is followed by recursion, so stack use grows with the depth of the tree.
  switch (value.type()) {
    case Json::value_t::boolean:
      sink.boolean(value.get<bool>());
      break;
    case Json::value_t::number_integer:
      sink.number_integer(value.get<Json::number_integer_t>());
      break;
    case Json::value_t::number_unsigned:
      sink.number_unsigned(value.get<Json::number_unsigned_t>());
      break;
    case Json::value_t::number_float:
      sink.number_float(value.get<Json::number_float_t>(), {});
      break;
    case Json::value_t::string: {
      // The sink moves from the string it is given and the tree is const, so it gets a copy.
      // Member names below are copied for the same reason.
      Json::string_t text = value.get<Json::string_t>();
      sink.string(text);
      break;
    }
    case Json::value_t::array:
      sink.start_array(value.size());
      for (const auto& element : value) replay(element, sink);
      sink.end_array();
      break;
    case Json::value_t::object:
      sink.start_object(value.size());
      for (const auto& [key, member] : value.items()) {
        Json::string_t name = key;
        sink.key(name);
        replay(member, sink);
      }
      sink.end_object();
      break;
    default:  // null; binary and discarded values never come from JSON text
      sink.null();
      break;
  }
}

}  // namespace

// Object keys in a tree are already unique, so a repeated key can be noticed only by a reader that
// parse() made.
RecordReader RecordReader::of(const Json& value) {
  RecordReader reader;
  TokenSink sink(reader.tokens_);
  replay(value, sink);
  return reader;
}

bool RecordReader::fail(std::string reason) {
  // The first reason wins and later ones are dropped. An empty error_ also stands for "nothing has
  // failed yet".
  if (error_.empty()) error_ = std::move(reason);
  return false;
}

// Rebuilds the token at the cursor as a small Json value so that invalid_type() can describe what
// was found. Arrays and objects are shown as empty ones, since their content lies in later tokens.
bool RecordReader::fail_type(std::string_view expected) {
  const Token* token = peek();
  if (token == nullptr) return fail("unexpected end of input");
  Json found;
  switch (token->kind) {
    case Kind::Null:
      break;
    case Kind::Boolean:
      found = token->bits != 0;
      break;
    case Kind::Integer:
      found = static_cast<std::int64_t>(token->bits);
      break;
    case Kind::Unsigned:
      found = token->bits;
      break;
    case Kind::Float:
      found = std::bit_cast<double>(token->bits);
      break;
    case Kind::String:
    case Kind::Key:
      found = token->text;
      break;
    case Kind::ArrayStart:
    case Kind::ArrayEnd:
      found = Json::array();
      break;
    case Kind::ObjectStart:
    case Kind::ObjectEnd:
      found = Json::object();
      break;
  }
  return fail(invalid_type(found, expected));
}

// False means only that the next token isn't null: no error is set and the cursor stays, so the
// caller can go on to read the value itself.
bool RecordReader::take_null() {
  const Token* token = peek();
  if (token == nullptr || token->kind != Kind::Null) return false;
  ++next_;
  return true;
}

bool RecordReader::begin(Kind start, std::string_view expected) {
  const Token* token = peek();
  if (token == nullptr || token->kind != start) return fail_type(expected);
  ++next_;
  return true;
}

// A null result means either the end of the object or a failure, so record() and entries() check
// error_ after their loops. The pointer aims into tokens_, which doesn't grow once the reader is
// built, so it stays valid while the member's value is read.
std::string* RecordReader::next_key() {
  if (next_ >= tokens_.size()) {
    fail("unexpected end of input");
    return nullptr;
  }
  Token& token = tokens_[next_++];
  if (token.kind == Kind::Key) return &token.text;
  if (token.kind != Kind::ObjectEnd) fail("expected a key");
  return nullptr;
}

// Must start on the first token of a value. A scalar leaves depth at 0 and ends after one token;
// for [1,{"a":2}] depth goes 1, 1, 2, 2, 2, 1, 0 and the closing bracket ends the loop.
void RecordReader::skip_value() {
  std::size_t depth = 0;
  while (next_ < tokens_.size()) {
    switch (tokens_[next_++].kind) {
      case Kind::ArrayStart:
      case Kind::ObjectStart:
        ++depth;
        break;
      case Kind::ArrayEnd:
      case Kind::ObjectEnd:
        --depth;
        break;
      default:
        break;
    }
    if (depth == 0) return;
  }
}

std::string RecordReader::duplicate_field(std::string_view key) { return "duplicate field `" + std::string(key) + "`"; }

std::string RecordReader::missing(std::string_view key) { return missing_field(key); }

std::string RecordReader::struct_name(std::string_view name) { return "struct " + std::string(name); }

std::string RecordReader::invalid_length(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

bool RecordReader::text(std::string& out) {
  const Token* token = peek();
  if (token == nullptr || token->kind != Kind::String) return fail_type("a string");
  // peek() gives a const token, so the token is indexed again here to let its text be moved out.
  out = std::move(tokens_[next_++].text);
  return true;
}

bool RecordReader::text_or_null(std::optional<std::string>& out) {
  if (take_null()) {
    out.reset();
    return true;
  }
  // Read into a local first, so that a failure leaves out as it was.
  std::string value;
  if (!text(value)) return false;
  out = std::move(value);
  return true;
}

bool RecordReader::boolean(bool& out) {
  const Token* token = peek();
  if (token == nullptr || token->kind != Kind::Boolean) return fail_type("a boolean");
  out = token->bits != 0;
  ++next_;
  return true;
}

// Takes both integer kinds, since a non-negative value can carry the signed one. -5 is refused as
// an invalid value, while 5.0 is a Float and is refused as an invalid type.
bool RecordReader::count(std::uint64_t& out) {
  const Token* token = peek();
  if (token != nullptr && token->kind == Kind::Unsigned) {
    out = token->bits;
  } else if (token != nullptr && token->kind == Kind::Integer) {
    const auto value = static_cast<std::int64_t>(token->bits);
    if (value < 0) return fail("invalid value: integer `" + std::to_string(value) + "`, expected u64");
    out = static_cast<std::uint64_t>(value);  // "-0"
  } else {
    return fail_type("u64");
  }
  ++next_;
  return true;
}

bool RecordReader::number(double& out) {
  const Token* token = peek();
  if (token == nullptr) return fail_type("f64");
  switch (token->kind) {
    case Kind::Unsigned:
      // Above 2^53 not every integer has a double of its own: 9007199254740993 becomes
      // 9007199254740992.
      out = static_cast<double>(token->bits);
      break;
    case Kind::Integer:
      out = static_cast<double>(static_cast<std::int64_t>(token->bits));
      break;
    case Kind::Float:
      out = std::bit_cast<double>(token->bits);
      // JSON text has no spelling for infinity or NaN, but a tree passed to of() can hold them.
      if (!std::isfinite(out)) return fail(NOT_FINITE);
      break;
    default:
      return fail_type("f64");
  }
  ++next_;
  return true;
}

bool RecordReader::integer(std::int64_t& out) {
  const Token* token = peek();
  if (token != nullptr && token->kind == Kind::Integer) {
    out = static_cast<std::int64_t>(token->bits);
  } else if (token != nullptr && token->kind == Kind::Unsigned) {
    // Checked before the cast, which would wrap: 9223372036854775807 passes, while
    // 9223372036854775808 is refused instead of turning negative.
    if (token->bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return fail("invalid value: integer `" + std::to_string(token->bits) + "`, expected i64");
    }
    out = static_cast<std::int64_t>(token->bits);
  } else {
    return fail_type("i64");
  }
  ++next_;
  return true;
}

bool RecordReader::integer_or_null(std::optional<std::int64_t>& out) {
  // Null is tried first, because integer() would report it as a wrong type.
  if (take_null()) {
    out.reset();
    return true;
  }
  std::int64_t value = 0;
  if (!integer(value)) return false;
  out = value;
  return true;
}

}  // namespace orvi
