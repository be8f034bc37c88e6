/*
 * Reads the script from the host's assets on the first call; a missing asset gives an empty
 * string, kept from then on.
 */
#include "browser/tab_bootstrap.h"

#include "config/asset_table.h"

namespace orvi {
namespace {

std::string host_script(std::string_view path) {
  auto asset = find_host_asset(path);
  return asset ? std::string(asset->bytes()) : std::string();
}

}  // namespace

const std::string& tab_bootstrap_script() {
  static const std::string script = host_script("/tab_bootstrap.js");
  return script;
}

}  // namespace orvi
