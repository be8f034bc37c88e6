#include "shell/rendering_choice.h"

#include <array>

#include "common/text.h"

namespace orvi::shell {
namespace {

// Mesa's llvmpipe, softpipe, lavapipe (also under zink) and classic swrast,
// Google's SwiftShader (also under ANGLE), and Microsoft's WARP under WSL.
constexpr std::array<std::string_view, 7> SOFTWARE_RENDERERS = {
    "llvmpipe", "softpipe", "lavapipe", "swrast", "software rasterizer", "swiftshader", "basic render driver",
};

}  // namespace

bool is_software_gl_renderer(std::string_view renderer) {
  const std::string name = ascii_lowercase(renderer);
  for (std::string_view software : SOFTWARE_RENDERERS) {
    if (name.find(software) != std::string::npos) return true;
  }
  return false;
}

RenderingChoice choose_rendering(const Result<std::string>& gl_renderer, std::string_view renderer_in_environment) {
  RenderingChoice choice;
  if (!gl_renderer || !is_software_gl_renderer(*gl_renderer)) return choice;
  if (renderer_in_environment.empty()) choice.ui_renderer = "cairo";
  choice.accelerated_tabs = false;
  return choice;
}

}  // namespace orvi::shell
