#pragma once

// What re-applying a site's cache to a page takes from the store: read and
// encoded here, away from the main thread, into finished scripts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "browser/site_cache/file_stamp.h"
#include "browser/site_cache/reapply_scripts.h"
#include "common/json.h"
#include "common/url.h"

namespace orvi {

struct App;

// How much of the store one page load takes.
struct ReapplyBounds {
  std::size_t image_entries = 40;  // the first entries of the asset index
  std::uint64_t image_bytes = 262144;
  std::size_t script_entries = 20;  // the first entries of the script index
  std::uint64_t script_bytes = 524288;
  // The most of a value that one script hands to the page.
  std::size_t piece_bytes = REAPPLY_PIECE_BYTES;
};

// A site's scripts (see cached_site_scripts) with the stamps of every file
// looked at to build them, present or not: while all still stand as
// stamped, the same files would give the same scripts.
struct SitePayload {
  std::vector<std::string> scripts;
  std::vector<FileStamp> files;
};
SitePayload read_site_payload(App& app, const Url& page, const ReapplyBounds& bounds = {});

// The scripts that put the cache of the site of `page` (its host's domain
// key) back into that page, to run in REAPPLY_WORLD in this order: its
// styles, its images that did not load, its scripts where the page's own
// copies did not run, each large value in pieces first. Only what the page's own
// origin served goes (own_content.h). Empty when nothing is cached for the
// site. Blocks on the disk: never on the main thread.
std::vector<std::string> cached_site_scripts(App& app, const Url& page, const ReapplyBounds& bounds = {});

// The [address, code] pairs of the scripts cached for the site `domain_key`
// that its own host served, on any scheme and port, as the scripts above take
// them (within `bounds`); empty when there are none. Blocks on the disk.
Json cached_script_pairs(App& app, const std::string& domain_key, const ReapplyBounds& bounds = {});

}  // namespace orvi
