#pragma once

// What the browser state says of the cached sites: the list the chrome shows
// and each site's four totals.

#include <filesystem>
#include <string>

#include "browser/browser_state.h"
#include "browser/site_cache/index.h"

namespace orvi {

// The totals of a site's whole cache: the three index lengths, and the bytes
// of styles.css and of every file the index entries name (a missing one
// counts 0).
CachedSiteSummary summarize_site(const std::filesystem::path& site_folder, const CssIndex& css,
                                 const ScriptIndex& scripts, const AssetIndex& assets);

// Lists the site first in cached_css_domains unless it is listed already, and
// sets its summary; answers the state as saved.
BrowserState record_cached_site(App& app, const std::string& key, const CachedSiteSummary& summary);

// Drops every mention of the site from both keys; answers the state as saved.
BrowserState forget_cached_site(App& app, const std::string& key);

}  // namespace orvi
