#include "browser/tab_bootstrap.h"

#include "config/asset_table.h"

namespace orvi {

const std::string& tab_bootstrap_script() {
  static const std::string script = [] {
    auto asset = find_host_asset("/tab_bootstrap.js");
    return asset ? std::string(asset->bytes()) : std::string();
  }();
  return script;
}

}  // namespace orvi
