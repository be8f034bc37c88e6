/*
 * Connects named commands to the cloud highlights calls. Each handler reads its arguments by name
 * from Args, passes them on in the order the API function takes them, and returns its Result
 * unchanged, errors included. The table entries pair a command's name and argument list with its
 * handler, so a name or type read in a handler has to match the one declared in its entry. Nothing
 * is kept between calls.
 */
#include "highlights/highlights_commands.h"

#include "app/args.h"
#include "highlights/highlights_api.h"

namespace orvi {
namespace {

Result<Json> list_highlights_command(App& app, const Args& args) { return list_highlights(app, args.opt_text("url")); }

Result<Json> create_highlight_command(App& app, const Args& args) {
  // The three optional arguments stay optionals on the way, so an autoSummarize of false remains
  // distinct from one that was not given.
  return create_highlight(app, args.text("url"), args.text("title"), args.text("text"), args.opt_text("color"),
                          args.opt_text("note"), args.opt_boolean("autoSummarize"));
}

Result<Json> update_highlight_command(App& app, const Args& args) {
  // With only a color given, the note goes on as an empty optional and is left out of the change.
  return update_highlight(app, args.integer("id"), args.opt_text("color"), args.opt_text("note"));
}

Result<Json> delete_highlight_command(App& app, const Args& args) { return delete_highlight(app, args.integer("id")); }

Result<Json> summarize_page_highlights_command(App& app, const Args& args) {
  return summarize_page_highlights(app, args.text("url"), args.opt_text("style"), args.opt_text("language"));
}

Result<Json> highlights_status_command(App& app, const Args& /*args*/) { return highlights_status(app); }

}  // namespace

// Runs::Task matters here: the API calls wait on the service and would hold up the main thread.
void register_highlights_api_commands(CommandTable& table) {
  table.add({"list_highlights", {optional("url", ArgType::Text)}, Runs::Task, list_highlights_command});
  table.add(
      {"create_highlight",
       {required("url", ArgType::Text), required("title", ArgType::Text), required("text", ArgType::Text),
        optional("color", ArgType::Text), optional("note", ArgType::Text), optional("autoSummarize", ArgType::Boolean)},
       Runs::Task,
       create_highlight_command});
  table.add({"update_highlight",
             {required("id", ArgType::Integer), optional("color", ArgType::Text), optional("note", ArgType::Text)},
             Runs::Task,
             update_highlight_command});
  table.add({"delete_highlight", {required("id", ArgType::Integer)}, Runs::Task, delete_highlight_command});
  table.add({"summarize_page_highlights",
             {required("url", ArgType::Text), optional("style", ArgType::Text), optional("language", ArgType::Text)},
             Runs::Task,
             summarize_page_highlights_command});
  table.add({"highlights_status", {}, Runs::Task, highlights_status_command});
}

}  // namespace orvi
