#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace orvi {

struct App;

// The per-user folder every file of the browser lives in, created (with its
// parents) on each call. Fails with the shell's or the system's error text.
Result<std::filesystem::path> app_data_root(App& app);

// The folder `name` in the data folder, created (with its parents) on each
// call. Fails with the shell's or the system's error text.
Result<std::filesystem::path> app_data_folder(App& app, std::string_view name);

// Creates a folder with its parents; one that exists already, also one
// another thread has just created, is no error.
Status create_folder(const std::filesystem::path& folder);

// "webview_data" in the data folder, created on each call: the web data folder
// all non-private tab web views share.
Result<std::filesystem::path> webview_data_dir(App& app);

// A domain as a safe file-name stem: trimmed, lower-cased, only a-z, 0-9, "-"
// and "." kept. None when nothing is left or the stem holds "..".
std::optional<std::string> sanitize_domain(std::string_view domain);

}  // namespace orvi
