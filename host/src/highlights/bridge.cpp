/*
 * Takes a request out of an address's query, gathers pieces in `pending` until they make a whole
 * message, and spawns a task that carries it out. The task touches neither the counts nor the web
 * view itself: it posts both the change and the reply script to the main thread, the change first.
 */
#include "highlights/bridge.h"

#include "app/app.h"
#include "app/task_runner.h"
#include "browser/hooks.h"
#include "common/url.h"
#include "highlights/bridge_query.h"

namespace orvi {
namespace {

std::string compact(const SortedJson& value) {
  // Bytes that are not UTF-8 become U+FFFD; the default handler would throw instead.
  return value.dump(-1, ' ', false, SortedJson::error_handler_t::replace);
}

// The reply goes to the highlighter's world only; a closed tab gets none.
void send_reply(App& app, const std::string& label, std::string script) {
  app.shell.post_to_main([&app, label, script = std::move(script)] {
    if (app.shell.has_webview(label)) (void)app.shell.evaluate_script_in_world(label, HIGHLIGHTS_WORLD, script);
  });
}

}  // namespace

std::string highlights_reply_script(std::string_view req_id, const SortedJson& reply) {
  // The guard makes the script do nothing where the receiver is not defined. Dumping the id as
  // JSON escapes any quotes in it.
  return "window.__orviHighlightsReceive && window.__orviHighlightsReceive(" +
         compact(SortedJson(std::string(req_id))) + ", " + compact(reply) + ");";
}

void handle_hl_navigation(App& app, PendingHlChunks& pending, std::shared_ptr<PageHighlightCounts> counts,
                          const std::string& label, const std::string& url, bool chunked) {
  auto address = parse_url(url);
  if (!address) return;
  BridgeQuery query = read_bridge_query(address->query.value_or(""));
  if (query.req_id.empty()) return;
  std::string message;
  if (chunked) {
    auto joined = pending.add(query.req_id, query.part, query.total, std::move(query.data));
    // Pieces are still outstanding; the one that completes the message carries on.
    if (!joined) return;
    message = std::move(*joined);
  } else {
    message = std::move(query.data);
  }
  app.tasks.spawn(
      [&app, counts = std::move(counts), label, req_id = std::move(query.req_id), message = std::move(message)] {
        auto outcome = carry_out_bridge_message(app, message);
        if (outcome.change && counts) {
          app.shell.post_to_main(
              [&app, counts, label, change = std::move(*outcome.change)] { counts->apply(app, label, change); });
        }
        send_reply(app, label, highlights_reply_script(req_id, outcome.reply));
      });
}

}  // namespace orvi
