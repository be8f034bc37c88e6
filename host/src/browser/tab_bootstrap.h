#pragma once

#include <string>

namespace orvi {

// TAB_BOOTSTRAP_SCRIPT: the first initialization script of every tab web view
// (host/assets/tab_bootstrap.js). Read once; the same text afterwards.
const std::string& tab_bootstrap_script();

}  // namespace orvi
