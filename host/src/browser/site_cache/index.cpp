/*
 * Converts the three index lists between memory, JSON text and files. Reading passes the file's
 * text to parse_list, which fills a list element by element and gives it up whole on a failure;
 * for scripts and assets, parse_entries then drops entries by file name. Writing builds the JSON
 * text and hands it to write_stored_file. Since a file that cannot be read ends as an empty list
 * too, callers cannot tell it from an index with no entries.
 */
#include "browser/site_cache/index.h"

#include <algorithm>

#include "app/record_reader.h"
#include "browser/site_cache/store.h"
#include "common/json.h"

namespace orvi {
namespace {

using Reader = RecordReader;

// The url is read with text_or_null because script_index_text writes null for a script that has
// none.
constexpr Field<CachedScriptEntry> SCRIPT_FIELDS[] = {
    {"url", false, [](Reader& r, CachedScriptEntry& e) { return r.text_or_null(e.url); }},
    {"file", true, [](Reader& r, CachedScriptEntry& e) { return r.text(e.file); }},
};
constexpr RecordShape<CachedScriptEntry> SCRIPT_ENTRY{"CachedScriptEntry", SCRIPT_FIELDS};

constexpr Field<CachedAssetEntry> ASSET_FIELDS[] = {
    {"url", true, [](Reader& r, CachedAssetEntry& e) { return r.text(e.url); }},
    {"mime", true, [](Reader& r, CachedAssetEntry& e) { return r.text(e.mime); }},
    {"file", true, [](Reader& r, CachedAssetEntry& e) { return r.text(e.file); }},
};
constexpr RecordShape<CachedAssetEntry> ASSET_ENTRY{"CachedAssetEntry", ASSET_FIELDS};

// The whole text as one list of `read_element`'s values; empty when anything
// does not fit.
template <class T, class ReadElement>
std::vector<T> parse_list(std::string_view text, ReadElement read_element) {
  auto reader = RecordReader::parse(text);
  std::vector<T> list;
  // The list may already hold entries read before the failure; a fresh empty one is returned so
  // that no half-read index is used.
  if (!reader || !reader->list(list, read_element)) return {};
  return list;
}

template <class T>
std::vector<T> parse_entries(std::string_view text, const RecordShape<T>& shape,
                             bool (*usable_name)(std::string_view)) {
  auto list = parse_list<T>(text, [&shape](Reader& r, T& entry) { return r.record(entry, shape); });
  // A refused name costs only its own entry, unlike a failure to read: of three entries, one with
  // an unusable name leaves two, while one that does not fit the shape leaves none.
  std::erase_if(list, [usable_name](const T& entry) { return !usable_name(entry.file); });
  return list;
}

// With the replace handler, invalid UTF-8 in a URL is written as U+FFFD; the default handler would
// throw from dump.
std::string pretty(const Json& value) { return value.dump(2, ' ', false, Json::error_handler_t::replace); }

std::string file_text(const std::filesystem::path& file) { return read_stored_file(file).value_or(""); }

}  // namespace

CssIndex parse_css_index(std::string_view text) {
  return parse_list<std::string>(text, [](Reader& r, std::string& entry) { return r.text(entry); });
}

ScriptIndex parse_script_index(std::string_view text) { return parse_entries(text, SCRIPT_ENTRY, is_script_file_name); }

AssetIndex parse_asset_index(std::string_view text) { return parse_entries(text, ASSET_ENTRY, is_asset_file_name); }

CssIndex read_css_index(const std::filesystem::path& file) { return parse_css_index(file_text(file)); }
ScriptIndex read_script_index(const std::filesystem::path& file) { return parse_script_index(file_text(file)); }
AssetIndex read_asset_index(const std::filesystem::path& file) { return parse_asset_index(file_text(file)); }

std::string css_index_text(const CssIndex& index) { return pretty(Json(index)); }

std::string script_index_text(const ScriptIndex& index) {
  Json list = Json::array();
  for (const auto& entry : index) {
    Json element = Json::object();
    element["url"] = entry.url ? Json(*entry.url) : Json(nullptr);
    element["file"] = entry.file;
    list.push_back(std::move(element));
  }
  return pretty(list);
}

std::string asset_index_text(const AssetIndex& index) {
  Json list = Json::array();
  for (const auto& entry : index) {
    Json element = Json::object();
    // These keys have to match the ones in ASSET_FIELDS, or a list written here would not read
    // back.
    element["url"] = entry.url;
    element["mime"] = entry.mime;
    element["file"] = entry.file;
    list.push_back(std::move(element));
  }
  return pretty(list);
}

// Written whole but not waited on to reach the disk, like the files they
// list: an index lost in a crash reads as empty, and the next run fetches
// again what it listed. The CSS index never gets ahead of styles.css, whose
// write is waited on before the index is written.
Status write_css_index(const std::filesystem::path& file, const CssIndex& index) {
  return write_stored_file(file, css_index_text(index));
}

Status write_script_index(const std::filesystem::path& file, const ScriptIndex& index) {
  return write_stored_file(file, script_index_text(index));
}

Status write_asset_index(const std::filesystem::path& file, const AssetIndex& index) {
  return write_stored_file(file, asset_index_text(index));
}

}  // namespace orvi
