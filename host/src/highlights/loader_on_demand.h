#pragma once

// The highlighter's loader runs in a document of a non-private tab only when
// that page needs it, since every script world a document runs a script in
// adds to each of its loads. The browser asks for the page's highlights
// itself when a document commits, with the same two bridge requests the
// loader would send, and runs the loader when there are highlights to mark,
// when the user presses the mouse in the page (a selection may follow) or
// when it needs the highlighter there. The loader gets the replies instead of
// asking again. A page is its address without the fragment (page_address.h):
// a move to another fragment is no new page, and asks for nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "highlights/bridge_requests.h"
#include "highlights/page_highlight_counts.h"

namespace orvi {

struct App;

// Main thread only; a look-up under way keeps the object alive.
class HighlighterLoading : public std::enable_shared_from_this<HighlighterLoading> {
 public:
  // The look-ups made here tell `counts` the pages' counts.
  explicit HighlighterLoading(std::shared_ptr<PageHighlightCounts> counts = nullptr) : counts_(std::move(counts)) {}

  // A new document of the tab web view `label` committed at `url`.
  void document_committed(App& app, const std::string& label, const std::string& url);
  // The document of `label` changed its address to `url` (the history API,
  // a fragment). A page without the loader is looked up again.
  void address_changed(App& app, const std::string& label, const std::string& url);
  // Runs the loader in the current document of `label`, once a document.
  // With `afresh`, the page's highlights changed since the look-up: a loader
  // run now asks for them itself, and a look-up under way is dropped. True
  // when the loader started now.
  bool run_loader(App& app, const std::string& label, bool afresh = false);
  // The settings changed: the look-ups made hold the old ones, so a loader
  // run from now on asks itself; one under way is made again.
  void settings_changed();

 private:
  struct Check {
    std::string url;
    SortedJson settings;  // the reply to GET_STATE
    SortedJson page;      // the reply to GET_PAGE_HIGHLIGHTS
    // As the loader takes it.
    SortedJson as_json() const { return {{"page", page}, {"settings", settings}, {"url", url}}; }
  };
  struct Document {
    std::string address;  // the page's, without the fragment
    bool loader = false;
    std::uint64_t looking_up = 0;  // the look-up under way; 0 for none
    std::string looking_up_address;
    // An address to look up once the look-up under way ends, whose reply is
    // then out of date.
    std::optional<std::string> then;
    std::optional<Check> check;  // the last look-up's, while the loader does not run
  };

  // Asks for the settings and the highlights of `url` on a worker, as the
  // loader would.
  void look_up(App& app, const std::string& label, const std::string& url);
  void looked_up(App& app, const std::string& label, std::uint64_t id, Check check);

  std::map<std::string, Document, std::less<>> documents_;
  std::uint64_t next_look_up_ = 0;
  std::shared_ptr<PageHighlightCounts> counts_;
};

// The loader with the call that starts it: `start` is the browser's look-up
// as the loader takes it, `{"pending": true}` while it is under way, or null.
std::string loader_start_script(std::string_view cloud_base_url, const SortedJson& start);

}  // namespace orvi
