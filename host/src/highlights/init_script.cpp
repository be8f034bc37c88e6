/*
 * Builds the highlighter's scripts by putting texts into script assets as JSON string literals.
 * The loader's raw text is cached and filled anew on each call because the address is a parameter;
 * the highlighter takes only fixed assets, so its filled text is cached whole.
 */
#include "highlights/init_script.h"

#include <nlohmann/json.hpp>

#include "config/asset_table.h"

namespace orvi {
namespace {

// The literal brings its own quotes: a"b becomes "a\"b", so a placeholder stands unquoted in its
// script.
std::string json_string_literal(std::string_view text) {
  try {
    return nlohmann::json(std::string(text)).dump();
  } catch (const nlohmann::json::exception&) {
    return "\"\"";  // not UTF-8
  }
}

// An asset that is not found gives an empty text, not an error.
std::string asset_text(std::string_view path) {
  auto asset = find_highlighter_asset(path);
  return asset ? std::string(asset->bytes()) : std::string();
}

}  // namespace

std::string fill_placeholders(std::string script,
                              std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  for (const auto& [placeholder, text] : values) {
    const std::string literal = json_string_literal(text);
    // The search goes on behind the inserted literal, so a text that contains its own placeholder
    // cannot loop forever.
    for (auto at = script.find(placeholder); at != std::string::npos;
         at = script.find(placeholder, at + literal.size())) {
      script.replace(at, placeholder.size(), literal);
    }
  }
  return script;
}

std::string highlights_init_script(std::string_view cloud_base_url) {
  static const std::string loader = asset_text("/highlighter_loader.js");
  return fill_placeholders(loader, {{"__ORVI_CLOUD_BASE_URL__", cloud_base_url}});
}

const std::string& highlighter_script() {
  static const std::string with_style_sheet =
      fill_placeholders(asset_text("/highlighter.js"), {{"__ORVI_HIGHLIGHT_CSS__", asset_text("/highlight.css")}});
  return with_style_sheet;
}

}  // namespace orvi
