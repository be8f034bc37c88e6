#include "common/own_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/atomic_file.h"
#include "common/owned_fd.h"

namespace orvi {

namespace {

// What is there when it cannot be opened, or is no regular file.
OwnFileRead not_opened(int failure) {
  if (failure == ENOENT) return {};
  if (failure == EACCES || failure == EPERM) return {true, std::nullopt, os_error_text(failure)};
  return {true, std::nullopt, std::nullopt};
}

OwnFileRead not_regular() { return {true, std::nullopt, "not a regular file"}; }

}  // namespace

OwnFileRead read_own_file(const std::filesystem::path& file) {
  // A socket cannot be opened at all, and a FIFO opened without O_NONBLOCK
  // waits for a writer that never comes.
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) return not_opened(errno);
  if (!S_ISREG(status.st_mode)) return not_regular();
  const int opened = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (opened < 0) return not_opened(errno);
  const OwnedFd fd(opened);
  // It may have been swapped since.
  if (fstat(fd.get(), &status) != 0) return {true, std::nullopt, std::nullopt};
  if (!S_ISREG(status.st_mode)) return not_regular();

  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return {true, std::nullopt, std::nullopt};
    }
    if (got == 0) return {true, std::move(text), std::nullopt};
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace orvi
