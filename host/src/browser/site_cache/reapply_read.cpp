#include "browser/site_cache/reapply_read.h"

#include <glib.h>

#include <iterator>
#include <optional>

#include "browser/site_cache/index.h"
#include "browser/site_cache/own_content.h"
#include "browser/site_cache/reapply_scripts.h"
#include "browser/site_cache/store.h"
#include "common/c_ptr.h"
#include "common/json.h"
#include "common/text.h"

namespace orvi {
namespace {

// Reads stored files, stamping each before it is read: a file replaced
// between the two then shows as changed to the next look, never the other way
// round.
class StampedReads {
 public:
  // The file's bytes when it holds at most `max_bytes`; a larger file is not
  // read at all, and an empty one (what a crash leaves of a stored file) is
  // none.
  std::optional<std::string> within(const std::filesystem::path& file, std::uint64_t max_bytes) {
    const FileStamp& stamp = stamp_before_reading(file);
    if (!stamp.exists || static_cast<std::uint64_t>(stamp.size) > max_bytes) return std::nullopt;
    auto bytes = read_stored_file(file);
    if (!bytes || bytes->empty() || bytes->size() > max_bytes) return std::nullopt;
    return bytes;
  }

  std::optional<std::string> text(const std::filesystem::path& file) {
    stamp_before_reading(file);
    auto text = read_stored_file(file);
    if (!text || !g_utf8_validate(text->data(), static_cast<gssize>(text->size()), nullptr)) return std::nullopt;
    return text;
  }

  AssetIndex asset_index(const std::filesystem::path& file) {
    stamp_before_reading(file);
    return read_asset_index(file);
  }

  CssIndex css_index(const std::filesystem::path& file) {
    stamp_before_reading(file);
    return read_css_index(file);
  }

  ScriptIndex script_index(const std::filesystem::path& file) {
    stamp_before_reading(file);
    return read_script_index(file);
  }

  std::vector<FileStamp> take_stamps() { return std::move(stamps_); }

 private:
  const FileStamp& stamp_before_reading(const std::filesystem::path& file) {
    stamps_.push_back(stamp_of(file));
    return stamps_.back();
  }

  std::vector<FileStamp> stamps_;
};

// styles.css of the site folder, else the site's copy in css_cache.
std::optional<std::string> cached_css(App& app, StampedReads& reads, const std::optional<std::filesystem::path>& folder,
                                      const std::string& domain_key) {
  if (folder) {
    if (auto css = reads.text(*folder / STYLES_FILE)) return css;
  }
  auto css_cache = css_cache_dir(app);
  if (!css_cache) return std::nullopt;
  auto copy = css_cache_copy(*css_cache, domain_key);
  if (!copy) return std::nullopt;
  return reads.text(*copy);
}

// The part of the cached CSS a page of `origin` may be given.
std::string own_cached_css(App& app, StampedReads& reads, const std::optional<std::filesystem::path>& folder,
                           const std::string& domain_key, const std::string& origin) {
  auto css = cached_css(app, reads, folder, domain_key);
  if (!css || trim(*css).empty()) return {};
  const CssIndex index = folder ? reads.css_index(*folder / CSS_INDEX_FILE) : CssIndex{};
  return own_styles(*css, index, origin);
}

std::string data_address(const std::string& mime, const std::string& bytes) {
  const GCharPtr encoded(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
  return "data:" + mime + ";base64," + encoded.get();
}

// From image address to data address; a later entry for one address wins.
Json cached_images(StampedReads& reads, const std::filesystem::path& folder, const std::string& origin,
                   const ReapplyBounds& bounds) {
  Json images = Json::object();
  const AssetIndex index = reads.asset_index(folder / ASSETS_INDEX_FILE);
  const std::size_t taken = std::min(index.size(), bounds.image_entries);
  for (std::size_t i = 0; i < taken; ++i) {
    const CachedAssetEntry& entry = index[i];
    if (!entry.mime.starts_with("image/") || !has_origin(entry.url, origin)) continue;
    auto bytes = reads.within(folder / ASSETS_FOLDER / entry.file, bounds.image_bytes);
    if (!bytes) continue;
    images[entry.url] = data_address(entry.mime, *bytes);
  }
  return images;
}

// [address, code] pairs of the scripts that came from an address of
// `origin`, or of any origin without one.
Json cached_scripts(StampedReads& reads, const std::filesystem::path& folder, const std::optional<std::string>& origin,
                    const ReapplyBounds& bounds) {
  Json pairs = Json::array();
  const ScriptIndex index = reads.script_index(folder / SCRIPTS_INDEX_FILE);
  const std::size_t taken = std::min(index.size(), bounds.script_entries);
  for (std::size_t i = 0; i < taken; ++i) {
    const CachedScriptEntry& entry = index[i];
    if (!entry.url) continue;  // inline scripts are the page's own and run with it
    if (origin && !has_origin(*entry.url, *origin)) continue;
    auto code = reads.within(folder / SCRIPTS_FOLDER / entry.file, bounds.script_bytes);
    if (!code || !g_utf8_validate(code->data(), static_cast<gssize>(code->size()), nullptr)) continue;
    if (trim(*code).empty()) continue;
    pairs.push_back(Json::array({*entry.url, std::move(*code)}));
  }
  return pairs;
}

}  // namespace

SitePayload read_site_payload(App& app, const Url& page, const ReapplyBounds& bounds) {
  SitePayload payload;
  const auto key = page.host ? site_domain_key(*page.host) : std::nullopt;
  const auto origin = url_origin(page);
  if (!key || !origin) return payload;
  const std::string& domain_key = *key;
  StampedReads reads;
  const auto add = [&payload](std::vector<std::string> more) {
    payload.scripts.insert(payload.scripts.end(), std::make_move_iterator(more.begin()),
                           std::make_move_iterator(more.end()));
  };
  std::optional<std::filesystem::path> folder;
  if (auto found = site_folder(app, domain_key)) folder = std::move(*found);

  if (auto css = own_cached_css(app, reads, folder, domain_key, *origin); !css.empty()) {
    add(cached_css_inject_scripts(css, bounds.piece_bytes));
  }
  if (folder) {
    if (Json images = cached_images(reads, *folder, *origin, bounds); !images.empty()) {
      add(cached_images_restore_scripts(images, bounds.piece_bytes));
    }
    if (Json pairs = cached_scripts(reads, *folder, *origin, bounds); !pairs.empty()) {
      add(cached_scripts_restore_scripts(pairs, bounds.piece_bytes));
    }
  }
  payload.files = reads.take_stamps();
  return payload;
}

std::vector<std::string> cached_site_scripts(App& app, const Url& page, const ReapplyBounds& bounds) {
  return read_site_payload(app, page, bounds).scripts;
}

Json cached_script_pairs(App& app, const std::string& domain_key, const ReapplyBounds& bounds) {
  auto folder = site_folder(app, domain_key);
  if (!folder) return Json::array();
  StampedReads reads;
  Json pairs = cached_scripts(reads, *folder, std::nullopt, bounds);
  // Another host's scripts are never given to a page of this one.
  Json own = Json::array();
  for (auto& pair : pairs) {
    const auto address = parse_url(pair[0].get<std::string>());
    if (address && address->host && site_domain_key(*address->host) == domain_key) own.push_back(std::move(pair));
  }
  return own;
}

}  // namespace orvi
