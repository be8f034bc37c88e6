/*
 * Finds the browser's folders and creates them on the way, so a path is handed back only after its
 * folder was made or found. The web data folder builds on the named folder and that on the root;
 * the first failure ends the chain with its error text. Turning a domain into a file-name stem
 * stands apart and touches no disk.
 */
#include "browser/data_folders.h"

#include <system_error>

#include "app/app.h"
#include "common/text.h"

namespace orvi {
namespace {

constexpr std::string_view WEBVIEW_DATA_FOLDER = "webview_data";

bool is_stem_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

}  // namespace

Status create_folder(const std::filesystem::path& folder) {
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) return error(failure.message());
  return {};
}

Result<std::filesystem::path> app_data_root(App& app) {
  auto root = app.paths.app_data_dir();
  if (!root) return Error{root.error()};
  if (auto created = create_folder(*root); !created) return Error{created.error()};
  return std::move(root).value();
}

Result<std::filesystem::path> app_data_folder(App& app, std::string_view name) {
  auto root = app_data_root(app);
  if (!root) return root;
  auto folder = *root / name;
  if (auto created = create_folder(folder); !created) return Error{created.error()};
  return folder;
}

Result<std::filesystem::path> webview_data_dir(App& app) { return app_data_folder(app, WEBVIEW_DATA_FOLDER); }

std::optional<std::string> sanitize_domain(std::string_view domain) {
  std::string stem;
  for (char c : unicode_lowercase(trim(domain))) {
    // Other characters are dropped, not replaced, so two domains can share a stem: "a_b.com" and
    // "ab.com" both give "ab.com".
    if (is_stem_char(c)) stem.push_back(c);
  }
  if (stem.empty() || stem.find("..") != std::string::npos) return std::nullopt;
  return stem;
}

}  // namespace orvi
