#pragma once

// Which responses that a tab's frames get become downloads. The top frame's
// navigation to a file is saved, as "your download starts shortly" pages
// expect; a frame inside the page saves one only where the user's own click
// or key sent it, so that a page cannot fill the download folder by itself.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orvi::shell {

// Whether a Content-Disposition header value asks for the response to be
// saved rather than shown: its type, before any parameter, is "attachment"
// in any case.
bool is_attachment(std::string_view content_disposition);

struct FrameResponse {
  bool main_frame = false;
  bool attachment = false;   // see is_attachment
  bool showable = false;     // the engine can show its type
  bool has_content = false;  // neither "No Content" nor "Reset Content"
  bool by_user = false;      // its navigation came from the user's click or key
};

enum class ResponseUse {
  // The engine's own way: a page is shown, an attachment saved, and what it
  // cannot show dropped.
  EngineDefault,
  Download,
  // Nothing is shown, saved or reported.
  Drop,
};

ResponseUse response_use(const FrameResponse& response);

// The addresses that the user's clicks and keys sent the frames of one page
// to, each until its response arrives, and which of the user's inputs sent
// each: one input saves one file from a frame at the most, however many
// frames a script running in its handler sends to files. A navigation that
// never gets a response is forgotten once the newest MAX_KEPT have come
// after it.
class UserNavigations {
 public:
  static constexpr std::size_t MAX_KEPT = 64;
  // What a navigation noted before the user's first press is sent by.
  static constexpr std::uint64_t NO_INPUT = 0;

  // The user pressed a mouse button or a key in the page.
  void user_input() { ++input_; }
  // A navigation that the engine counts as the user's, sent by the latest
  // input.
  void note(std::string uri);
  // Whether a navigation to `uri` by the user waits for its response, sent
  // by an input that has saved no file yet; it waits no more. Answers that
  // input.
  std::optional<std::uint64_t> take(std::string_view uri);
  // The input `input` has saved its file.
  void spend(std::uint64_t input) { spent_.insert(input); }
  void clear() {
    noted_.clear();
    spent_.clear();
  }

 private:
  struct Noted {
    std::string uri;
    std::uint64_t input = 0;
  };
  std::deque<Noted> noted_;
  std::set<std::uint64_t> spent_;
  std::uint64_t input_ = NO_INPUT;
};

// The navigations of one page that have not had their response yet, by
// address: the engine saves the target of a download link (<a download>),
// whatever its kind of address (data:, blob:, one of the page's host), as
// soon as its navigation is allowed, without a response to judge. A
// navigation that gets neither is forgotten once the newest MAX_KEPT have
// come after it.
class PendingNavigations {
 public:
  static constexpr std::size_t MAX_KEPT = 1024;

  void note(std::string_view uri);
  // The response to a navigation to `uri` came: it is judged there.
  void responded(std::string_view uri) { (void)take(uri); }
  // Whether a navigation to `uri` waits for a response that will never come
  // because the engine saves its target straight away; it waits no more.
  bool take(std::string_view uri);
  // A frame inside the page has loaded a document.
  void frame_loaded() { has_frames_ = true; }
  bool has_frames() const { return has_frames_; }
  void clear() {
    pending_.clear();
    has_frames_ = false;
  }

 private:
  // Hashes: an address may be megabytes long.
  std::deque<std::size_t> pending_;
  bool has_frames_ = false;
};

// Whether a download that the engine starts straight from a navigation
// (`link`: see PendingNavigations) may save its file; `input` tells whether
// the user's click or key sent it and has saved no file yet. The engine does
// not say which frame a download link was in: while the page holds frames,
// its links save only what the user sent them to, one file for each click
// or key; without frames the link is the page's own.
bool may_save_download(bool link, bool input, bool page_has_frames);

}  // namespace orvi::shell
