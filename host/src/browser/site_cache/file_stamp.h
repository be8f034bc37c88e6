#pragma once

// What tells one state of a stored file from the next, without reading it:
// the store replaces files by a rename, so a rewrite shows as another inode,
// and a change made in place as another size or time.

#include <filesystem>
#include <vector>

namespace orvi {

struct FileStamp {
  std::filesystem::path file;
  bool exists = false;
  unsigned long device = 0;
  unsigned long inode = 0;
  long long size = 0;
  long long modified_ns = 0;
  long long changed_ns = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of `file` as it stands; a file that is missing or no regular file
// stamps as not existing.
FileStamp stamp_of(const std::filesystem::path& file);

// Whether every file still stands as stamped.
bool files_unchanged(const std::vector<FileStamp>& stamps);

}  // namespace orvi
