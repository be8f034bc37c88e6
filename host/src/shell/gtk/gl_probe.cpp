#include "shell/gtk/gl_probe.h"

// EGL's own headers would pull in Xlib, whose macros (Status, None, True...)
// clash with ordinary names; Xlib comes last, for the one call that needs it.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <X11/Xlib.h>

namespace orvi::shell::gtk {
namespace {

constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER

using GlGetString = const unsigned char* (*)(unsigned name);

bool has_extension(const char* extensions, std::string_view name) {
  if (extensions == nullptr) return false;
  for (std::string_view rest = extensions; !rest.empty();) {
    const auto end = rest.find(' ');
    if (rest.substr(0, end) == name) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

// Whether GDK_BACKEND, a comma-separated list, lets GTK open `backend`.
bool gdk_may_use(std::string_view backend) {
  const char* allowed = std::getenv("GDK_BACKEND");
  if (allowed == nullptr || *allowed == '\0') return true;
  for (std::string_view rest = allowed; !rest.empty();) {
    const auto end = rest.find(',');
    const auto entry = rest.substr(0, end);
    if (entry == backend || entry == "*") return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

bool is_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Unbinds and ends an initialised EGL display, which frees its contexts.
struct EglDisplayGuard {
  EGLDisplay display;
  explicit EglDisplayGuard(EGLDisplay initialised) : display(initialised) {}
  EglDisplayGuard(const EglDisplayGuard&) = delete;
  EglDisplayGuard& operator=(const EglDisplayGuard&) = delete;
  ~EglDisplayGuard() {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(display);
    eglReleaseThread();
  }
};

Error egl_failure(const char* step) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return error(std::string(step) + " failed with EGL error " + code);
}

// Makes a GL ES context current on the native display and reads its renderer.
Result<std::string> renderer_on(EGLenum platform, void* native_display) {
  const char* client_extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  auto get_platform_display =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!has_extension(client_extensions, "EGL_EXT_platform_base") || get_platform_display == nullptr) {
    return error("EGL cannot open a display of a given platform");
  }
  EGLDisplay display = get_platform_display(platform, native_display, nullptr);
  if (display == EGL_NO_DISPLAY) return egl_failure("eglGetPlatformDisplayEXT");
  if (eglInitialize(display, nullptr, nullptr) == EGL_FALSE) return egl_failure("eglInitialize");
  const EglDisplayGuard guard{display};

  if (eglBindAPI(EGL_OPENGL_ES_API) == EGL_FALSE) return egl_failure("eglBindAPI");
  // Without surfaceless contexts, a one-pixel off-screen surface to bind.
  const bool surfaceless = has_extension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
  const EGLint config_attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE,
                                      surfaceless ? 0 : EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (eglChooseConfig(display, config_attributes, &config, 1, &configs) == EGL_FALSE || configs < 1) {
    return egl_failure("eglChooseConfig");
  }
  const EGLint context_attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attributes);
  if (context == EGL_NO_CONTEXT) return egl_failure("eglCreateContext");
  EGLSurface surface = EGL_NO_SURFACE;
  if (!surfaceless) {
    const EGLint pbuffer_attributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, pbuffer_attributes);
    if (surface == EGL_NO_SURFACE) return egl_failure("eglCreatePbufferSurface");
  }
  if (eglMakeCurrent(display, surface, surface, context) == EGL_FALSE) return egl_failure("eglMakeCurrent");

  auto get_string = reinterpret_cast<GlGetString>(eglGetProcAddress("glGetString"));
  if (get_string == nullptr) return error("EGL does not offer glGetString");
  const auto* renderer = reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME));
  if (renderer == nullptr) return error("GL names no renderer");
  return std::string(renderer);
}

}  // namespace

Result<std::string> read_display_gl_renderer() {
  // GTK's own order: Wayland first, then X11. EGL gets a connection of ours:
  // on EGL_DEFAULT_DISPLAY it would connect again for every driver it tries.
  if (gdk_may_use("wayland") && is_set("WAYLAND_DISPLAY")) {
    if (wl_display* wayland = wl_display_connect(nullptr)) {
      auto renderer = renderer_on(EGL_PLATFORM_WAYLAND_KHR, wayland);
      wl_display_disconnect(wayland);
      return renderer;
    }
  }
  if (gdk_may_use("x11") && is_set("DISPLAY")) {
    // Left open, idle, for the rest of the run: an X server resets when its
    // last client leaves and drops connections while it does, so on a display
    // with no other client, such as a virtual one, GTK's own connection made
    // right after this one closed could fail.
    static ::Display* const x = XOpenDisplay(nullptr);
    if (x != nullptr) return renderer_on(EGL_PLATFORM_X11_KHR, x);
  }
  return error("no display to open");
}

}  // namespace orvi::shell::gtk
