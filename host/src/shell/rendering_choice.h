#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace orvi::shell {

// Whether a GL renderer string, such as "llvmpipe (LLVM 15.0.6, 256 bits)",
// names a rasteriser that runs on the processor rather than a graphics card.
bool is_software_gl_renderer(std::string_view renderer);

// How the program draws, chosen once before GTK starts.
struct RenderingChoice {
  // The GTK renderer of the program's own windows, to be named in the
  // environment; none keeps GTK's default or what the user named there.
  std::optional<std::string> ui_renderer;
  // Whether tab pages are composited with GL, the engine's default.
  bool accelerated_tabs = true;

  bool operator==(const RenderingChoice&) const = default;
};

// On software GL, compositing costs memory and buys nothing: the program's
// windows draw with cairo and tab pages are painted without compositing. On a
// graphics card, or when the display's GL could not be read, every default
// stays. `gl_renderer` is the display's GL renderer string, or why it could
// not be read; `renderer_in_environment` is the GTK renderer the user named,
// empty when none.
RenderingChoice choose_rendering(const Result<std::string>& gl_renderer, std::string_view renderer_in_environment);

}  // namespace orvi::shell
