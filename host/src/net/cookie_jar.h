#pragma once

// The shared in-memory cookie jar of an HTTP client, seen as libcurl's
// cookie lines ("domain, tail match, path, secure, expiry, name, value",
// tab-separated, one cookie each).

#include <curl/curl.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvi::cookie_jar {

// Every cookie of the jar that `share` holds.
std::vector<std::string> lines_of_share(CURLSH* share);
// Every cookie of the jar of `handle`: its own, or its share's.
std::vector<std::string> lines_of(CURL* handle);

// The names of the cookies in a Cookie header value ("a=1; b=2").
std::vector<std::string> names_in_header(std::string_view header);
// `lines` without the cookies named in `names`.
std::vector<std::string> without_names(const std::vector<std::string>& lines, const std::vector<std::string>& names);

// Puts `lines` into the empty private jar of `handle`.
void fill(CURL* handle, const std::vector<std::string>& lines);
// Carries into the jar of `share` what a transfer changed in a copy of
// it: cookies in `after` that `before` did not hold as they are now are
// added or replaced; cookies of `before` gone from `after` are dropped.
void merge_changes(CURLSH* share, const std::vector<std::string>& before, const std::vector<std::string>& after);

// Forgets every cookie of the jar that `share` holds.
void clear(CURLSH* share);

}  // namespace orvi::cookie_jar
