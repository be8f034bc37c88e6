#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvi {

// What is found at the path of a file of the browser's own.
struct OwnFileRead {
  // False when nothing is there, a link that leads nowhere included.
  bool exists = false;
  // Its bytes, when they could be read.
  std::optional<std::string> text;
  // Why what is there must be left as it is, neither kept aside nor written
  // over: the browser may not open it (a choice of the user's, and the file
  // may well be whole), or it is no regular file, whose reading could wait
  // for ever (a FIFO) or mean nothing (a folder, a device).
  std::optional<std::string> left_alone;
};

// Reads `file` whole, following links, without ever waiting on what is there.
OwnFileRead read_own_file(const std::filesystem::path& file);

}  // namespace orvi
