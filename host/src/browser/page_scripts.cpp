/*
 * Builds the find and mute scripts as text on each call, and reads the two longer ones from the
 * host's assets on first use, keeping them for the process; a missing asset leaves an empty
 * script.
 */
#include "browser/page_scripts.h"

#include "common/js_literal.h"
#include "config/asset_table.h"

namespace orvi {
namespace {

std::string host_script(std::string_view path) {
  auto asset = find_host_asset(path);
  return asset ? std::string(asset->bytes()) : std::string();
}

}  // namespace

std::string find_script(std::string_view query, bool backward) {
  // The flags after the query are case, backwards, wrap, whole word, frames and dialog: a forward
  // search for cat gives window.find("cat", false, false, true, false, true, false);
  return "window.find(" + js_literal(Json(std::string(query))) + ", false, " + (backward ? "true" : "false") +
         ", true, false, true, false);";
}

std::string mute_script(bool muted) {
  return std::string("document.querySelectorAll('audio, video').forEach(el => { el.muted = ") +
         (muted ? "true" : "false") + "; });";
}

const std::string& reader_view_script() {
  static const std::string script = host_script("/reader_view.js");
  return script;
}

const std::string& picture_in_picture_script() {
  static const std::string script = host_script("/picture_in_picture.js");
  return script;
}

}  // namespace orvi
