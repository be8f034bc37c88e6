#pragma once

#include <string>
#include <string_view>

namespace orvi {

// Removes Unicode White_Space from both ends of UTF-8 text.
std::string_view trim(std::string_view text);

// UTF-8 text from bytes: one U+FFFD for each maximal invalid subsequence, as
// the Encoding Standard's decoder reads them.
std::string utf8_lossy(std::string_view bytes);

// ASCII letters only; other bytes are kept.
std::string ascii_lowercase(std::string_view text);

// The full Unicode lower-case mapping of UTF-8 text (one character may become
// several). Invalid sequences become U+FFFD first.
std::string unicode_lowercase(std::string_view text);

// `text` with every occurrence of `from` (not empty), left to right, written
// as `to`.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

}  // namespace orvi
