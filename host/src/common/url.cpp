#include "common/url.h"

#include <gio/gio.h>
#include <glib.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "common/c_ptr.h"
#include "common/text.h"

namespace orvi {
namespace {

constexpr const char* RELATIVE_WITHOUT_BASE = "relative URL without a base";
constexpr const char* EMPTY_HOST = "empty host";
constexpr const char* INVALID_PORT = "invalid port number";
constexpr const char* INVALID_IPV4 = "invalid IPv4 address";
constexpr const char* INVALID_IPV6 = "invalid IPv6 address";
constexpr const char* INVALID_DOMAIN_CHARACTER = "invalid domain character";
constexpr const char* INVALID_IDNA = "invalid international domain name";

struct SchemeInfo {
  std::string_view name;
  std::optional<std::uint16_t> default_port;
};

// The schemes whose addresses have a host that is a domain or an IP address.
constexpr std::array<SchemeInfo, 6> SPECIAL_SCHEMES{{
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
    {"ftp", 21},
    {"file", std::nullopt},
}};

const SchemeInfo* special_scheme(std::string_view scheme) {
  for (const auto& info : SPECIAL_SCHEMES) {
    if (info.name == scheme) return &info;
  }
  return nullptr;
}

// Leading and trailing C0 controls and spaces go; tabs and line breaks go
// wherever they are; other controls that GLib would lose are escaped.
std::string strip_input(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // GLib reads C strings, so a NUL would end the address there, and it drops
    // the other white space controls. A browser keeps them, escaped.
    if (c == '\0') {
      out += "%00";
    } else if (c == '\v') {
      out += "%0B";
    } else if (c == '\f') {
      out += "%0C";
    } else if (c != '\t' && c != '\n' && c != '\r') {
      out.push_back(c);
    }
  }
  return out;
}

// Where the scheme's ":" is, when the text starts with a scheme.
std::optional<std::size_t> scheme_end(std::string_view text) {
  if (text.empty() || !g_ascii_isalpha(text[0])) return std::nullopt;
  std::size_t i = 1;
  while (i < text.size()) {
    const char c = text[i];
    if (!(g_ascii_isalnum(c) || c == '+' || c == '-' || c == '.')) break;
    ++i;
  }
  if (i < text.size() && text[i] == ':') return i;
  return std::nullopt;
}

enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path };

bool needs_encoding(unsigned char c, EncodeSet set) {
  if (c < 0x20 || c > 0x7E) return true;
  switch (set) {
    case EncodeSet::C0Control:
      return false;
    case EncodeSet::Fragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::Query:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    case EncodeSet::SpecialQuery:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '\'';
    case EncodeSet::Path:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' || c == '`' || c == '{' || c == '}';
  }
  return false;
}

// Escapes what a browser escapes; existing "%XX" escapes stay as they are.
std::string percent_encode(std::string_view text, EncodeSet set) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (needs_encoding(c, set)) {
      out.push_back('%');
      out.push_back(HEX[c >> 4]);
      out.push_back(HEX[c & 0x0F]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool is_number_label(std::string_view label) {
  if (label.empty()) return false;
  if (label.size() >= 2 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X')) {
    for (char c : label.substr(2)) {
      if (!g_ascii_isxdigit(c)) return false;
    }
    return true;
  }
  for (char c : label) {
    if (!g_ascii_isdigit(c)) return false;
  }
  return true;
}

// A host whose last label is a number is read as an IPv4 address, in any of
// the forms a browser takes (decimal, octal with a leading 0, hex with 0x).
bool ends_in_number(std::string_view host) {
  auto labels = split(host, '.');
  if (labels.back().empty()) {
    if (labels.size() == 1) return false;
    labels.pop_back();
  }
  return is_number_label(labels.back());
}

std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  unsigned radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    radix = 16;
    text.remove_prefix(2);
  } else if (text.size() >= 2 && text[0] == '0') {
    radix = 8;
    text.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char ch : text) {
    const int digit = g_ascii_xdigit_value(ch);
    if (digit < 0 || static_cast<unsigned>(digit) >= radix) return std::nullopt;
    value = value * radix + static_cast<unsigned>(digit);
    if (value > 0xFFFFFFFFULL) value = 0x100000000ULL;  // too large whatever follows
  }
  return value;
}

Result<std::string> parse_ipv4(std::string_view host) {
  auto parts = split(host, '.');
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return error(INVALID_IPV4);
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = parse_ipv4_number(part);
    if (!n) return error(INVALID_IPV4);
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return error(INVALID_IPV4);
  }
  const std::uint64_t limit = 1ULL << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return error(INVALID_IPV4);
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string((address >> 24) & 0xFF) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

Result<std::string> canonical_ipv6(std::string_view host) {
  const std::string text(host);
  CPtr<GInetAddress, g_object_unref> address(g_inet_address_new_from_string(text.c_str()));
  if (!address || g_inet_address_get_family(address.get()) != G_SOCKET_FAMILY_IPV6) return error(INVALID_IPV6);
  GCharPtr canonical(g_inet_address_to_string(address.get()));
  return "[" + ascii_lowercase(canonical.get()) + "]";
}

bool is_forbidden_host_char(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_char(unsigned char c) {
  return is_forbidden_host_char(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// The host of a web address, which GUri hands over percent-decoded.
Result<std::string> web_host(std::string_view decoded) {
  if (decoded.find(':') != std::string_view::npos) return canonical_ipv6(decoded);
  std::string ascii(decoded);
  for (char c : decoded) {
    if (static_cast<unsigned char>(c) > 0x7F) {
      GCharPtr converted(g_hostname_to_ascii(ascii.c_str()));
      if (!converted) return error(INVALID_IDNA);
      ascii = converted.get();
      break;
    }
  }
  ascii = ascii_lowercase(ascii);
  for (char c : ascii) {
    if (is_forbidden_domain_char(static_cast<unsigned char>(c))) return error(INVALID_DOMAIN_CHARACTER);
  }
  if (ends_in_number(ascii)) return parse_ipv4(ascii);
  return ascii;
}

// The host of another scheme is taken as written; GUri would have escaped
// the characters a browser refuses, so they are looked for in the text itself.
Result<std::string> opaque_host(std::string_view host, std::string_view address) {
  if (host.find(':') != std::string_view::npos) return canonical_ipv6(host);
  auto authority = address.substr(address.find("//") + 2);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  authority = authority.substr(0, authority.rfind(':'));
  for (char c : authority) {
    if (is_forbidden_host_char(static_cast<unsigned char>(c))) return error(INVALID_DOMAIN_CHARACTER);
  }
  return percent_encode(host, EncodeSet::C0Control);
}

// A browser reads any run of slashes and backslashes after a web scheme as the
// start of the host, and backslashes in the path as slashes.
Result<std::string> rewrite_web_address(const std::string& scheme, std::string_view rest) {
  const auto end_of_path = rest.find_first_of("?#");
  std::string head(rest.substr(0, end_of_path));
  for (char& c : head) {
    if (c == '\\') c = '/';
  }
  const std::string tail(end_of_path == std::string_view::npos ? std::string_view() : rest.substr(end_of_path));
  const auto slashes = head.find_first_not_of('/');
  const std::size_t count = slashes == std::string::npos ? head.size() : slashes;
  if (scheme == "file") {
    // "file:/x" and "file:///x" name no host; "file://h/x" names h.
    if (count >= 2) return scheme + ":" + head + tail;
    return scheme + ":///" + head.substr(count) + tail;
  }
  head.erase(0, count);
  if (head.empty() || head[0] == '/') return error(EMPTY_HOST);
  return scheme + "://" + head + tail;
}

// GLib decodes every escape of an unreserved character ("%41" becomes "A"),
// where a browser keeps the address as written: the same page would enter the
// history under two addresses. So every "%" is escaped once more before GLib
// reads the address, and given back in what it answers. A web address's host
// is left alone: a browser decodes it too.
std::string shield_escapes(std::string_view text) { return replace_all(text, "%", "%25"); }

std::string unshield_escapes(std::string_view text) { return replace_all(text, "%25", "%"); }

// GLib ends a host at a ";" (the rest would become the path), where a browser
// keeps it in the host. So the host goes to GLib with its ";" escaped: a web
// host comes back decoded, another is given its ";" back by
// give_back_semicolons.
std::string hide_semicolons(std::string_view host) { return replace_all(host, ";", "%3B"); }

std::string give_back_semicolons(std::string_view host) { return replace_all(host, "%3B", ";"); }

// A path segment that is a dot or two written with escapes ("%2e", ".%2E",
// "%2e%2e") still counts as one: GLib removes it only when it sees the dots.
std::string unescape_dot_segments(std::string_view path) {
  std::string out;
  bool first = true;
  for (const auto segment : split(path, '/')) {
    if (!std::exchange(first, false)) out.push_back('/');
    const std::string lower = ascii_lowercase(segment);
    if (lower == "%2e") {
      out += ".";
    } else if (lower == "%2e%2e" || lower == ".%2e" || lower == "%2e.") {
      out += "..";
    } else {
      out += segment;
    }
  }
  return out;
}

// The address GLib is given: `address` with its escapes shielded.
std::string shielded_address(std::string_view address, bool web) {
  const auto colon = address.find(':');
  std::string out(address.substr(0, colon + 1));
  std::string_view rest = address.substr(colon + 1);
  if (rest.starts_with("//")) {
    const auto authority_end = std::min(rest.find_first_of("/?#", 2), rest.size());
    const std::string_view authority = rest.substr(2, authority_end - 2);
    const auto at = authority.rfind('@');
    const std::size_t host_begin = at == std::string_view::npos ? 0 : at + 1;
    out += "//" + shield_escapes(authority.substr(0, host_begin));
    const std::string_view host = authority.substr(host_begin);
    out += hide_semicolons(web ? std::string(host) : shield_escapes(host));
    rest = rest.substr(authority_end);
  }
  const auto path_end = std::min(rest.find_first_of("?#"), rest.size());
  const std::string_view path = rest.substr(0, path_end);
  out += shield_escapes(path.starts_with('/') ? unescape_dot_segments(path) : std::string(path));
  out += shield_escapes(rest.substr(path_end));
  return out;
}

Error guri_error(const GError& e, std::string_view address) {
  if (e.domain == G_URI_ERROR) {
    switch (e.code) {
      case G_URI_ERROR_BAD_PORT:
        return error(INVALID_PORT);
      case G_URI_ERROR_BAD_HOST:
        return error(address.find('[') != std::string_view::npos ? INVALID_IPV6 : INVALID_DOMAIN_CHARACTER);
      default:
        break;
    }
  }
  return error(e.message);
}

}  // namespace

Result<Url> parse_url(std::string_view text) {
  const std::string input = strip_input(text);
  const auto colon = scheme_end(input);
  if (!colon) return error(RELATIVE_WITHOUT_BASE);

  Url url;
  url.scheme = ascii_lowercase(std::string_view(input).substr(0, *colon));
  const SchemeInfo* special = special_scheme(url.scheme);

  std::string address = url.scheme + input.substr(*colon);
  if (special != nullptr) {
    auto rewritten = rewrite_web_address(url.scheme, std::string_view(input).substr(*colon + 1));
    if (!rewritten) return Error{rewritten.error()};
    address = std::move(*rewritten);
  }

  auto flags = static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED);
  if (special == nullptr) flags = static_cast<GUriFlags>(flags | G_URI_FLAGS_NON_DNS);
  GError* raw_error = nullptr;
  CPtr<GUri, g_uri_unref> uri(g_uri_parse(shielded_address(address, special != nullptr).c_str(), flags, &raw_error));
  GErrorPtr parse_error(raw_error);
  if (!uri) return guri_error(*parse_error, address);

  const char* host = g_uri_get_host(uri.get());
  const bool has_authority = host != nullptr;
  if (has_authority && *host != '\0') {
    auto checked =
        special != nullptr ? web_host(host) : opaque_host(unshield_escapes(give_back_semicolons(host)), address);
    if (!checked) return Error{checked.error()};
    url.host = std::move(*checked);
  }
  if (special != nullptr && special->name != "file" && !url.host) return error(EMPTY_HOST);
  if (url.scheme == "file" && url.host == "localhost") url.host.reset();

  if (const int port = g_uri_get_port(uri.get()); port >= 0) {
    if (special == nullptr || special->default_port != port) url.port = static_cast<std::uint16_t>(port);
  }

  const std::string_view after_scheme = std::string_view(address).substr(url.scheme.size() + 1);
  if (special == nullptr && !after_scheme.starts_with('/')) {
    // An opaque path ("mailto:a", "data:text/html,...") is taken as written:
    // GLib would resolve "." and ".." segments in it, which a browser does not.
    url.path = percent_encode(after_scheme.substr(0, after_scheme.find_first_of("?#")), EncodeSet::C0Control);
  } else {
    const std::string path = unshield_escapes(g_uri_get_path(uri.get()));
    url.path = percent_encode(path, special != nullptr || has_authority ? EncodeSet::Path : EncodeSet::C0Control);
  }
  if (special != nullptr && url.path.empty()) url.path = "/";
  if (const char* query = g_uri_get_query(uri.get())) {
    url.query =
        percent_encode(unshield_escapes(query), special != nullptr ? EncodeSet::SpecialQuery : EncodeSet::Query);
  }
  if (const char* fragment = g_uri_get_fragment(uri.get())) {
    url.fragment = percent_encode(unshield_escapes(fragment), EncodeSet::Fragment);
  }

  url.href = url.scheme + ":";
  if (has_authority) {
    url.href += "//";
    const char* userinfo = g_uri_get_userinfo(uri.get());
    if (userinfo != nullptr && *userinfo != '\0') url.href += unshield_escapes(userinfo) + "@";
    url.href += url.host.value_or("");
    if (url.port) url.href += ":" + std::to_string(*url.port);
  }
  // Written bare, a path that starts with "//" would read back as a host.
  if (!has_authority && url.path.starts_with("//")) url.href += "/.";
  url.href += url.path;
  if (url.query) url.href += "?" + *url.query;
  if (url.fragment) url.href += "#" + *url.fragment;
  return url;
}

std::optional<std::string> url_origin(const Url& url) {
  if (!url.host) return std::nullopt;
  std::string origin = url.scheme + "://" + *url.host;
  if (url.port) origin += ":" + std::to_string(*url.port);
  return origin;
}

Result<Url> join_url(const Url& base, std::string_view reference) {
  const std::string input = strip_input(reference);
  const SchemeInfo* special = special_scheme(base.scheme);
  std::string_view relative = input;
  if (const auto colon = scheme_end(input)) {
    // "http:page.html" on an http page is a path within it, as a browser reads it.
    const std::string_view rest = std::string_view(input).substr(*colon + 1);
    const bool same_special =
        special != nullptr && ascii_lowercase(std::string_view(input).substr(0, *colon)) == base.scheme;
    if (!same_special || rest.starts_with('/') || (!rest.empty() && rest[0] == '\\')) return parse_url(input);
    relative = rest;
  }
  if (special == nullptr || !base.host) return parse_url(input);
  const auto is_slash = [](char c) { return c == '/' || c == '\\'; };
  if (relative.size() >= 2 && is_slash(relative[0]) && is_slash(relative[1])) {
    return parse_url(base.scheme + ":" + std::string(relative));
  }
  // The base's scheme and authority: its address up to the path.
  std::size_t tail = base.path.size();
  if (base.query) tail += 1 + base.query->size();
  if (base.fragment) tail += 1 + base.fragment->size();
  const std::string authority = base.href.substr(0, base.href.size() - tail);
  const std::string query = base.query ? "?" + *base.query : "";
  if (relative.empty()) return parse_url(authority + base.path + query);
  if (is_slash(relative[0])) return parse_url(authority + std::string(relative));
  if (relative[0] == '?') return parse_url(authority + base.path + std::string(relative));
  if (relative[0] == '#') return parse_url(authority + base.path + query + std::string(relative));
  const auto last_slash = base.path.rfind('/');
  const std::string folder = last_slash == std::string::npos ? "/" : base.path.substr(0, last_slash + 1);
  return parse_url(authority + folder + std::string(relative));
}

}  // namespace orvi
