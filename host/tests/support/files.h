#pragma once

#include <filesystem>
#include <string>

namespace orvi::test {

// A file's whole content; empty when it cannot be read.
std::string read_file(const std::filesystem::path& file);
// Replaces a file's content, making its folder when missing.
void write_file(const std::filesystem::path& file, const std::string& content);

}  // namespace orvi::test
