#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace orvi::test {

// A file's whole content; empty when it cannot be read.
std::string read_file(const std::filesystem::path& file);
// Replaces a file's content, making its folder when missing.
void write_file(const std::filesystem::path& file, const std::string& content);
// The file's inode number, none when it does not exist. Files are replaced by
// a rename, so a rewrite shows as a new number.
std::optional<ino_t> inode_of(const std::filesystem::path& file);

}  // namespace orvi::test
