/*
 * Builds the script texts by writing a value into a template in place of its placeholder. A value
 * whose literal fits the piece size gives one script. A larger one is dumped as JSON text and cut
 * up: the first script starts an array in the global scope, the following ones push to it, and the
 * last joins and parses the whole. The scripts therefore have to run in order and in the same
 * world.
 */
#include "browser/site_cache/reapply_scripts.h"

#include "common/js_literal.h"
#include "config/asset_table.h"

namespace orvi {
namespace {

constexpr std::string_view CSS_PLACEHOLDER = "__ORVI_CACHED_CSS__";
constexpr std::string_view IMAGES_PLACEHOLDER = "__ORVI_CACHED_IMAGES__";
constexpr std::string_view SCRIPTS_PLACEHOLDER = "__ORVI_CACHED_SCRIPTS__";

// Where the pieces of a value wait in the browser's world, and the
// expression that takes them out as the value.
constexpr std::string_view PIECES = "globalThis.__orviCachedPieces";
// splice(0) empties the array as it returns the pieces, so they do not stay in memory. Only the
// joined text is parsed; a single piece need not be valid JSON.
const std::string JOINED_PIECES = "JSON.parse(" + std::string(PIECES) + ".splice(0).join(''))";

const std::string CSS_INJECT_TEMPLATE =
    "(() => { let s = document.getElementById('orvi-cached-css'); if (!s) { s = document.createElement('style'); "
    "s.id = 'orvi-cached-css'; (document.head || document.documentElement).appendChild(s); } s.textContent = " +
    std::string(CSS_PLACEHOLDER) + "; })();";

// An asset that is not found gives an empty script.
std::string host_script(std::string_view path) {
  auto asset = find_host_asset(path);
  return asset ? std::string(asset->bytes()) : std::string();
}

// The template with its one placeholder replaced by `expression`.
std::string with_expression(const std::string& script, std::string_view placeholder, std::string_view expression) {
  // Only the first occurrence is replaced and the inserted text is not searched, so cached content
  // that holds the placeholder's name stays intact.
  const auto at = script.find(placeholder);
  if (at == std::string::npos) return script;
  std::string filled;
  filled.reserve(script.size() - placeholder.size() + expression.size());
  filled.append(script, 0, at).append(expression).append(script, at + placeholder.size());
  return filled;
}

// The length of the longest start of `text` of at most `limit` bytes that
// does not end inside a UTF-8 sequence.
std::size_t cut_before(std::string_view text, std::size_t limit) {
  if (limit >= text.size()) return text.size();
  // text[cut] is the first byte left out; while it is a continuation byte the cut would split a
  // character. For "aéb" (4 bytes) and limit 2, text[2] is the second byte of "é", so the cut
  // moves back to 1.
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // When not even the first character fits, the limit itself is used, so that the loop in
  // scripts_with still moves forward.
  return cut > 0 ? cut : limit;
}

std::vector<std::string> scripts_with(const std::string& script, std::string_view placeholder, const Json& value,
                                      std::size_t piece_bytes) {
  const std::string literal = js_literal(value);
  if (literal.size() <= piece_bytes) return {with_expression(script, placeholder, literal)};
  // Invalid UTF-8 is replaced instead of throwing, and non-ASCII characters stay unescaped, which
  // is why the cuts must respect them.
  const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::vector<std::string> scripts;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t cut = cut_before(rest, piece_bytes);
    const std::string piece = js_literal(Json(std::string(rest.substr(0, cut))));
    // The first piece assigns a new array, so pieces left by a handover that stopped midway are
    // not joined to this value. A text of 40 ASCII bytes with pieces of 16 gives pieces of 16, 16
    // and 8, then the reading script.
    scripts.push_back(scripts.empty() ? std::string(PIECES) + " = [" + piece + "];"
                                      : std::string(PIECES) + ".push(" + piece + ");");
    rest.remove_prefix(cut);
  }
  scripts.push_back(with_expression(script, placeholder, JOINED_PIECES));
  return scripts;
}

}  // namespace

std::string cached_css_inject_script(std::string_view css) {
  return with_expression(CSS_INJECT_TEMPLATE, CSS_PLACEHOLDER, js_literal(Json(std::string(css))));
}

std::vector<std::string> cached_css_inject_scripts(std::string_view css, std::size_t piece_bytes) {
  return scripts_with(CSS_INJECT_TEMPLATE, CSS_PLACEHOLDER, Json(std::string(css)), piece_bytes);
}

std::vector<std::string> cached_images_restore_scripts(const Json& cache, std::size_t piece_bytes) {
  // Looked up on the first call and reused by later ones.
  static const std::string script = host_script("/cached_images_restore.js");
  return scripts_with(script, IMAGES_PLACEHOLDER, cache, piece_bytes);
}

std::string cached_scripts_watch_script(const Json& cached) {
  static const std::string script = host_script("/cached_scripts_watch.js");
  return with_expression(script, SCRIPTS_PLACEHOLDER, js_literal(cached));
}

std::vector<std::string> cached_scripts_restore_scripts(const Json& cached, std::size_t piece_bytes) {
  static const std::string script = host_script("/cached_scripts_restore.js");
  return scripts_with(script, SCRIPTS_PLACEHOLDER, cached, piece_bytes);
}

}  // namespace orvi
