/*
 * Runs a check as an ordinary user when the tests run as the superuser. The parent hands the files
 * over, forks, and reads the child's answer from a pipe until the child's end closes; only then
 * does it wait for the child.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvi::test {
namespace {

constexpr const char* ORDINARY_USER = "nobody";

// Uses lchown so that a symbolic link changes owner itself, and not the file it points to.
void hand_over(const std::filesystem::path& root, uid_t uid, gid_t gid) {
  (void)lchown(root.c_str(), uid, gid);
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ignored)) {
    (void)lchown(entry.path().c_str(), uid, gid);
  }
}

std::string read_all(int fd) {
  std::string out;
  char buffer[512];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace

std::string as_unprivileged_user(const std::filesystem::path& give, const std::function<std::string()>& body) {
  if (geteuid() != 0) return body();
  const passwd* user = getpwnam(ORDINARY_USER);
  if (user == nullptr) return std::string("no user ") + ORDINARY_USER + " to run as";
  const uid_t uid = user->pw_uid;
  const gid_t gid = user->pw_gid;
  hand_over(give, uid, gid);

  int report[2];
  if (pipe(report) != 0) return std::string("pipe: ") + std::strerror(errno);
  const pid_t child = fork();
  if (child < 0) return std::string("fork: ") + std::strerror(errno);
  if (child == 0) {
    close(report[0]);
    std::string failure;
    // The groups go first: after setuid the process no longer has the right to change them.
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
      failure = std::string("cannot become ") + ORDINARY_USER + ": " + std::strerror(errno);
    } else if (geteuid() == 0) {
      failure = "still the superuser";
    } else {
      failure = body();
    }
    (void)!write(report[1], failure.data(), failure.size());
    _exit(0);  // no exit handlers: they belong to the parent's test run
  }
  // While the parent held this end open, read_all would never see the end of the pipe.
  close(report[1]);
  std::string failure = read_all(report[0]);
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child that crashed may have written nothing, and an empty answer means success, so its death
  // is added to the text.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure += " (the unprivileged child died)";
  return failure;
}

}  // namespace orvi::test
