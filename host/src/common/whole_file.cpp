#include "common/whole_file.h"

#include <glib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/c_ptr.h"

namespace orvi {
namespace {

// Links are followed at most this deep, as the kernel does.
constexpr int MAX_LINKS = 40;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, answering the error number of a failed close, or 0.
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

Error os_error(int number) { return error(os_error_text(number)); }

// The file a chain of links at `file` ends in (the file itself when it is
// no link); a dangling link gives the missing file it names.
Result<std::filesystem::path> link_target(std::filesystem::path file) {
  for (int depth = 0; depth < MAX_LINKS; ++depth) {
    std::error_code failure;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, failure))) return file;
    auto target = std::filesystem::read_symlink(file, failure);
    if (failure) return os_error(failure.value());
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  return os_error(ELOOP);
}

Status write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

std::optional<std::string> read_whole_file(const std::filesystem::path& file) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) return std::nullopt;
  const GCharPtr owned(contents);
  return std::string(contents, length);
}

std::string os_error_text(int number) {
  return std::string(std::strerror(number)) + " (os error " + std::to_string(number) + ")";
}

Status write_file_atomically(const std::filesystem::path& file, std::string_view content, mode_t mode) {
  auto target = link_target(file);
  if (!target) return Error{target.error()};
  std::string temporary = target->string() + ".XXXXXX";
  // mkostemp creates the file readable and writable by its owner alone.
  FileDescriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) return os_error(errno);
  auto give_up = [&temporary](int number) {
    ::unlink(temporary.c_str());
    return os_error(number);
  };
  if (::fchmod(fd.get(), mode) != 0) return give_up(errno);
  if (auto written = write_all(fd.get(), content); !written) {
    ::unlink(temporary.c_str());
    return written;
  }
  if (::fsync(fd.get()) != 0) return give_up(errno);
  if (const int closed = fd.close(); closed != 0) return give_up(closed);
  if (::rename(temporary.c_str(), target->c_str()) != 0) return give_up(errno);
  // The rename itself reaches the disk with its folder.
  FileDescriptor folder(
      ::open(target->parent_path().empty() ? "." : target->parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) (void)::fsync(folder.get());
  return {};
}

}  // namespace orvi
