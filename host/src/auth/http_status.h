#pragma once

#include <string>

namespace orvi {

// A status as messages write it: the number, a blank and its standard
// reason phrase ("404 Not Found"), or "<unknown status code>" for a number
// without one ("599 <unknown status code>").
std::string status_text(long status);

}  // namespace orvi
