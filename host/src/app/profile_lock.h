#pragma once

// One browser process per profile folder: two writing the same state file
// and WebKit's cookie database would lose each other's updates.

#include <filesystem>

#include "common/result.h"

namespace orvi {

inline constexpr const char* PROFILE_LOCK_FILE = ".lock";

class ProfileLock {
 public:
  // Takes the profile folder `folder` for this process, making the folder and
  // its lock file when missing. Fails, changing nothing, when another process
  // holds it: "Orvi Browser is already running with the profile {folder}".
  static Result<ProfileLock> take(const std::filesystem::path& folder);

  ~ProfileLock();
  ProfileLock(ProfileLock&& other) noexcept;
  ProfileLock& operator=(ProfileLock&&) = delete;
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

 private:
  explicit ProfileLock(int fd) : fd_(fd) {}
  int fd_;
};

// Takes the profile folder for this process, then removes the temporary files
// a writer killed during a replace left in it: once the profile is this
// process's, no other one can be writing them.
Result<ProfileLock> take_profile(const std::filesystem::path& folder);

}  // namespace orvi
