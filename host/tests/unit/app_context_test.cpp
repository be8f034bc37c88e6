/*
 * Tests the values compiled into the application: its names and version, the permissions granted
 * to its window, and its icon. The two parsers behind such values are then tried alone, on good
 * and bad input: semantic versions and the glob patterns that name windows.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include "common/c_ptr.h"
#include "config/app_context.h"

namespace orvi {
namespace {

TEST(AppContext, AssemblesTheCompiledInValues) {
  auto context = assemble_context();
  ASSERT_TRUE(context.ok()) << context.error();
  EXPECT_EQ(context->config.product_name, "Orvi Browser");
  EXPECT_EQ(context->config.version, "0.1.0");
  EXPECT_EQ(context->config.bundle_icons.size(), 5u);
  EXPECT_EQ(context->package.name, "Orvi Browser");
  EXPECT_EQ(context->package.package_name, "orvi-browser");
  EXPECT_EQ(context->package.authors, std::vector<std::string>{"you"});
  EXPECT_EQ(context->package.version, (SemanticVersion{0, 1, 0, "", ""}));

  // Events 4, the notification service 17, the opener 2.
  const auto& grants = context->permissions.grants();
  EXPECT_EQ(grants.size(), 23u);
  for (const char* name : {"plugin:event|listen", "plugin:event|emit_to", "plugin:notification|notify",
                           "plugin:opener|open_url", "plugin:opener|reveal_item_in_dir"}) {
    ASSERT_TRUE(grants.contains(name)) << name;
    const auto& grant = grants.find(name)->second;
    ASSERT_EQ(grant.windows.size(), 1u);
    EXPECT_EQ(grant.windows[0].pattern(), "main");
    // The grants name a window and no web view, so the webviews list must be empty.
    EXPECT_TRUE(grant.webviews.empty());
  }

  EXPECT_EQ(context->window_icon.width, 32u);
  EXPECT_EQ(context->window_icon.height, 32u);
  EXPECT_EQ(context->window_icon.asset_path, "/icons/32x32/apps/app.orvi.browser.png");
  // A PNG file begins with a byte that is not text, so its three letters stand at positions 1 to
  // 3.
  EXPECT_EQ(context->window_icon.png.substr(1, 3), "PNG");
  // The toolkit finds the same file by name below the theme folder.
  const std::string themed = std::string(WINDOW_ICON_THEME_RESOURCE_PATH) + "/32x32/apps/" + WINDOW_ICON_NAME + ".png";
  // The lookup answers a reference the caller must release, which CPtr does, or null when no such
  // resource exists.
  const CPtr<GBytes, g_bytes_unref> bytes(
      g_resources_lookup_data(themed.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
  ASSERT_NE(bytes, nullptr) << themed;
  EXPECT_EQ(g_bytes_get_size(bytes.get()), context->window_icon.png.size());
}

TEST(AppContext, VersionsParseStrictly) {
  auto full = parse_semantic_version("12.0.3-beta.1+build.7");
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(*full, (SemanticVersion{12, 0, 3, "beta.1", "build.7"}));
  // Among these are a leading zero ("01"), an empty identifier between two dots, a letter outside
  // ASCII, and a major number of twenty digits, too large for 64 bits.
  for (const char* bad : {"", "0.1", "0.1.0.0", "01.1.0", "0.1.x", "0.1.0-", "0.1.0+", "0.1.0-a..b", "v0.1.0", " 0.1.0",
                          "0.1.0-é", "99999999999999999999.0.0"}) {
    auto r = parse_semantic_version(bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_EQ(r.error(), std::string("version `") + bad + "` is not a semantic version");
  }
}

// The second argument to compile lists the characters a label may hold. A pattern must match the
// whole name in the same letter case, so "main" refuses "main2" and "xmain".
TEST(AppContext, WindowPatternsAreGlobs) {
  auto main = Glob::compile("main", "abcdefghijklmnopqrstuvwxyz");
  ASSERT_TRUE(main.ok());
  EXPECT_TRUE(main->matches("main"));
  for (const char* other : {"Main", "main2", "mai", "", "xmain"}) EXPECT_FALSE(main->matches(other)) << other;

  auto star = Glob::compile("tab-*", "abcdefghijklmnopqrstuvwxyz-0123456789");
  ASSERT_TRUE(star.ok());
  // The star may stand for nothing at all, but the hyphen before it is required.
  EXPECT_TRUE(star->matches("tab-"));
  EXPECT_TRUE(star->matches("tab-12"));
  EXPECT_FALSE(star->matches("tab"));
  // The length 7 keeps the zero byte and the x in the view; as a plain C string it would end at
  // "tab-1" and match.
  EXPECT_FALSE(star->matches(std::string_view("tab-1\0x", 7)));

  EXPECT_FALSE(Glob::compile("").ok());
  // A character outside the alphabet fails at compile time, instead of giving a pattern that could
  // never match.
  auto spaced = Glob::compile("ma in", "abcdefghijklmnopqrstuvwxyz");
  ASSERT_FALSE(spaced.ok());
  EXPECT_EQ(spaced.error(), "glob pattern `ma in` holds the character ` `, which no label can contain");
}

}  // namespace
}  // namespace orvi
