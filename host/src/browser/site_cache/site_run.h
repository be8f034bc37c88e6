#pragma once

// The three storing steps of one caching run, in the order they run: the
// style sheets (which may add asset URLs), the scripts, the assets. Each reads
// its index, fetches what is not stored yet, and writes the index back.
// What each step will request can be told before it runs, so that the
// requests go out ahead while the steps still take the responses in order.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "browser/site_cache/fetch_ahead.h"
#include "browser/site_cache/index.h"
#include "browser/site_cache/site_removals.h"
#include "browser/site_cache/site_sources.h"
#include "browser/site_cache/store.h"
#include "common/result.h"
#include "common/url.h"

namespace orvi {

struct App;

struct SiteRun {
  App& app;
  std::string key;
  Url page;
  std::filesystem::path folder;  // site_cache/<key>, created
  FetchAhead& fetches;
  SiteSources& sources;
  // Every file goes through it: once the user removes the site, the run
  // writes nothing more.
  const SiteRemovalWatch& removals;
};

// Writes one file of the run, unless the user has removed the site since it
// began; whether it was written.
inline bool write_run_file(const SiteRun& run, const std::filesystem::path& file, std::string_view content) {
  bool written = false;
  run.removals.store_unless_removed([&] { written = write_stored_file(file, content).ok(); });
  return written;
}

// The first `most` entries of `list` for which `stored` is false, in order:
// what a step will request.
template <class Stored>
std::vector<std::string> first_not_stored(const std::vector<std::string>& list, std::size_t most, Stored stored) {
  std::vector<std::string> wanted;
  for (std::size_t i = 0; i < list.size() && i < most; ++i) {
    if (!stored(list[i])) wanted.push_back(list[i]);
  }
  return wanted;
}

// Appends new inline parts and sheets to styles.css, adding the url(...)
// references they hold to the asset list. Fails with "Failed to write CSS
// cache: {}" or the css_cache folder's error text.
Result<CssIndex> store_styles(SiteRun& run);
// The sheet links store_styles will request: the first ones not indexed.
std::vector<std::string> sheets_to_fetch(const SiteRun& run);

ScriptIndex store_scripts(SiteRun& run);
// The script links store_scripts will request: the first ones not stored.
std::vector<std::string> scripts_to_fetch(const SiteRun& run);

// Also sends ahead the asset URLs the style sheets added.
AssetIndex store_assets(SiteRun& run);
// The asset URLs store_assets will request, as the list stands now: the
// first ones not stored.
std::vector<std::string> assets_to_fetch(const SiteRun& run);

}  // namespace orvi
