#pragma once

#include <string_view>

#include "common/result.h"

namespace orvi {

// Whether WebKit takes `text` as a User-Agent. The engine refuses anything
// that is not a User-Agent header value (a product, then products and
// parenthesised comments, with no blank at either end; inside comments
// Latin-1 is allowed as well) and then keeps an agent of its own, so the
// text is checked here first. The error says what the user has to change.
Status check_user_agent(std::string_view text);

}  // namespace orvi
