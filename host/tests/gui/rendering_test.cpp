#include <gtest/gtest.h>

#include "fixtures/page_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "shell/gtk/gl_probe.h"
#include "widget_pixels.h"

namespace orvi {
namespace {

using shell::Rect;
using test::Colour;
using test::GuiApp;
using test::PageServer;
using test::WidgetPixels;

const Rect CONTENT{0, 84, 1100, 636};

// Text, a turned box, an image and a box that keeps moving, each in a colour of
// its own on white.
constexpr const char* DRAWN_PAGE = R"(<!doctype html><title>drawn</title><style>
  body { margin: 0; background: #ffffff; }
  #text { position: absolute; left: 20px; top: 10px; font: bold 72px sans-serif; color: #c00000; }
  #turned { position: absolute; left: 20px; top: 150px; width: 100px; height: 100px; background: #00a000;
            transform: translateX(300px) rotate(45deg); }
  #image { position: absolute; left: 20px; top: 300px; width: 80px; height: 80px; }
  #moving { position: absolute; left: 0; top: 420px; width: 40px; height: 40px; background: #0000c0;
            animation: slide 0.8s linear infinite alternate; }
  @keyframes slide { from { transform: translateX(0); } to { transform: translateX(600px); } }
</style>
<div id="text">MWMW</div><div id="turned"></div>
<img id="image" src="data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='80' height='80'%3E%3Crect width='80' height='80' fill='%23e0a000'/%3E%3C/svg%3E">
<div id="moving"></div>)";

const Colour TEXT{192, 0, 0};
const Colour TURNED{0, 160, 0};
const Colour IMAGE{224, 160, 0};
const Colour WHITE{255, 255, 255};

// The page's parts that stand still are all drawn.
bool shows_still_parts(const WidgetPixels& pixels) {
  return pixels.shows(TEXT, 20, 10, 400, 100) && pixels.shows(TURNED, 320, 150, 100, 100) &&
         pixels.shows(IMAGE, 20, 300, 80, 80);
}

WebKitHardwareAccelerationPolicy policy_of(GuiApp& gui, std::string_view label) {
  return webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(gui.shell().web_view(label)));
}

class Rendering : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gui.open_chrome()); }

  void open_tab(const std::string& label, const std::string& path) {
    shell::TabViewOptions tab;
    tab.label = label;
    tab.url = server.url(path);
    tab.bounds = CONTENT;
    tab.is_private = true;
    ASSERT_TRUE(gui.shell().add_tab_view("main", std::move(tab)).ok());
    ASSERT_TRUE(gui.wait_for_page(label, "document.getElementById('image')?.complete"));
  }

  // What the tab view shows once `drawn` holds for it, or the last look.
  std::optional<WidgetPixels> look_at(const std::string& label, const std::function<bool(const WidgetPixels&)>& drawn) {
    std::optional<WidgetPixels> seen;
    gui.run_until([&] {
      seen = WidgetPixels::of(GTK_WIDGET(gui.shell().web_view(label)));
      return seen && drawn(*seen);
    });
    return seen;
  }

  // A server no other test connects to: one left without clients resets, and
  // a connection made meanwhile, such as the look at its GL, is dropped.
  const bool own_display_ = (test::use_own_display(), true);
  GuiApp gui;
  PageServer server{{{"/drawn", DRAWN_PAGE}}};
};

TEST_F(Rendering, OnSoftwareGlTheWindowsDrawWithCairoAndNoPageIsComposited) {
  // The display of the tests is a virtual one, drawn by the processor.
  auto renderer = shell::gtk::read_display_gl_renderer();
  ASSERT_TRUE(renderer.ok()) << renderer.error();
  EXPECT_TRUE(shell::is_software_gl_renderer(*renderer)) << *renderer;
  EXPECT_FALSE(test::start_gtk().accelerated_tabs);

  open_tab("browser-tab-tab-1", "/drawn");
  EXPECT_EQ(policy_of(gui, "ui"), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  EXPECT_EQ(policy_of(gui, "browser-tab-tab-1"), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  GskRenderer* window_renderer = gtk_native_get_renderer(gtk_widget_get_native(GTK_WIDGET(gui.shell().web_view("ui"))));
  ASSERT_NE(window_renderer, nullptr);
  EXPECT_STREQ(G_OBJECT_TYPE_NAME(window_renderer), "GskCairoRenderer");
}

TEST_F(Rendering, AComposedPageIsDrawnWithItsTextTransformsImagesAndAnimations) {
  open_tab("browser-tab-tab-1", "/drawn");
  auto first = look_at("browser-tab-tab-1", shows_still_parts);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->width(), 1100);
  EXPECT_TRUE(first->shows(TEXT, 20, 10, 400, 100)) << "no text";
  // The box is drawn where its transform moved it, not where it stood.
  EXPECT_TRUE(first->at(370, 200).near(TURNED)) << "turned box";
  EXPECT_TRUE(first->at(70, 200).near(WHITE)) << "untransformed place";
  EXPECT_TRUE(first->at(60, 340).near(IMAGE)) << "image";

  // The moving box is drawn again and again.
  const auto later = look_at("browser-tab-tab-1", [&](const WidgetPixels& pixels) {
    return shows_still_parts(pixels) && pixels.rows_differ(*first, 420, 40);
  });
  ASSERT_TRUE(later);
  // A look at the widget between two of GTK's frames may find it empty: only
  // what it shows with the whole page drawn counts.
  EXPECT_TRUE(shows_still_parts(*later));
  EXPECT_TRUE(later->rows_differ(*first, 420, 40)) << "the animation stands still";
}

}  // namespace
}  // namespace orvi
