#pragma once

#include "shell/shell.h"

namespace orvi::shell {

// Opens URLs and files with the desktop's default applications through GIO,
// and shows files in the file manager over the session bus. Main thread only.
// Paths and URLs go to library calls as arguments, never through a shell.
class GioOpener : public Opener {
 public:
  Status open_url(const std::string& url) override;
  // Fails when nothing exists at `path`.
  Status open_path(const std::filesystem::path& path) override;
  // Resolves `path` (symbolic links included) and asks the file manager to
  // show it selected; opens the folder holding it when no file manager
  // answers.
  Status reveal_path(const std::filesystem::path& path) override;
};

}  // namespace orvi::shell
