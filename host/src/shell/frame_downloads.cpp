#include "shell/frame_downloads.h"

#include <algorithm>

namespace orvi::shell {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

bool is_attachment(std::string_view content_disposition) {
  std::string_view type = content_disposition.substr(0, content_disposition.find(';'));
  while (!type.empty() && is_space(type.front())) type.remove_prefix(1);
  while (!type.empty() && is_space(type.back())) type.remove_suffix(1);
  return equals_ignoring_case(type, "attachment");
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
