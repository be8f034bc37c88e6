#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvi::test {

// A file's whole content; empty when it cannot be read.
std::string read_file(const std::filesystem::path& file);
// Replaces a file's content, making its folder when missing.
void write_file(const std::filesystem::path& file, const std::string& content);
// The file's inode number, none when it does not exist. Files are replaced by
// a rename, so a rewrite shows as a new number.
std::optional<ino_t> inode_of(const std::filesystem::path& file);
// The copies the browser kept of its unreadable browser_state.json in
// `folder`, oldest first.
std::vector<std::filesystem::path> unreadable_state_copies(const std::filesystem::path& folder);

}  // namespace orvi::test
