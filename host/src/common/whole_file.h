#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

// Files read and written whole.

namespace orvi {

// The file's whole content; none when it is missing or cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

// Replaces `file` with `content` in one step, so that a reader meets the old
// text or the new one, never a part: a temporary file in the same folder,
// created with the permission bits `mode` from its first byte, is written,
// flushed to disk and renamed over `file`. A symbolic link at `file` stays a
// link: the file it points to is the one replaced.
//
// Fails with the system's text of the first error and its number, as in
// "Permission denied (os error 13)"; `file` is then left as it was.
Status write_file_atomically(const std::filesystem::path& file, std::string_view content, mode_t mode);

// The system's text of an error number: "No such file or directory (os error 2)".
std::string os_error_text(int number);

}  // namespace orvi
