/*
 * Sorts the responses of a tab's frames into downloads, drops and the engine's own handling, and
 * keeps two bounded queues of navigations that wait for an outcome. Each queue is searched by
 * address from the oldest entry, gives an entry up once it is taken, and drops its oldest when it
 * grows past MAX_KEPT.
 */
#include "shell/frame_downloads.h"

#include <algorithm>
#include <functional>

#include "common/text.h"

namespace orvi::shell {

bool is_attachment(std::string_view content_disposition) {
  // Without a ';' find gives npos and substr keeps the whole value, so both "Attachment" and
  // "attachment; filename=a" match.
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
  // The input number is copied now, so a later press does not change what this navigation is
  // charged to.
  noted_.push_back({std::move(uri), input_});
  if (noted_.size() > MAX_KEPT) noted_.pop_front();
}

std::optional<std::uint64_t> UserNavigations::take(std::string_view uri) {
  const auto found = std::find_if(noted_.begin(), noted_.end(), [uri](const Noted& n) { return n.uri == uri; });
  if (found == noted_.end()) return std::nullopt;
  const std::uint64_t input = found->input;
  // The entry goes even when its input is spent, so it cannot answer for a later navigation to the
  // same address.
  noted_.erase(found);
  if (spent_.contains(input)) return std::nullopt;
  return input;
}

void PendingNavigations::note(std::string_view uri) {
  pending_.push_back(std::hash<std::string_view>{}(uri));
  if (pending_.size() > MAX_KEPT) pending_.pop_front();
}

bool PendingNavigations::take(std::string_view uri) {
  const auto found = std::find(pending_.begin(), pending_.end(), std::hash<std::string_view>{}(uri));
  if (found == pending_.end()) return false;
  pending_.erase(found);
  return true;
}

bool may_save_download(bool link, bool input, bool page_has_frames) {
  // Not a link's: a response the tab judged, or the user's choice in the
  // page's context menu.
  if (!link) return true;
  return input || !page_has_frames;
}

}  // namespace orvi::shell
