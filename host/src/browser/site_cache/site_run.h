#pragma once

// The three storing steps of one caching run, in the order they run: the
// style sheets (which may add asset URLs), the scripts, the assets. Each reads
// its index, fetches what is not stored yet, and writes the index back.

#include <filesystem>
#include <string>

#include "browser/site_cache/index.h"
#include "browser/site_cache/site_fetch.h"
#include "browser/site_cache/site_sources.h"
#include "common/result.h"
#include "common/url.h"

namespace orvi {

struct App;

struct SiteRun {
  App& app;
  std::string key;
  Url page;
  std::filesystem::path folder;  // site_cache/<key>, created
  const SiteFetcher& fetcher;
  SiteSources& sources;
};

// Appends new inline parts and sheets to styles.css, adding the url(...)
// references they hold to the asset list. Fails with "Failed to write CSS
// cache: {}" or the css_cache folder's error text.
Result<CssIndex> store_styles(SiteRun& run);

ScriptIndex store_scripts(SiteRun& run);

AssetIndex store_assets(SiteRun& run);

}  // namespace orvi
