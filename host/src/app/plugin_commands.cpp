/*
 * Answers the plugin commands of the page API: events, notifications and opening things outside
 * the browser. run_plugin_command asks the permission set first, then looks the name up in a table
 * built once, and runs the handler through run_command, which reads the arguments the table
 * declares. Handlers check what the table cannot express, such as the form of an event name or the
 * target of an event, before they call the shell, notifier or opener.
 */
#include "app/plugin_commands.h"

#include <atomic>
#include <cstdint>

#include "app/app.h"
#include "app/args.h"
#include "app/command_table.h"
#include "app/dispatch.h"
#include "config/permission_set.h"
#include "shell/event_name.h"

namespace orvi {
namespace {

// Listener ids are unique for the life of the process, whichever page asks.
std::atomic<std::int64_t> next_listener_id{1};

// Answers nullopt for a valid name, else the finished failure text, so callers return it as it is.
// `command` only serves to name the command in that text.
std::optional<std::string> check_event_name(std::string_view command, const std::string& event) {
  if (shell::is_valid_event_name(event)) return std::nullopt;
  return argument_failure("event", command,
                          "event name `" + event + "` may hold only letters, digits, \"-\", \"/\", \":\" and \"_\"");
}

// The parsed form of the notify command's `options` argument. The handler asks for exactly this
// type, so it must stay the one that read_notification_options answers.
struct NotificationOptions {
  std::string title;
  std::optional<std::string> body;
};

// {title: text, body: text or null, ...}; other members are ignored.
Result<NotificationOptions> read_notification_options(const Json& options) {
  // The errors here are bare reasons: read_args puts the argument and command names around what a
  // reader refuses. target_label, called from a handler, has to add them itself.
  const auto title = options.find("title");
  if (title == options.end()) return error(missing_field("title"));
  if (!title->is_string()) return error(invalid_type(*title, "a string"));
  NotificationOptions read{title->get<std::string>(), std::nullopt};
  // A missing body and a null body both leave nullopt, while a body of another type, such as a
  // number, refuses the whole argument.
  if (const auto body = options.find("body"); body != options.end() && !body->is_null()) {
    if (!body->is_string()) return error(invalid_type(*body, "a string"));
    read.body = body->get<std::string>();
  }
  return read;
}

// A target is a web view's label, or an object naming one in `label`.
Result<std::string> target_label(std::string_view command, const Json& target) {
  // Args::value reads an absent argument as null, so a missing target and an explicit null get the
  // same answer.
  if (target.is_null()) {
    return error(
        argument_failure("target", command, "command " + std::string(command) + " missing required key target"));
  }
  if (target.is_string()) return target.get<std::string>();
  // With {"label": "ui"} the answer is "ui", the same as for the plain string. An object without a
  // label and a label that is not a string fail with different reasons.
  if (target.is_object()) {
    const auto label = target.find("label");
    if (label == target.end()) return error(argument_failure("target", command, missing_field("label")));
    if (label->is_string()) return label->get<std::string>();
    return error(argument_failure("target", command, invalid_type(*label, "a string")));
  }
  return error(argument_failure("target", command, invalid_type(target, "a string or a map")));
}

void add_event_commands(CommandTable& table) {
  table.add({"plugin:event|listen",
             {required("event", ArgType::Text)},
             Runs::Main,
             [](App&, const Args& args) -> Result<Json> {
               if (auto failure = check_event_name("plugin:event|listen", args.text("event"))) return error(*failure);
               // fetch_add answers the value before the increment, so the first listener gets 1
               // and the next 2.
               return Json(next_listener_id.fetch_add(1));
             }});
  table.add({"plugin:event|unlisten",
             {required("event", ArgType::Text), required("eventId", ArgType::Integer)},
             Runs::Main,
             [](App&, const Args& args) -> Result<Json> {
               if (auto failure = check_event_name("plugin:event|unlisten", args.text("event"))) {
                 return error(*failure);
               }
               // Listening stored nothing on this side beyond the counter, so there is no entry to
               // remove once the arguments are accepted.
               return Json(nullptr);
             }});
  // Only the chrome page listens: an event a page emits goes to `ui`.
  table.add({"plugin:event|emit",
             {required("event", ArgType::Text)},
             Runs::Main,
             [](App& app, const Args& args) -> Result<Json> {
               const auto event = args.text("event");
               if (auto failure = check_event_name("plugin:event|emit", event)) return error(*failure);
               // `payload` is not declared in the argument list, so it is not type checked, and an
               // absent one is sent as null.
               return null_or_error(app.shell.emit_to_ui(event, args.value("payload")));
             }});
  table.add({"plugin:event|emit_to",
             {required("event", ArgType::Text)},
             Runs::Main,
             [](App& app, const Args& args) -> Result<Json> {
               constexpr std::string_view command = "plugin:event|emit_to";
               // `target` may be a string or an object, which no single ArgType covers, so it is
               // read here and not declared above. It is checked before the form of the event
               // name: when both are wrong, the caller hears about the target.
               auto target = target_label(command, args.value("target"));
               if (!target) return error(target.error());
               const auto event = args.text("event");
               if (auto failure = check_event_name(command, event)) return error(*failure);
               // Another view's label is a success that sends nothing. This comes after the
               // checks, so a malformed event name still fails whatever the target is.
               if (*target != shell::CHROME_VIEW_LABEL) return Json(nullptr);
               return null_or_error(app.shell.emit_to_ui(event, args.value("payload")));
             }});
}

void add_notification_commands(CommandTable& table) {
  // The desktop's own settings decide whether a notification is shown; the
  // page is never asked to wait for a decision.
  table.add({"plugin:notification|is_permission_granted", {}, Runs::Main, [](App&, const Args&) -> Result<Json> {
               return Json(true);
             }});
  table.add({"plugin:notification|request_permission", {}, Runs::Main, [](App&, const Args&) -> Result<Json> {
               return Json("granted");
             }});
  table.add({"plugin:notification|notify",
             {required("options", ArgType::Object, read_as(&read_notification_options))},
             Runs::Main,
             [](App& app, const Args& args) -> Result<Json> {
               // The type named here must match the one the reader produced: std::any_cast throws
               // std::bad_any_cast on a mismatch.
               const auto& options = args.parsed<NotificationOptions>("options");
               return null_or_error(app.notifier.notify(options.title, options.body));
             }});
}

void add_opener_commands(CommandTable& table) {
  table.add({"plugin:opener|open_url",
             {required("url", ArgType::Text)},
             Runs::Main,
             [](App& app, const Args& args) -> Result<Json> {
               const auto url = args.text("url");
               // The permission set has already allowed the command itself by now. This second
               // question is about the particular address, and it must come before the opener is
               // called.
               if (!app.permissions.opener_may_open(url)) {
                 return error("Not allowed to open URL " + url + ": only mailto:, tel:, http: and https: URLs");
               }
               return null_or_error(app.opener.open_url(url));
             }});
  table.add({"plugin:opener|reveal_item_in_dir",
             {required("path", ArgType::Text)},
             Runs::Main,
             [](App& app, const Args& args) -> Result<Json> {
               return null_or_error(app.opener.reveal_path(args.text("path")));
             }});
}

// The plugin commands this shell serves. A granted command missing here is
// answered as not supported.
const CommandTable& plugin_table() {
  // Built on the first call and kept until the program ends, so the Command pointers that find
  // answers stay valid. The initialization of a local static runs once even if several threads
  // arrive together.
  static const CommandTable table = [] {
    CommandTable t;
    add_event_commands(t);
    add_notification_commands(t);
    add_opener_commands(t);
    return t;
  }();
  return table;
}

}  // namespace

void run_plugin_command(App& app, shell::Invocation invocation) {
  const PluginCaller caller{invocation.webview_label, invocation.window_label, invocation.local_content};
  // Asked before the lookup, so a caller without permission gets the same kind of answer whether
  // or not the command is in the table.
  if (!app.permissions.allows(invocation.command, caller)) {
    invocation.reply(error("Command " + invocation.command + " not allowed by the permission set"));
    return;
  }
  const Command* command = plugin_table().find(invocation.command);
  if (command == nullptr) {
    invocation.reply(error("Command " + invocation.command + " is not supported"));
    return;
  }
  // Calls run_command directly without looking at the command's Runs value, so the handler runs on
  // the calling thread before the reply. Rows in this table need a `handler`: one made with
  // answered_later leaves it empty, and calling an empty std::function throws.
  invocation.reply(run_command(app, *command, invocation.args));
}

}  // namespace orvi
