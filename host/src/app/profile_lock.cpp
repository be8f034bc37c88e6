#include "app/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "common/atomic_file.h"

namespace orvi {
namespace {

// The profile's files that are replaced whole through a temporary file.
constexpr const char* OWN_ATOMIC_FILES[] = {"browser_state.json", "auth_session.json"};

}  // namespace

Result<ProfileLock> ProfileLock::take(const std::filesystem::path& folder) {
  const auto file = folder / PROFILE_LOCK_FILE;
  // Opened first without creating anything: a profile in use is left as it is.
  int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) return error(folder.string() + ": " + failed.message());
    fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  }
  if (fd < 0) return error(file.string() + ": " + os_error_text(errno));
  // Held by the open file, which no child process inherits (close-on-exec):
  // the lock goes with this process, also when it is killed.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    (void)close(fd);
    if (code == EWOULDBLOCK) return error("Orvi Browser is already running with the profile " + folder.string());
    return error(file.string() + ": " + os_error_text(code));
  }
  return ProfileLock(fd);
}

ProfileLock::~ProfileLock() {
  if (fd_ >= 0) (void)close(fd_);
}

ProfileLock::ProfileLock(ProfileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Result<ProfileLock> take_profile(const std::filesystem::path& folder) {
  auto lock = ProfileLock::take(folder);
  if (lock) {
    for (const char* name : OWN_ATOMIC_FILES) remove_stale_temporaries(folder / name);
  }
  return lock;
}

}  // namespace orvi
