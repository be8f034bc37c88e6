/*
 * Checks how the name of the GL renderer leads to a rendering choice. The first table sorts names
 * into software renderers and graphics cards; the second combines such a name, or the failure to
 * read one, with the renderer set in the environment and compares the resulting choice.
 */
#include <gtest/gtest.h>

#include "shell/rendering_choice.h"

namespace orvi::shell {
namespace {

// The telling words are found in either case and anywhere in the name, so llvmpipe counts inside a
// zink name too. "LLVM" alone must not count, since the Radeon and SVGA3D names contain it.
TEST(RenderingChoice, TellsSoftwareGlRenderersFromGraphicsCards) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
      {"zink (lavapipe)", true},
      {"Google SwiftShader", true},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"LLVMPIPE", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"virgl (Intel(R) UHD Graphics 620)", false},
      {"SVGA3D; build: RELEASE; LLVM;", false},
      {"Apple M1 (0x0000C0DE)", false},
      {"", false},
  };
  for (const auto& [renderer, software] : cases) EXPECT_EQ(is_software_gl_renderer(renderer), software) << renderer;
}

TEST(RenderingChoice, LightensOnlySoftwareGlAndLeavesTheUsersRendererAlone) {
  const RenderingChoice defaults{};
  // Both light choices hold the same false flag. They differ in the renderer: `light` names cairo,
  // while `light_tabs` names none, because the environment already does.
  const RenderingChoice light{"cairo", false};
  const RenderingChoice light_tabs{std::nullopt, false};
  struct Case {
    // An error stands for a display whose renderer name could not be read.
    Result<std::string> gl_renderer;
    std::string in_environment;
    RenderingChoice expected;
  };
  const std::vector<Case> cases = {
      {std::string("llvmpipe (LLVM 15.0.6, 256 bits)"), "", light},
      {std::string("llvmpipe (LLVM 15.0.6, 256 bits)"), "gl", light_tabs},
      {std::string("llvmpipe (LLVM 15.0.6, 256 bits)"), "cairo", light_tabs},
      {std::string("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), "", defaults},
      {std::string("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), "cairo", defaults},
      // A display whose GL cannot be read keeps the engine's and GTK's own ways.
      {error("eglInitialize failed with EGL error 0x3001"), "", defaults},
      {error("no display to open"), "gl", defaults},
  };
  for (const auto& c : cases) {
    const auto chosen = choose_rendering(c.gl_renderer, c.in_environment);
    EXPECT_EQ(chosen, c.expected) << (c.gl_renderer ? *c.gl_renderer : c.gl_renderer.error()) << " / "
                                  << c.in_environment;
  }
}

}  // namespace
}  // namespace orvi::shell
