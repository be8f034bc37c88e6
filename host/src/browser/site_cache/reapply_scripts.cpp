#include "browser/site_cache/reapply_scripts.h"

#include "common/js_literal.h"
#include "config/asset_table.h"

namespace orvi {
namespace {

std::string host_script(std::string_view path) {
  auto asset = find_host_asset(path);
  return asset ? std::string(asset->bytes()) : std::string();
}

// The template with its one placeholder replaced by the value's literal.
std::string with_value(const std::string& script, std::string_view placeholder, const Json& value) {
  const auto at = script.find(placeholder);
  if (at == std::string::npos) return script;
  const std::string literal = js_literal(value);
  std::string filled;
  filled.reserve(script.size() - placeholder.size() + literal.size());
  filled.append(script, 0, at).append(literal).append(script, at + placeholder.size());
  return filled;
}

}  // namespace

std::string cached_css_inject_script(std::string_view css) {
  return "(() => { let s = document.getElementById('orvi-cached-css'); if (!s) { s = "
         "document.createElement('style'); s.id = 'orvi-cached-css'; (document.head || "
         "document.documentElement).appendChild(s); } s.textContent = " +
         js_literal(Json(std::string(css))) + "; })();";
}

std::string cached_images_restore_script(const Json& cache) {
  static const std::string script = host_script("/cached_images_restore.js");
  return with_value(script, "__ORVI_CACHED_IMAGES__", cache);
}

std::string cached_scripts_restore_script(const Json& cached) {
  static const std::string script = host_script("/cached_scripts_restore.js");
  return with_value(script, "__ORVI_CACHED_SCRIPTS__", cached);
}

}  // namespace orvi
