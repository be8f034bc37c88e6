/*
 * Fetches the images, icons and fonts a page names that are not on disk yet, writes each to its
 * own file and lists it in the site's index. Both entry points judge what is missing from that
 * index and the asset folder: one only reports it, the other queues those addresses and then takes
 * the responses one by one.
 */
#include <algorithm>

#include "browser/site_cache/asset_types.h"
#include "browser/site_cache/site_run.h"
#include "browser/site_cache/store.h"

namespace orvi {
namespace {

const CachedAssetEntry* entry_of(const AssetIndex& index, const std::string& url) {
  const auto it = std::find_if(index.begin(), index.end(), [&](const CachedAssetEntry& e) { return e.url == url; });
  return it == index.end() ? nullptr : &*it;
}

// An index entry alone is not enough: one whose file is gone or empty counts as not stored, so the
// asset is fetched again.
bool stored(const AssetIndex& index, const std::filesystem::path& folder, const std::string& url) {
  const auto* entry = entry_of(index, url);
  return entry != nullptr && stored_file_exists(folder / entry->file);
}

std::vector<std::string> not_stored(const SiteRun& run, const AssetIndex& index, const std::filesystem::path& folder) {
  return first_not_stored(run.sources.asset_urls, ASSETS_PER_RUN,
                          [&](const std::string& url) { return stored(index, folder, url); });
}

}  // namespace

std::vector<std::string> assets_to_fetch(const SiteRun& run) {
  return not_stored(run, read_asset_index(run.folder / ASSETS_INDEX_FILE), run.folder / ASSETS_FOLDER);
}

AssetIndex store_assets(SiteRun& run) {
  const auto folder = run.folder / ASSETS_FOLDER;
  const auto index_file = run.folder / ASSETS_INDEX_FILE;
  AssetIndex index = read_asset_index(index_file);
  run.fetches.queue(not_stored(run, index, folder), STORED_BODY_LIMIT);

  const auto count = std::min(run.sources.asset_urls.size(), ASSETS_PER_RUN);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& url = run.sources.asset_urls[i];
    if (stored(index, folder, url)) continue;
    auto response = run.fetches.get(url, STORED_BODY_LIMIT);
    if (!response || !storable_response(*response, url) || response->body.empty()) continue;
    const std::string mime = response_mime(*response);
    if (!is_asset_mime(mime)) continue;
    const AssetType type = asset_type(url, mime);
    // The hash is of the address, not of the bytes, so a repeated fetch with the same extension
    // replaces the same file.
    const std::string file = fnv1a_hex(url) + "." + type.extension;
    if (!write_run_file(run, folder / file, response->body)) continue;
    if (!entry_of(index, url)) index.push_back({url, type.mime, file});
  }

  // A failed index write is let pass: assets it would have added are fetched again by a later run.
  run.removals.store_unless_removed([&] { (void)write_asset_index(index_file, index); });
  return index;
}

}  // namespace orvi
