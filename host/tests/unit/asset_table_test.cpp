/*
 * Checks the lookup of the chrome's files by request path, and the content type worked out from a
 * path. One test walks the source folder on disk and compares what it finds with the table byte by
 * byte, so a file missing from the table fails; the other pins the form of the keys.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "config/asset_table.h"
#include "support/files.h"

namespace orvi {
namespace {

using test::read_file;

namespace fs = std::filesystem;

TEST(AssetTable, EveryChromeFileRoundTripsByteForByte) {
  const fs::path root = fs::path(ORVI_SOURCE_DIR) / "src";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto relative = fs::relative(entry.path(), root).generic_string();
    // Both prefixes are matched against the path from the root, so a dot file inside a subfolder
    // must still be in the table.
    if (!entry.is_regular_file() || relative.starts_with("node_modules") || relative.starts_with('.')) continue;
    auto asset = find_chrome_asset("/" + relative);
    ASSERT_TRUE(asset.has_value()) << relative;
    EXPECT_EQ(asset->bytes(), read_file(entry.path())) << relative;
    ++files;
  }
  // Guards against a pass in which the loop compared nothing.
  EXPECT_GT(files, 0);
}

TEST(AssetTable, KeysAndContentTypes) {
  auto index = find_chrome_asset("/index.html");
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->content_type(), "text/html");
  auto root = find_chrome_asset("/");
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->bytes(), index->bytes());
  EXPECT_FALSE(find_chrome_asset("/missing.js").has_value());
  EXPECT_FALSE(find_chrome_asset("index.html").has_value());
  EXPECT_FALSE(find_chrome_asset("/../index.html").has_value());

  // The last entry shows that a dot in a folder name does not start an extension.
  const std::vector<std::pair<std::string, std::string>> types = {
      {"/main.js", "text/javascript"},
      {"/styles.css", "text/css"},
      {"/assets/icon.png", "image/png"},
      {"/a/b.svg", "image/svg+xml"},
      {"/font.woff2", "font/woff2"},
      {"/noext", "application/octet-stream"},
      {"/dir.v2/file", "application/octet-stream"},
  };
  for (const auto& [path, type] : types) EXPECT_EQ(content_type_for(path), type) << path;
}

}  // namespace
}  // namespace orvi
