#pragma once

// The three index files of a site folder: what styles.css already holds, and
// which scripts and assets are stored under which name. Written whole, two-
// space indented, no line feed at the end; read strictly, where anything that
// breaks the form reads as an empty list.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace orvi {

struct CachedScriptEntry {
  std::optional<std::string> url;  // none for an inline script
  std::string file;                // "inline-<h>.js" or "<h>.js" in scripts/
  bool operator==(const CachedScriptEntry&) const = default;
};

struct CachedAssetEntry {
  std::string url;
  std::string mime;  // lower case, without parameters
  std::string file;  // "<h>.<ext>" in assets/
  bool operator==(const CachedAssetEntry&) const = default;
};

// css_index.json: style sheet URLs and "inline:<h>" labels, in the order
// their blocks stand in styles.css.
using CssIndex = std::vector<std::string>;
using ScriptIndex = std::vector<CachedScriptEntry>;
using AssetIndex = std::vector<CachedAssetEntry>;

// From the file's text. An entry whose `file` is not a name this code gives
// stored files is left out, so that no index entry ever names a path outside
// its folder.
CssIndex parse_css_index(std::string_view text);
ScriptIndex parse_script_index(std::string_view text);
AssetIndex parse_asset_index(std::string_view text);

// From the file; a missing or unreadable one is an empty list.
CssIndex read_css_index(const std::filesystem::path& file);
ScriptIndex read_script_index(const std::filesystem::path& file);
AssetIndex read_asset_index(const std::filesystem::path& file);

std::string css_index_text(const CssIndex& index);
std::string script_index_text(const ScriptIndex& index);
std::string asset_index_text(const AssetIndex& index);

// Replaces the file whole; fails with the system's error text.
Status write_css_index(const std::filesystem::path& file, const CssIndex& index);
Status write_script_index(const std::filesystem::path& file, const ScriptIndex& index);
Status write_asset_index(const std::filesystem::path& file, const AssetIndex& index);

}  // namespace orvi
