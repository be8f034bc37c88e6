#pragma once

#include <string>
#include <vector>

#include "shell/shell.h"

namespace orvi::shell {

// Opens URLs and files with the desktop's default applications through GIO,
// and shows files in the file manager over the session bus. Main thread only.
// Paths and URLs go to library calls as arguments, never through a shell.
class GioOpener : public Opener {
 public:
  // `withheld` names environment variables the program set for itself (such
  // as the renderer it chose for GTK); the applications it starts do not
  // inherit them.
  explicit GioOpener(std::vector<std::string> withheld = {});

  Status open_url(const std::string& url) override;
  // Fails when nothing exists at `path`.
  Status open_path(const std::filesystem::path& path) override;
  // Resolves `path` (symbolic links included) and asks the file manager to
  // show it selected; opens the folder holding it when no file manager
  // answers.
  Status reveal_path(const std::filesystem::path& path) override;

 private:
  Status launch_default_for(const std::string& uri) const;

  std::vector<std::string> withheld_;
};

}  // namespace orvi::shell
