/*
 * Keeps a page's scripts on disk, inline ones from the page's own text and linked ones from their
 * responses, and lists both kinds in one index. Inline scripts come first and need no request;
 * linked ones are fetched only when the index or the folder lacks them. Both kinds end in the same
 * helper, which lists a script only once its file is written.
 */
#include <algorithm>

#include "browser/site_cache/asset_types.h"
#include "browser/site_cache/site_run.h"
#include "browser/site_cache/store.h"
#include "common/text.h"

namespace orvi {
namespace {

bool file_listed(const ScriptIndex& index, const std::string& file) {
  return std::any_of(index.begin(), index.end(), [&](const CachedScriptEntry& e) { return e.file == file; });
}

// Whether an earlier run stored it: listed (by its file, or by its URL for a
// fetched script) and its file still on disk.
bool already_stored(const ScriptIndex& index, const std::filesystem::path& folder, const std::string& file,
                    const std::optional<std::string>& url) {
  // A fetched script must match by its URL, an inline one has only its file name to go by.
  const bool entry = std::any_of(index.begin(), index.end(),
                                 [&](const CachedScriptEntry& e) { return url ? e.url == url : e.file == file; });
  return entry && stored_file_exists(folder / file);
}

// Named from the link, so the file can be looked for before anything is fetched.
std::string link_file(const std::string& link) { return fnv1a_hex(link) + ".js"; }

void store(const SiteRun& run, ScriptIndex& index, const std::filesystem::path& folder, const std::string& file,
           std::optional<std::string> url, std::string_view content) {
  // A listed script whose file was lost is written again without a second entry.
  if (write_run_file(run, folder / file, content) && !file_listed(index, file)) index.push_back({std::move(url), file});
}

}  // namespace

std::vector<std::string> scripts_to_fetch(const SiteRun& run) {
  const ScriptIndex index = read_script_index(run.folder / SCRIPTS_INDEX_FILE);
  const auto folder = run.folder / SCRIPTS_FOLDER;
  return first_not_stored(run.sources.js_links, SCRIPTS_PER_RUN, [&](const std::string& link) {
    return already_stored(index, folder, link_file(link), link);
  });
}

ScriptIndex store_scripts(SiteRun& run) {
  const auto folder = run.folder / SCRIPTS_FOLDER;
  const auto index_file = run.folder / SCRIPTS_INDEX_FILE;
  ScriptIndex index = read_script_index(index_file);

  for (const auto& script : run.sources.inline_js) {
    const auto trimmed = trim(script);
    if (trimmed.empty()) continue;
    // Hashing the trimmed text stores scripts that differ only in outer white space once; the
    // prefix keeps inline names apart from those of links.
    const std::string file = "inline-" + fnv1a_hex(trimmed) + ".js";
    if (already_stored(index, folder, file, std::nullopt)) continue;
    store(run, index, folder, file, std::nullopt, trimmed);
  }

  // Links already stored count towards the limit too.
  const auto links = std::min(run.sources.js_links.size(), SCRIPTS_PER_RUN);
  for (std::size_t i = 0; i < links; ++i) {
    const std::string& link = run.sources.js_links[i];
    const std::string file = link_file(link);
    if (already_stored(index, folder, file, link)) continue;
    auto response = run.fetches.get(link, STORED_BODY_LIMIT);
    if (!response || !storable_response(*response, link) || response->body.empty() ||
        !is_javascript_mime(response_mime(*response))) {
      continue;
    }
    store(run, index, folder, file, link, response->body);
  }

  run.removals.store_unless_removed([&] { (void)write_script_index(index_file, index); });
  return index;
}

}  // namespace orvi
