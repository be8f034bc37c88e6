#include "shell/frame_downloads.h"

#include <algorithm>

#include "common/text.h"

namespace orvi::shell {

bool is_attachment(std::string_view content_disposition) {
  return ascii_lowercase(trim(content_disposition.substr(0, content_disposition.find(';')))) == "attachment";
}

ResponseUse response_use(const FrameResponse& response) {
  if (response.main_frame) {
    // The engine would leave the old page standing, as if the link were dead.
    return !response.showable && response.has_content ? ResponseUse::Download : ResponseUse::EngineDefault;
  }
  const bool is_file = response.attachment || (!response.showable && response.has_content);
  if (!is_file) return ResponseUse::EngineDefault;
  return response.by_user ? ResponseUse::Download : ResponseUse::Drop;
}

void UserNavigations::note(std::string uri) {
  uris_.push_back(std::move(uri));
  if (uris_.size() > MAX_KEPT) uris_.pop_front();
}

bool UserNavigations::take(std::string_view uri) {
  const auto found = std::find(uris_.begin(), uris_.end(), uri);
  if (found == uris_.end()) return false;
  uris_.erase(found);
  return true;
}

}  // namespace orvi::shell
