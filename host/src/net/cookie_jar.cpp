/*
 * Reads and edits libcurl's cookie jars as text lines. A share is reached through a short-lived
 * easy handle attached to it. For a request that needs a private jar, the lines of the share are
 * filtered by name and filled into its handle; after the transfer, merge_changes compares that
 * same filtered list with the handle's lines and writes only the differences back to the share.
 */
#include "net/cookie_jar.h"

#include <algorithm>
#include <array>
#include <optional>

#include "common/c_ptr.h"
#include "common/text.h"

namespace orvi::cookie_jar {
namespace {

using EasyHandle = CPtr<CURL, curl_easy_cleanup>;
using LineList = CPtr<curl_slist, curl_slist_free_all>;

constexpr std::size_t FIELDS = 7;
constexpr std::size_t EXPIRY = 4;
constexpr std::size_t NAME = 5;
// libcurl puts this before the domain of an HttpOnly cookie, so a line starting with # can still
// be a cookie.
constexpr std::string_view HTTP_ONLY_MARK = "#HttpOnly_";

// The seven fields of a cookie line, or none for a line of another kind.
std::optional<std::array<std::string_view, FIELDS>> fields_of(std::string_view line) {
  std::array<std::string_view, FIELDS> fields;
  // Splits at the first six tabs only; whatever follows, further tabs included, is the value.
  for (std::size_t i = 0; i + 1 < FIELDS; ++i) {
    const auto tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    fields[i] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  fields[FIELDS - 1] = line;
  return fields;
}

// What tells one cookie from another: its domain, path and name.
std::string identity_of(std::string_view line) {
  auto fields = fields_of(line);
  if (!fields) return std::string(line);
  std::string_view domain = (*fields)[0];
  // Without this, a cookie that merely gained or lost HttpOnly would look like one cookie gone and
  // another added.
  if (domain.starts_with(HTTP_ONLY_MARK)) domain.remove_prefix(HTTP_ONLY_MARK.size());
  return std::string(domain) + '\t' + std::string((*fields)[2]) + '\t' + std::string((*fields)[NAME]);
}

// The same cookie, expired long ago: the jar drops it before it would send it.
std::optional<std::string> expired(std::string_view line) {
  auto fields = fields_of(line);
  if (!fields) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < FIELDS; ++i) {
    if (i > 0) out += '\t';
    // 1 is a second after the epoch. 0 would not do, since it marks a session cookie, which has no
    // expiry.
    out += i == EXPIRY ? std::string_view("1") : (*fields)[i];
  }
  return out;
}

// A handle through which the jar of `share` is read and changed.
EasyHandle attached_to(CURLSH* share) {
  EasyHandle handle(curl_easy_init());
  if (handle) curl_easy_setopt(handle.get(), CURLOPT_SHARE, share);
  return handle;
}

bool contains(const std::vector<std::string>& items, std::string_view item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

std::vector<std::string> lines_of(CURL* handle) {
  std::vector<std::string> lines;
  curl_slist* raw = nullptr;
  // An empty result can mean an empty jar, a null handle or a failed query.
  if (handle == nullptr || curl_easy_getinfo(handle, CURLINFO_COOKIELIST, &raw) != CURLE_OK) return lines;
  const LineList owned(raw);
  for (const curl_slist* item = raw; item != nullptr; item = item->next) lines.emplace_back(item->data);
  return lines;
}

// The temporary handle lives until the full expression ends, by which time the lines have been
// copied.
std::vector<std::string> lines_of_share(CURLSH* share) { return lines_of(attached_to(share).get()); }

std::vector<std::string> names_in_header(std::string_view header) {
  std::vector<std::string> names;
  while (!header.empty()) {
    const auto end = header.find(';');
    const std::string_view pair = header.substr(0, end);
    // A pair without "=" counts as a name in full, and one with nothing before "=" is skipped:
    // "a=1; b; =x" gives a and b.
    const std::string_view name = trim(pair.substr(0, pair.find('=')));
    if (!name.empty()) names.emplace_back(name);
    if (end == std::string_view::npos) break;
    header.remove_prefix(end + 1);
  }
  return names;
}

std::vector<std::string> without_names(const std::vector<std::string>& lines, const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  for (const auto& line : lines) {
    auto fields = fields_of(line);
    // Matches the name exactly, whatever the domain or path. Lines that do not split into fields
    // are kept.
    if (fields && contains(names, (*fields)[NAME])) continue;
    kept.push_back(line);
  }
  return kept;
}

void fill(CURL* handle, const std::vector<std::string>& lines) {
  for (const auto& line : lines) curl_easy_setopt(handle, CURLOPT_COOKIELIST, line.c_str());
}

// `before` must be the list the private jar was filled with: given the whole shared jar, cookies
// withheld by name would look deleted and be expired. Cookies the transfer left alone are not
// written, so changes other requests made to them meanwhile survive.
void merge_changes(CURLSH* share, const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::vector<std::string> changes;
  for (const auto& line : after) {
    // Whole lines are compared, so a new value or expiry counts as a change. If `before` holds
    // sid=1 and theme=a and `after` only sid=2, sid=2 is written, the old sid is passed over below
    // because its identity remains, and theme is expired.
    if (!contains(before, line)) changes.push_back(line);
  }
  std::vector<std::string> kept;
  for (const auto& line : after) kept.push_back(identity_of(line));
  for (const auto& line : before) {
    if (contains(kept, identity_of(line))) continue;
    if (auto gone = expired(line)) changes.push_back(std::move(*gone));
  }
  if (changes.empty()) return;
  const EasyHandle handle = attached_to(share);
  if (handle) fill(handle.get(), changes);
}

void clear(CURLSH* share) {
  const EasyHandle handle = attached_to(share);
  // "ALL" is a libcurl command that erases the cookies, not a cookie line.
  if (handle) curl_easy_setopt(handle.get(), CURLOPT_COOKIELIST, "ALL");
}

}  // namespace orvi::cookie_jar
