#pragma once

// The site cache on disk: one folder per site below the data folder, its
// files named by content hash, and a second copy of each site's styles in
// css_cache. Caching a site writes it, page loads read it, removal deletes it.
//
//   site_cache/<key>/styles.css           the site's accumulated CSS
//   site_cache/<key>/css_index.json       the sources already in styles.css
//   site_cache/<key>/scripts_index.json   the stored scripts
//   site_cache/<key>/assets_index.json    the stored images, icons and fonts
//   site_cache/<key>/scripts/[inline-]<h>.js
//   site_cache/<key>/assets/<h>.<ext>
//   css_cache/<key>.css                   the same text as styles.css

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace orvi {

struct App;

inline constexpr std::string_view SITE_CACHE_FOLDER = "site_cache";
inline constexpr std::string_view CSS_CACHE_FOLDER = "css_cache";
inline constexpr std::string_view STYLES_FILE = "styles.css";
inline constexpr std::string_view CSS_INDEX_FILE = "css_index.json";
inline constexpr std::string_view SCRIPTS_INDEX_FILE = "scripts_index.json";
inline constexpr std::string_view ASSETS_INDEX_FILE = "assets_index.json";
inline constexpr std::string_view SCRIPTS_FOLDER = "scripts";
inline constexpr std::string_view ASSETS_FOLDER = "assets";

// The 64-bit FNV-1a hash of the bytes as 16 lower-case hexadecimal digits:
// the name of every cached file and the label of every inline style part.
std::string fnv1a_hex(std::string_view text);

// The key that names a site's folder, its css_cache copy and its entries in
// the browser state: the sanitized host name. None where sanitize_domain
// gives none, and for ".", which would name the cache folder itself and mix
// one site's files with all the others'.
std::optional<std::string> site_domain_key(std::string_view host);

// css_cache in the data folder, created (with its parents) on each call.
// Fails with the data folder's error text or the system's.
Result<std::filesystem::path> css_cache_dir(App& app);

// site_cache/<key> in the data folder, which is created, but not the site
// folder itself. Fails with the data folder's error text, or "Invalid
// domain" for a text that is no domain key (only a strict child of
// site_cache is ever answered).
Result<std::filesystem::path> site_folder(App& app, std::string_view key);

// <key>.css in the css_cache folder `css_cache`; none for a text that is no
// domain key.
std::optional<std::filesystem::path> css_cache_copy(const std::filesystem::path& css_cache, std::string_view key);

// Whether a name read from an index has the form this code gives stored
// files: "inline-" (scripts only) or nothing, 16 lower-case hexadecimal
// digits, then ".js" for scripts or one of the asset extensions. Any other
// name is never joined into a path.
bool is_script_file_name(std::string_view name);
bool is_asset_file_name(std::string_view name);

// A file's whole content; none when it is missing or cannot be read.
std::optional<std::string> read_stored_file(const std::filesystem::path& file);

// Whether a stored file is there: a regular file (or a link to one) that is
// not empty. Nothing empty is ever stored, and stored files are not waited on
// to reach the disk: an empty one is what a crash left of it.
bool stored_file_exists(const std::filesystem::path& file);

// The file's size in bytes; 0 when it is missing or cannot be read.
std::uint64_t stored_file_size(const std::filesystem::path& file);

// Writes a fetched file whole: a reader meets the old content or the new
// one, never half of it. Fails with the system's error text.
Status write_stored_file(const std::filesystem::path& file, std::string_view content);

}  // namespace orvi
