/*
 * Records a file's identity, size and times from one stat call, and checks a list of files by
 * stamping each again and comparing.
 */
#include "browser/site_cache/file_stamp.h"

#include <sys/stat.h>

#include <algorithm>

namespace orvi {
namespace {

long long nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1000000000LL + static_cast<long long>(time.tv_nsec);
}

}  // namespace

FileStamp stamp_of(const std::filesystem::path& file) {
  FileStamp stamp{.file = file};
  struct stat status {};
  // A file that was missing when stamped and still is compares equal, as the other fields keep
  // their defaults, and so counts as unchanged.
  if (stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return stamp;
  stamp.exists = true;
  stamp.device = static_cast<unsigned long>(status.st_dev);
  stamp.inode = static_cast<unsigned long>(status.st_ino);
  stamp.size = static_cast<long long>(status.st_size);
  stamp.modified_ns = nanoseconds(status.st_mtim);
  stamp.changed_ns = nanoseconds(status.st_ctim);
  return stamp;
}

bool files_unchanged(const std::vector<FileStamp>& stamps) {
  return std::all_of(stamps.begin(), stamps.end(),
                     [](const FileStamp& stamp) { return stamp_of(stamp.file) == stamp; });
}

}  // namespace orvi
