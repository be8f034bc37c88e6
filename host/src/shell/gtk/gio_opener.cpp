/*
 * Turns paths into URIs and hands them, like plain URLs, to GIO's default application launcher.
 * Revealing a file first tries a blocking D-Bus call to the file manager and falls back to
 * launching the containing folder. Failures come back as a Status carrying the library's message.
 */
#include "shell/gtk/gio_opener.h"

#include <gio/gio.h>

#include <system_error>
#include <utility>

#include "shell/gtk/g_ref.h"

namespace orvi::shell {
namespace {

using gtk::GRef;

// Long enough for a file manager that D-Bus has to start first; the main
// thread waits this long at most before falling back to the folder.
constexpr int SHOW_ITEMS_TIMEOUT_MS = 10'000;

// Takes ownership of `raw` and frees it after copying its message; `fallback` serves when no error
// was set.
std::string message_of(GError* raw, const char* fallback) {
  GErrorPtr failure(raw);
  return failure ? failure->message : fallback;
}

Result<std::string> file_uri(const std::filesystem::path& path) {
  GError* raw = nullptr;
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, &raw));
  if (!uri) return error(message_of(raw, "The path cannot be written as a file URI"));
  return std::string(uri.get());
}

// org.freedesktop.FileManager1.ShowItems([uri], "") on the session bus.
Status show_in_file_manager(const std::string& uri) {
  GError* raw = nullptr;
  auto bus = GRef<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  if (!bus) return error(message_of(raw, "No session bus"));
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri.c_str());
  // The call consumes the floating parameters, and they in turn the builder, so neither is freed
  // here. The reply's content is not read; getting one at all means success.
  CPtr<GVariant, g_variant_unref> reply(
      g_dbus_connection_call_sync(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                  "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""),
                                  nullptr, G_DBUS_CALL_FLAGS_NONE, SHOW_ITEMS_TIMEOUT_MS, nullptr, &raw));
  if (!reply) return error(message_of(raw, "The file manager did not answer"));
  return {};
}

}  // namespace

GioOpener::GioOpener(std::vector<std::string> withheld) : withheld_(std::move(withheld)) {}

Status GioOpener::launch_default_for(const std::string& uri) const {
  auto context = GRef<GAppLaunchContext>::adopt(g_app_launch_context_new());
  // Removes the names only from the environment given to the launched application; this process
  // keeps its own.
  for (const auto& name : withheld_) g_app_launch_context_unsetenv(context.get(), name.c_str());
  GError* raw = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), context.get(), &raw) == FALSE) {
    return error(message_of(raw, "No application could be started"));
  }
  return {};
}

Status GioOpener::open_url(const std::string& url) { return launch_default_for(url); }

Status GioOpener::open_path(const std::filesystem::path& path) {
  auto file = GRef<GFile>::adopt(g_file_new_for_path(path.c_str()));
  GError* raw = nullptr;
  // Serves only as a test that the path exists; the type it asks for is never read.
  auto info = GRef<GFileInfo>::adopt(
      g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, &raw));
  if (!info) return error(message_of(raw, "Nothing exists at the path"));
  GCharPtr uri(g_file_get_uri(file.get()));
  return launch_default_for(uri.get());
}

Status GioOpener::reveal_path(const std::filesystem::path& path) {
  std::error_code failure;
  // Also fails when the path does not exist, and reports through `failure` instead of throwing.
  // The result is absolute, as file_uri needs.
  const auto canonical = std::filesystem::canonical(path, failure);
  if (failure) return error(failure.message());
  auto uri = file_uri(canonical);
  if (!uri) return error(uri.error());
  // An error here is dropped, since the folder is tried next: for "/home/a/b.txt" that is
  // "/home/a".
  if (show_in_file_manager(*uri)) return {};
  auto folder = file_uri(canonical.parent_path());
  if (!folder) return error(folder.error());
  return launch_default_for(*folder);
}

}  // namespace orvi::shell
