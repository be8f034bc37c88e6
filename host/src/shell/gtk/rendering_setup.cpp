/*
 * Picks the rendering setup from the display's GL renderer and the GSK_RENDERER already set, if
 * any; a chosen renderer overwrites that variable.
 */
#include "shell/gtk/rendering_setup.h"

#include <cstdlib>

#include "shell/gtk/gl_probe.h"

namespace orvi::shell::gtk {

RenderingChoice prepare_rendering() {
  const char* named = std::getenv(GTK_RENDERER_VARIABLE);
  RenderingChoice choice = choose_rendering(read_display_gl_renderer(), named != nullptr ? named : "");
  if (choice.ui_renderer) setenv(GTK_RENDERER_VARIABLE, choice.ui_renderer->c_str(), 1);
  return choice;
}

}  // namespace orvi::shell::gtk
