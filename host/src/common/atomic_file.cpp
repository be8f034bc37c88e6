#include "common/atomic_file.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "common/owned_fd.h"

namespace orvi {
namespace {

// Beside the file, named after it: "browser_state.json.tmp-a1B2c3".
constexpr std::string_view TEMPORARY_MARK = ".tmp-";
constexpr std::size_t TEMPORARY_RANDOM_CHARS = 6;  // what g_mkstemp puts in place of XXXXXX
constexpr int MOST_LINKS_FOLLOWED = 40;

Error system_error(int code) { return Error{os_error_text(code)}; }

// 0 when everything was written, else the error.
int write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// The new file takes over what the user set on the old one. Only ever the
// old file's own owner and group: where the process may not give them, the
// new file is the process's, with the old file's permission bits all the same.
// With `mode`, the file gets those bits in place of the old file's.
void take_over_ownership_and_mode(int fd, const struct stat& old, std::optional<mode_t> mode) {
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) (void)fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  // After the change of owner, which may clear the set-id bits.
  (void)fchmod(fd, mode.value_or(old.st_mode & 07777));
}

bool is_temporary_of(std::string_view entry, std::string_view file_name) {
  return entry.size() == file_name.size() + TEMPORARY_MARK.size() + TEMPORARY_RANDOM_CHARS &&
         entry.starts_with(file_name) && entry.substr(file_name.size()).starts_with(TEMPORARY_MARK);
}

}  // namespace

Result<std::filesystem::path> resolve_links(const std::filesystem::path& file) {
  std::filesystem::path current = file;
  for (int followed = 0; followed <= MOST_LINKS_FOLLOWED; ++followed) {
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0) {
      if (errno == ENOENT) return current;
      return system_error(errno);
    }
    if (!S_ISLNK(status.st_mode)) return current;
    std::error_code failure;
    const auto target = std::filesystem::read_symlink(current, failure);
    if (failure) return Error{failure.message()};
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return system_error(ELOOP);
}

std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

Status replace_file_contents(const std::filesystem::path& file, std::string_view content, std::optional<mode_t> mode) {
  auto target = resolve_links(file);
  if (!target) return Error{target.error()};

  struct stat old {};
  const bool exists = stat(target->c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return system_error(errno);
  // As a write in place would, a file the user made read-only keeps its
  // content; the rename below would replace it regardless.
  if (exists && faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return system_error(errno);

  std::string temporary = target->string();
  temporary += TEMPORARY_MARK;
  temporary.append(TEMPORARY_RANDOM_CHARS, 'X');
  // A new file gets what the process's mask gives. Replacing one, nobody may
  // read the content before it has the old file's permission bits.
  const int created = g_mkstemp_full(temporary.data(), O_WRONLY | O_CLOEXEC, exists || mode ? 0600 : 0666);
  if (created < 0) return system_error(errno);
  OwnedFd fd(created);
  const auto fail = [&temporary](int code) {
    (void)unlink(temporary.c_str());
    return system_error(code);
  };

  if (exists) {
    take_over_ownership_and_mode(fd.get(), old, mode);
  } else if (mode && fchmod(fd.get(), *mode) != 0) {
    return fail(errno);
  }
  if (const int failure = write_all(fd.get(), content); failure != 0) return fail(failure);
  // On disk before it replaces the old file: after a crash the file is the old
  // one or the new one, never an empty one.
  if (fsync(fd.get()) != 0) return fail(errno);
  if (const int failure = fd.close_now(); failure != 0) return fail(failure);
  if (rename(temporary.c_str(), target->c_str()) != 0) return fail(errno);
  return {};
}

void remove_stale_temporaries(const std::filesystem::path& file) {
  auto target = resolve_links(file);
  if (!target) return;
  const std::string name = target->filename().string();
  std::error_code failure;
  const auto folder = target->has_parent_path() ? target->parent_path() : std::filesystem::path(".");
  for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
    if (!is_temporary_of(entry.path().filename().string(), name)) continue;
    if (!entry.is_regular_file(failure) || entry.is_symlink(failure)) continue;
    std::filesystem::remove(entry.path(), failure);
  }
}

}  // namespace orvi
