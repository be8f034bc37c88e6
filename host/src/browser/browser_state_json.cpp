// The browser state as JSON: the fixed member order it is written in, and the
// strict rules it is read by.

#include "app/record_reader.h"
#include "browser/browser_state.h"

namespace orvi {

std::string default_highlight_color() { return "yellow"; }

namespace {

using Reader = RecordReader;

// The flag after each name tells whether the member must be there. A tab without "pinned" or
// "muted" still reads and keeps what SavedTab starts with, while one without "id", "title" or
// "url" is refused. The names must match those to_json(SavedTab) writes, or stored tabs no longer
// read.
constexpr Field<SavedTab> SAVED_TAB_FIELDS[] = {
    {"id", true, [](Reader& r, SavedTab& t) { return r.text(t.id); }},
    {"title", true, [](Reader& r, SavedTab& t) { return r.text(t.title); }},
    {"url", true, [](Reader& r, SavedTab& t) { return r.text(t.url); }},
    {"pinned", false, [](Reader& r, SavedTab& t) { return r.boolean(t.pinned); }},
    {"muted", false, [](Reader& r, SavedTab& t) { return r.boolean(t.muted); }},
};
constexpr RecordShape<SavedTab> SAVED_TAB{"SavedTab", SAVED_TAB_FIELDS};

constexpr Field<Bookmark> BOOKMARK_FIELDS[] = {
    {"title", true, [](Reader& r, Bookmark& b) { return r.text(b.title); }},
    {"url", true, [](Reader& r, Bookmark& b) { return r.text(b.url); }},
};
constexpr RecordShape<Bookmark> BOOKMARK{"Bookmark", BOOKMARK_FIELDS};

// The status is taken as text and not compared with "started", "finished" or "failed", the values
// downloads.cpp writes, so code that uses it must cope with other words.
constexpr Field<DownloadRecord> DOWNLOAD_FIELDS[] = {
    {"filename", true, [](Reader& r, DownloadRecord& d) { return r.text(d.filename); }},
    {"url", true, [](Reader& r, DownloadRecord& d) { return r.text(d.url); }},
    {"path", true, [](Reader& r, DownloadRecord& d) { return r.text(d.path); }},
    {"status", true, [](Reader& r, DownloadRecord& d) { return r.text(d.status); }},
};
constexpr RecordShape<DownloadRecord> DOWNLOAD{"DownloadRecord", DOWNLOAD_FIELDS};

// The order counts here, not only the names: read_background also takes an array, whose values
// fall to the fields by position. So [true, "x"] sets enabled and preset and leaves custom_url,
// blur and opacity at their defaults. A new field belongs at the end, or arrays already stored
// change their meaning.
constexpr Field<DashboardBackground> BACKGROUND_FIELDS[] = {
    {"enabled", false, [](Reader& r, DashboardBackground& b) { return r.boolean(b.enabled); }},
    {"preset", false, [](Reader& r, DashboardBackground& b) { return r.text(b.preset); }},
    {"custom_url", false, [](Reader& r, DashboardBackground& b) { return r.text(b.custom_url); }},
    {"blur", false, [](Reader& r, DashboardBackground& b) { return r.number(b.blur); }},
    {"opacity", false, [](Reader& r, DashboardBackground& b) { return r.number(b.opacity); }},
};
constexpr RecordShape<DashboardBackground> BACKGROUND{"DashboardBackground", BACKGROUND_FIELDS};

// An object, or an array of up to five values with the rest at their defaults.
bool read_background(Reader& r, DashboardBackground& out) { return r.record_or_values(out, BACKGROUND, 0); }

constexpr Field<CachedSiteSummary> SITE_SUMMARY_FIELDS[] = {
    {"css_count", true, [](Reader& r, CachedSiteSummary& s) { return r.count(s.css_count); }},
    {"js_count", true, [](Reader& r, CachedSiteSummary& s) { return r.count(s.js_count); }},
    {"asset_count", true, [](Reader& r, CachedSiteSummary& s) { return r.count(s.asset_count); }},
    {"total_bytes", true, [](Reader& r, CachedSiteSummary& s) { return r.count(s.total_bytes); }},
};
constexpr RecordShape<CachedSiteSummary> SITE_SUMMARY{"CachedSiteSummary", SITE_SUMMARY_FIELDS};

template <class T>
bool read_list(Reader& r, std::vector<T>& out, const RecordShape<T>& shape) {
  return r.list(out, [&shape](Reader& element_reader, T& element) { return element_reader.record(element, shape); });
}

bool read_texts(Reader& r, std::vector<std::string>& out) {
  return r.list(out, [](Reader& element_reader, std::string& element) { return element_reader.text(element); });
}

// In these maps a repeated key keeps the later value.
bool read_site_summaries(Reader& r, std::map<std::string, CachedSiteSummary>& out) {
  // The keys are domains, data rather than known names, so they are walked with entries and not
  // matched against a shape. A summary goes into the map only once it has been read in full;
  // insert_or_assign, unlike emplace, lets a second "a.com" replace the first.
  return r.entries([&out](Reader& value_reader, std::string&& domain) {
    CachedSiteSummary summary;
    if (!value_reader.record(summary, SITE_SUMMARY)) return false;
    out.insert_or_assign(std::move(domain), summary);
    return true;
  });
}

bool read_permissions(Reader& r, std::map<std::string, std::map<std::string, std::string>>& out) {
  // Two levels of free keys: origin, then kind, then the decision as text. A repeated origin
  // replaces the earlier one with its kinds and is not merged with it: {"o": {"x": "1"}, "o":
  // {"y": "2"}} leaves only y under o. Neither kinds nor decisions are checked against known
  // words.
  return r.entries([&out](Reader& origin_reader, std::string&& origin) {
    std::map<std::string, std::string> kinds;
    const bool ok = origin_reader.entries([&kinds](Reader& kind_reader, std::string&& kind) {
      std::string decision;
      if (!kind_reader.text(decision)) return false;
      kinds.insert_or_assign(std::move(kind), std::move(decision));
      return true;
    });
    // A failure inside is passed on before the half-read kinds can reach the result.
    if (!ok) return false;
    out.insert_or_assign(std::move(origin), std::move(kinds));
    return true;
  });
}

// No member is required, so {} reads as a state with its defaults, and a file from before a member
// was added still reads. A new member needs an entry here and a line in to_json(BrowserState): the
// file is written whole from the struct, so one that is read but not written is gone after the
// next write.
constexpr Field<BrowserState> STATE_FIELDS[] = {
    {"last_url", false, [](Reader& r, BrowserState& s) { return r.text_or_null(s.last_url); }},
    // A file without its history, like one without any other list, still
    // holds the user's bookmarks and settings: it reads as an empty history.
    {"history", false, [](Reader& r, BrowserState& s) { return read_texts(r, s.history); }},
    {"bookmarks", false, [](Reader& r, BrowserState& s) { return read_list(r, s.bookmarks, BOOKMARK); }},
    {"downloads", false, [](Reader& r, BrowserState& s) { return read_list(r, s.downloads, DOWNLOAD); }},
    {"user_agent", false, [](Reader& r, BrowserState& s) { return r.text_or_null(s.user_agent); }},
    {"saved_tabs", false, [](Reader& r, BrowserState& s) { return read_list(r, s.saved_tabs, SAVED_TAB); }},
    {"active_tab_id", false, [](Reader& r, BrowserState& s) { return r.text_or_null(s.active_tab_id); }},
    {"adblock_enabled", false, [](Reader& r, BrowserState& s) { return r.boolean(s.adblock_enabled); }},
    {"bookmarks_bar_visible", false, [](Reader& r, BrowserState& s) { return r.boolean(s.bookmarks_bar_visible); }},
    {"theme", false, [](Reader& r, BrowserState& s) { return r.text_or_null(s.theme); }},
    {"background", false,
     [](Reader& r, BrowserState& s) {
       return r.nullable(s.background, [](Reader& inner, DashboardBackground& b) { return read_background(inner, b); });
     }},
    {"cached_css_domains", false, [](Reader& r, BrowserState& s) { return read_texts(r, s.cached_css_domains); }},
    {"cached_sites", false, [](Reader& r, BrowserState& s) { return read_site_summaries(r, s.cached_sites); }},
    {"site_permissions", false, [](Reader& r, BrowserState& s) { return read_permissions(r, s.site_permissions); }},
    {"highlight_enabled", false, [](Reader& r, BrowserState& s) { return r.boolean(s.highlight_enabled); }},
    {"highlight_default_color", false, [](Reader& r, BrowserState& s) { return r.text(s.highlight_default_color); }},
    {"highlight_auto_summarize", false,
     [](Reader& r, BrowserState& s) { return r.boolean(s.highlight_auto_summarize); }},
};
constexpr RecordShape<BrowserState> STATE{"BrowserState", STATE_FIELDS};

// An unset text becomes an explicit null, not an empty string, so "not set" and "set to nothing"
// stay apart when the file is read again.
Json nullable(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

// Object members in the order given; the keys are known to be distinct, so no
// member is looked up while the object is built.
Json::object_t& members(Json& object) { return object.get_ref<Json::object_t&>(); }

Json to_json(const Bookmark& bookmark) {
  Json out = Json::object();
  members(out).emplace_back("title", bookmark.title);
  members(out).emplace_back("url", bookmark.url);
  return out;
}

Json to_json(const SavedTab& tab) {
  Json out = Json::object();
  auto& m = members(out);
  m.reserve(5);
  m.emplace_back("id", tab.id);
  m.emplace_back("title", tab.title);
  m.emplace_back("url", tab.url);
  m.emplace_back("pinned", tab.pinned);
  m.emplace_back("muted", tab.muted);
  return out;
}

Json to_json(const CachedSiteSummary& summary) {
  Json out = Json::object();
  auto& m = members(out);
  m.reserve(4);
  m.emplace_back("css_count", summary.css_count);
  m.emplace_back("js_count", summary.js_count);
  m.emplace_back("asset_count", summary.asset_count);
  m.emplace_back("total_bytes", summary.total_bytes);
  return out;
}

template <class T>
Json list_json(const std::vector<T>& records) {
  Json out = Json::array();
  auto& elements = out.get_ref<Json::array_t&>();
  elements.reserve(records.size());
  for (const auto& record : records) elements.push_back(to_json(record));
  return out;
}

// A std::map gives its keys once each and in sorted order. That meets the need of members() for
// distinct keys, and makes the text depend on the entries alone, not on the order they were added
// in.
template <class T>
Json map_json(const std::map<std::string, T>& entries) {
  Json out = Json::object();
  auto& m = members(out);
  m.reserve(entries.size());
  for (const auto& [key, value] : entries) m.emplace_back(key, to_json(value));
  return out;
}

}  // namespace

// Serves the file and, in downloads.cpp, the "browser-download" event, so a renamed member changes
// both what is stored and what listeners receive.
Json to_json(const DownloadRecord& download) {
  Json out = Json::object();
  auto& m = members(out);
  m.reserve(4);
  m.emplace_back("filename", download.filename);
  m.emplace_back("url", download.url);
  m.emplace_back("path", download.path);
  m.emplace_back("status", download.status);
  return out;
}

Json to_json(const DashboardBackground& background) {
  Json out = Json::object();
  auto& m = members(out);
  m.reserve(5);
  m.emplace_back("enabled", background.enabled);
  m.emplace_back("preset", background.preset);
  m.emplace_back("custom_url", background.custom_url);
  m.emplace_back("blur", background.blur);
  m.emplace_back("opacity", background.opacity);
  return out;
}

// The members come out in the same order each time, unset ones as null, so equal states give equal
// text. change_state relies on this: it compares the new text with the file's and skips the write
// when they match.
Json to_json(const BrowserState& state) {
  Json out = Json::object();
  auto& m = members(out);
  m.reserve(17);
  m.emplace_back("last_url", nullable(state.last_url));
  m.emplace_back("history", Json(state.history));
  m.emplace_back("bookmarks", list_json(state.bookmarks));
  m.emplace_back("downloads", list_json(state.downloads));
  m.emplace_back("user_agent", nullable(state.user_agent));
  m.emplace_back("saved_tabs", list_json(state.saved_tabs));
  m.emplace_back("active_tab_id", nullable(state.active_tab_id));
  m.emplace_back("adblock_enabled", state.adblock_enabled);
  m.emplace_back("bookmarks_bar_visible", state.bookmarks_bar_visible);
  m.emplace_back("theme", nullable(state.theme));
  m.emplace_back("background", state.background ? to_json(*state.background) : Json());
  m.emplace_back("cached_css_domains", Json(state.cached_css_domains));
  m.emplace_back("cached_sites", map_json(state.cached_sites));
  m.emplace_back("site_permissions", Json(state.site_permissions));
  m.emplace_back("highlight_enabled", state.highlight_enabled);
  m.emplace_back("highlight_default_color", state.highlight_default_color);
  m.emplace_back("highlight_auto_summarize", state.highlight_auto_summarize);
  return out;
}

// A failure gives only the error text: the state filled so far is dropped, so callers never get
// half a record. state_of turns such an error into an empty result, and load_state then answers
// with a default state.
Result<BrowserState> parse_state(std::string_view text) {
  // Some editors write a byte-order mark before what they save; it is no part
  // of the record.
  constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";
  // One mark is dropped, by narrowing the view and not by copying: the five bytes of a mark
  // followed by "{}" become the two bytes "{}".
  if (text.starts_with(UTF8_BYTE_ORDER_MARK)) text.remove_prefix(UTF8_BYTE_ORDER_MARK.size());
  auto reader = RecordReader::parse(text);
  if (!reader) return Error{reader.error()};
  BrowserState state;
  if (!reader->record(state, STATE)) return Error{reader->error()};
  return state;
}

// For a value that is parsed already. It goes through the same rules as the background in the
// file, so the array form is taken here too.
Result<DashboardBackground> read_background(const Json& value) {
  auto reader = RecordReader::of(value);
  DashboardBackground background;
  if (!read_background(reader, background)) return Error{reader.error()};
  return background;
}

// The tabs come back as they were read: the pass through storable_tabs that state_of gives to tabs
// from the file is not made here.
Result<std::vector<SavedTab>> read_saved_tabs(const Json& value) {
  auto reader = RecordReader::of(value);
  std::vector<SavedTab> tabs;
  if (!read_list(reader, tabs, SAVED_TAB)) return Error{reader.error()};
  return tabs;
}

}  // namespace orvi
