#pragma once

#include <cstddef>
#include <filesystem>

#include "common/result.h"

namespace orvi {

// Keeps what a file of the browser's own held when it could not be read, just
// before it is written over: a copy beside the file it resolves to, named
// "{name}.unreadable-{UTC time}", byte for byte (a second name for the same
// file where the file system allows it). Of such copies of one file the
// oldest and the newest `keep` - 1 stay. Answers the copy's path.
Result<std::filesystem::path> keep_unreadable_copy(const std::filesystem::path& file, std::size_t keep);

}  // namespace orvi
