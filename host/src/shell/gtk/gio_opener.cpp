#include "shell/gtk/gio_opener.h"

#include <gio/gio.h>

#include <memory>
#include <system_error>

namespace orvi::shell {
namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};
struct GVariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};

using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Long enough for a file manager that D-Bus has to start first; the main
// thread waits this long at most before falling back to the folder.
constexpr int SHOW_ITEMS_TIMEOUT_MS = 10'000;

std::string message_of(GError* raw, const char* fallback) {
  ErrorPtr failure(raw);
  return failure ? failure->message : fallback;
}

Result<std::string> file_uri(const std::filesystem::path& path) {
  GError* raw = nullptr;
  std::unique_ptr<gchar, GFree> uri(g_filename_to_uri(path.c_str(), nullptr, &raw));
  if (!uri) return error(message_of(raw, "The path cannot be written as a file URI"));
  return std::string(uri.get());
}

Status launch_default_for(const std::string& uri) {
  GError* raw = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw) == FALSE) {
    return error(message_of(raw, "No application could be started"));
  }
  return {};
}

// org.freedesktop.FileManager1.ShowItems([uri], "") on the session bus.
Status show_in_file_manager(const std::string& uri) {
  GError* raw = nullptr;
  std::unique_ptr<GDBusConnection, GObjectUnref> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  if (!bus) return error(message_of(raw, "No session bus"));
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri.c_str());
  std::unique_ptr<GVariant, GVariantUnref> reply(
      g_dbus_connection_call_sync(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                  "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""),
                                  nullptr, G_DBUS_CALL_FLAGS_NONE, SHOW_ITEMS_TIMEOUT_MS, nullptr, &raw));
  if (!reply) return error(message_of(raw, "The file manager did not answer"));
  return {};
}

}  // namespace

Status GioOpener::open_url(const std::string& url) { return launch_default_for(url); }

Status GioOpener::open_path(const std::filesystem::path& path) {
  std::unique_ptr<GFile, GObjectUnref> file(g_file_new_for_path(path.c_str()));
  GError* raw = nullptr;
  std::unique_ptr<GFileInfo, GObjectUnref> info(
      g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, &raw));
  if (!info) return error(message_of(raw, "Nothing exists at the path"));
  std::unique_ptr<gchar, GFree> uri(g_file_get_uri(file.get()));
  return launch_default_for(uri.get());
}

Status GioOpener::reveal_path(const std::filesystem::path& path) {
  std::error_code failure;
  const auto canonical = std::filesystem::canonical(path, failure);
  if (failure) return error(failure.message());
  auto uri = file_uri(canonical);
  if (!uri) return error(uri.error());
  if (show_in_file_manager(*uri)) return {};
  auto folder = file_uri(canonical.parent_path());
  if (!folder) return error(folder.error());
  return launch_default_for(*folder);
}

}  // namespace orvi::shell
