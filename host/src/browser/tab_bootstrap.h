#pragma once

#include <string>
#include <string_view>

namespace orvi {

// TAB_BOOTSTRAP_SCRIPT: the first initialization script of every tab web view
// (host/assets/tab_bootstrap.js), run in the page's own world. Read once; the
// same text afterwards.
const std::string& tab_bootstrap_script();

}  // namespace orvi
