/*
 * Runs a GLib main loop on a second thread that holds its own connection to the private bus, and
 * turns incoming method calls into table look-ups. The constructor starts serve() and blocks until
 * that thread reports whether it owns the name; GLib then hands each call to on_method_call, which
 * passes it to answer(). The destructor asks the loop to quit and joins, and serve() releases what
 * it made. Only the call record is locked, since the reply table does not change after
 * construction.
 */
#include "fake_dbus_service.h"

#include <gio/gio.h>

#include <future>
#include <stdexcept>

#include "common/c_ptr.h"
#include "session_bus.h"

namespace orvi::test {
namespace {

void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

const GDBusInterfaceVTable VTABLE = {on_method_call, nullptr, nullptr, {}};

}  // namespace

FakeDbusService::FakeDbusService(std::string bus_name, std::string object_path, std::string introspection_xml,
                                 std::map<std::string, Reply> replies)
    : bus_name_(std::move(bus_name)),
      object_path_(std::move(object_path)),
      xml_(std::move(introspection_xml)),
      replies_(std::move(replies)) {
  (void)private_session_bus();
  std::promise<bool> started;
  auto owned = started.get_future();
  thread_ = std::thread([this, &started] { serve([&started](bool ok) { started.set_value(ok); }); });
  // Waiting here also means that context_ and loop_ are set before the destructor can use them.
  // When this constructor throws, the destructor does not run, so the thread is joined first:
  // destroying a joinable std::thread ends the process.
  if (!owned.get()) {
    thread_.join();
    throw std::runtime_error("could not own " + bus_name_ + " on the private bus");
  }
}

FakeDbusService::~FakeDbusService() {
  // Queued on the serving loop, so it also holds if the loop has not started
  // running yet.
  g_main_context_invoke(
      context_,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop_);
  thread_.join();
}

std::vector<FakeDbusService::Call> FakeDbusService::calls(const std::string& method) const {
  std::lock_guard lock(mutex_);
  std::vector<Call> out;
  for (const auto& call : calls_) {
    if (call.method == method) out.push_back(call);
  }
  return out;
}

void FakeDbusService::answer(const std::string& method, GVariant* parameters, void* raw_invocation) {
  auto* invocation = static_cast<GDBusMethodInvocation*>(raw_invocation);
  {
    std::lock_guard lock(mutex_);
    // The extra reference keeps the arguments readable after the invocation has been answered and
    // freed.
    calls_.push_back({method, std::shared_ptr<GVariant>(g_variant_ref(parameters), g_variant_unref)});
  }
  const auto reply = replies_.find(method);
  if (reply == replies_.end()) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method.c_str());
    return;
  }
  // An entry with an empty function answers "()", while a method with no entry gets the
  // UnknownMethod error above.
  g_dbus_method_invocation_return_value(invocation, reply->second ? reply->second() : nullptr);
}

void FakeDbusService::serve(std::function<void(bool)> ready) {
  context_ = g_main_context_new();
  // This makes the serving thread the context's owner, so the destructor's invoke is queued
  // instead of running in the caller. It also directs the object's method calls to this loop, so
  // it must come before the registration.
  g_main_context_push_thread_default(context_);
  loop_ = g_main_loop_new(context_, FALSE);

  GError* raw = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      private_session_bus().c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw);
  GErrorPtr failure(raw);
  GDBusNodeInfo* node = bus ? g_dbus_node_info_new_for_xml(xml_.c_str(), nullptr) : nullptr;
  guint registration = 0;
  if (node != nullptr && node->interfaces != nullptr && node->interfaces[0] != nullptr) {
    registration = g_dbus_connection_register_object(bus, object_path_.c_str(), node->interfaces[0], &VTABLE, this,
                                                     nullptr, nullptr);
  }
  bool owned = false;
  // The name is requested only once the object is registered, so a client that sees the name finds
  // the object behind it.
  if (registration != 0) {
    // DBUS_NAME_FLAG_DO_NOT_QUEUE; 1 = became the primary owner.
    GVariant* result =
        g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "RequestName", g_variant_new("(su)", bus_name_.c_str(), 4u), G_VARIANT_TYPE("(u)"),
                                    G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (result != nullptr) {
      guint32 code = 0;
      g_variant_get(result, "(u)", &code);
      // If another connection has the name, the bus answers 3, owned stays false and the
      // constructor throws.
      owned = code == 1;
      g_variant_unref(result);
    }
  }
  // Reached on every failure path too, as the constructor would otherwise wait forever.
  ready(owned);
  if (owned) g_main_loop_run(loop_);

  if (registration != 0) g_dbus_connection_unregister_object(bus, registration);
  if (node != nullptr) g_dbus_node_info_unref(node);
  if (bus != nullptr) {
    // Closing the connection gives the name up at once.
    (void)g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
  g_main_loop_unref(loop_);
  g_main_context_pop_thread_default(context_);
  g_main_context_unref(context_);
}

namespace {

void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
  static_cast<FakeDbusService*>(self)->answer(method, parameters, invocation);
}

}  // namespace
}  // namespace orvi::test
