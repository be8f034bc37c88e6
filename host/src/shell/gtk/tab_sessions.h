#pragma once

#include <webkit/webkit.h>

#include <filesystem>
#include <optional>

#include "common/result.h"
#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {

// The data stores of tab web views: one persistent store that every
// non-private tab shares, made on first use, and a memory-only store for each
// private tab: its own, or that of the private tab from whose page it was
// opened, `opener_store`. A non-private tab must name the data folder.
class TabSessions {
 public:
  Result<GRef<WebKitNetworkSession>> for_tab(bool is_private, const std::optional<std::filesystem::path>& data_dir,
                                             WebKitNetworkSession* opener_store = nullptr);

  // The shared store and its folder, once a non-private tab has made them. It
  // lives as long as this object, holding its files open.
  WebKitNetworkSession* shared() const { return persistent_.get(); }
  const std::optional<std::filesystem::path>& shared_dir() const { return persistent_dir_; }

 private:
  GRef<WebKitNetworkSession> persistent_;
  std::optional<std::filesystem::path> persistent_dir_;
};

}  // namespace orvi::shell::gtk
