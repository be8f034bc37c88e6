#pragma once

#include "shell/shell.h"

namespace orvi::shell::gtk {

// The user's XDG folders.
class GtkPaths final : public Paths {
 public:
  // The user's data folder joined with the bundle identifier.
  Result<std::filesystem::path> app_data_dir() const override;
  // The XDG download folder, else ~/Downloads.
  Result<std::filesystem::path> download_dir() const override;
};

}  // namespace orvi::shell::gtk
