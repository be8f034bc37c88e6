#pragma once

// Files of the browser's own written whole, so that a reader, another process
// or the next start never meets one half written.

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace orvi {

// Replaces the whole content of `file` in one step: a temporary file beside
// it, flushed to disk, is renamed over it. A reader sees the old content or
// the new one, also when the process dies half way.
//
// What the user set on the file stays: it keeps its permission bits (a file
// made private stays private) and, where this process may set them, its owner
// and group; a symbolic link stays a link, and the file it leads to gets the
// new content. A file the user made read-only is left as it is (an error).
// A new file gets 0666 less the process's file-creation mask.
Status replace_file_contents(const std::filesystem::path& file, std::string_view content);

// Where `file` leads when it is a symbolic link (or a chain of them), else
// `file` itself. The last link may point at nothing yet.
Result<std::filesystem::path> resolve_links(const std::filesystem::path& file);

// Removes the temporary files that replace_file_contents leaves behind when
// the process dies during a replace of `file`. Call it only while no other
// process may be replacing the file.
void remove_stale_temporaries(const std::filesystem::path& file);

}  // namespace orvi
