#include "notification_daemon.h"

#include <gio/gio.h>

namespace orvi::test {
namespace {

// The reply types below have to agree with the "out" arguments here: "(u)" for Notify, "(ssss)"
// for GetServerInformation and a tuple holding one string array for GetCapabilities.
constexpr const char* NOTIFICATIONS_XML = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

}  // namespace

// Notify answers the same id, 7, for each notification, so callers cannot tell notifications apart
// by it.
std::unique_ptr<FakeDbusService> notification_daemon() {
  return std::make_unique<FakeDbusService>(
      "org.freedesktop.Notifications", "/org/freedesktop/Notifications", NOTIFICATIONS_XML,
      std::map<std::string, FakeDbusService::Reply>{
          {"Notify", [] { return g_variant_new("(u)", 7u); }},
          {"GetServerInformation", [] { return g_variant_new("(ssss)", "fake", "orvi", "1.0", "1.2"); }},
          {"GetCapabilities", [] { return g_variant_new_parsed("(['body'],)"); }},
          {"CloseNotification", nullptr},
      });
}

std::string child_text(GVariant* tuple, unsigned long index) {
  GVariant* child = g_variant_get_child_value(tuple, index);
  // The characters belong to the child, so they are copied before its reference is dropped.
  std::string text = g_variant_get_string(child, nullptr);
  g_variant_unref(child);
  return text;
}

}  // namespace orvi::test
