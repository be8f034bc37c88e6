#pragma once

// How many highlights the page of each tab web view has, as the browser
// learnt it: from the look-up of the page's highlights (its own when a
// document commits, or the highlighter's), and from the highlights saved and
// deleted through the highlighter since. The chrome's highlights badge shows
// the count it is told in the event `browser-highlight-count`, so that a page
// is looked up once, not again for the badge at each step of its load and
// after each change.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvi {

struct App;

// What one bridge request did to the list of its page.
struct PageListChange {
  enum class Kind { Listed, Created, Deleted };
  Kind kind = Kind::Listed;
  std::string address;           // Listed: the page looked up; Created: the new highlight's page
  std::vector<std::string> ids;  // the ids listed, added or taken away
};

// The change of a GET_PAGE_HIGHLIGHTS reply for the page `address`: a reply
// that is not `ok` lists none.
PageListChange listed_change(std::string_view address, const nlohmann::json& reply);

// An id as the highlights list and the bridge's replies give it, as text.
std::string highlight_id_text(const nlohmann::json& id);

// Main thread only.
class PageHighlightCounts {
 public:
  // A new document in `label`: its count waits for its look-up.
  void forget(const std::string& label);
  // Takes the change made by a request from the page of `label`, and tells
  // the chrome the counts that it changed.
  void apply(App& app, const std::string& label, const PageListChange& change);

 private:
  struct Page {
    std::string address;
    std::set<std::string> ids;
  };
  void tell(App& app, const std::string& label, const Page& page);

  std::map<std::string, Page, std::less<>> pages_;
};

}  // namespace orvi
