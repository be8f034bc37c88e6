#pragma once

// Reading a web view's cookies from a worker thread: the web views live on
// the main thread, so the read is posted there and the worker waits for it.

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/shell.h"

namespace orvi {

struct App;

// Worker threads only. The cookies that the data store of the web view
// `label` holds for `url`; fails when there is no such web view, the store
// fails, or the main thread does not answer within ten seconds.
Result<std::vector<shell::Cookie>> cookies_from_main(App& app, std::string_view label, std::string_view url);

// Worker threads only. The tab web views whose cookies tell everything the
// tabs hold: `first`, then the others in the shell's order, leaving out each
// whose cookie store an earlier one shares (every ordinary tab shares one).
// None when the main thread does not answer in time.
std::vector<std::string> tab_labels_one_a_cookie_store_from_main(App& app, std::string_view first);

}  // namespace orvi
