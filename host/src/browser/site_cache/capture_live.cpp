/*
 * A worker thread asks the main thread to check which site the web view shows, open a pending
 * capture and run the script in the page. The page answers by navigations, which
 * handle_css_capture_navigation turns into pieces for PendingCssCaptures; the last piece makes the
 * future ready and wakes the worker. The worker then parses the joined text and cuts it to the
 * bounds before handing it on.
 */
#include "browser/site_cache/capture_live.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <future>
#include <limits>
#include <memory>

#include "app/app.h"
#include "app/wait_for_main.h"
#include "browser/hooks.h"
#include "browser/site_cache/store.h"
#include "common/url.h"
#include "config/asset_table.h"
#include "highlights/init_script.h"

namespace orvi {
namespace {

// CSS_CAPTURE_SEQ: capture ids are never reused within a process.
std::atomic<std::uint64_t> next_capture_number{1};

// The static keeps the outcome of the first lookup for the life of the process, even the empty
// text of a missing asset.
const std::string& capture_script_template() {
  static const std::string script = [] {
    auto asset = find_host_asset("/css_capture.js");
    return asset ? std::string(asset->bytes()) : std::string();
  }();
  return script;
}

// The id lets the worker close the capture after a timeout; a shared_future, unlike a plain
// future, keeps the struct copyable.
struct SentCapture {
  std::string id;
  std::shared_future<std::string> reply;
};

// On the main thread, the check and the hand-over in one turn: no page of
// another site can come in between and be asked instead.
Result<SentCapture> send_capture(App& app, PendingCssCaptures& pending, const std::string& label,
                                 const std::string& domain_key) {
  if (!web_view_shows_site(app, label, domain_key)) return error("the web view shows no page of the site");
  // fetch_add gives the number before the increment, so the first capture is "css-1".
  SentCapture sent{"css-" + std::to_string(next_capture_number.fetch_add(1)), {}};
  // Opened before the script runs, because add drops a piece whose id has no session yet.
  sent.reply = pending.open(sent.id, label).share();
  if (auto handed = app.shell.evaluate_script_in_world(label, CSS_CAPTURE_WORLD, css_capture_script(sent.id));
      !handed) {
    // The caller gets just the error and never learns the id, so the session would otherwise stay
    // in the map.
    pending.close(sent.id);
    return Error{handed.error()};
  }
  return sent;
}

// None after CAPTURE_WAIT, or sooner when the session is dropped: destroying its unfulfilled
// promise makes get() throw.
std::optional<std::string> wait_for_reply(const std::shared_future<std::string>& reply) {
  if (reply.wait_for(CAPTURE_WAIT) != std::future_status::ready) return std::nullopt;
  try {
    return reply.get();
  } catch (const std::future_error&) {
    return std::nullopt;  // the capture ended without a reply
  }
}

// Filters before cutting, so refused addresses use up no places: with a limit of 50, 60 addresses
// of which 15 are data: ones leave 45.
void keep_web_addresses(std::vector<std::string>& addresses, std::size_t limit) {
  std::erase_if(addresses, [](const std::string& address) {
    auto url = parse_url(address);
    return !url || !is_web_scheme(url->scheme);
  });
  if (addresses.size() > limit) addresses.resize(limit);
}

}  // namespace

bool web_view_shows_site(App& app, const std::string& label, const std::string& domain_key) {
  auto current = app.shell.current_url(label);
  if (!current) return false;
  auto page = parse_url(*current);
  if (!page || !page->host) return false;
  auto key = site_domain_key(*page->host);
  return key && *key == domain_key;
}

std::string css_capture_script(std::string_view capture_id) {
  return fill_placeholders(capture_script_template(),
                           {{"__ORVI_CAPTURE_ID__", capture_id}, {"__ORVI_CAPTURE_WORLD__", CSS_CAPTURE_WORLD}});
}

// The two waits follow each other, each of at most 4 s, so a call can take about 8 s.
std::optional<CapturedDomResources> capture_live_dom_resources(App& app, PendingCssCaptures& pending,
                                                               const std::string& label,
                                                               const std::string& domain_key) {
  // Set when this worker stops waiting for the main thread: a hand-over that
  // comes later would leave a capture nobody waits for.
  auto given_up = std::make_shared<std::atomic<bool>>(false);
  // The label, key and flag are captured by value because the lambda may run after this function
  // has returned; app and pending are references and must outlive it.
  auto sent = wait_for_main<SentCapture>(
      app.shell,
      [&app, &pending, label, domain_key, given_up](std::function<void(Result<SentCapture>)> answer) {
        if (given_up->load()) return answer(error("the capture was given up"));
        answer(send_capture(app, pending, label, domain_key));
      },
      CAPTURE_WAIT);
  if (!sent) {
    // An error answer comes here too, but the flag matters just for a timeout, when the lambda may
    // still be queued.
    given_up->store(true);
    return std::nullopt;
  }
  auto text = wait_for_reply(sent->reply);
  if (!text) {
    // Pieces that arrive from now on find no session and are dropped.
    pending.close(sent->id);
    return std::nullopt;
  }
  auto captured = parse_captured_resources(*text);
  if (captured) keep_within_capture_bounds(*captured);
  return captured;
}

void handle_css_capture_navigation(PendingCssCaptures& pending, const std::string& label, const std::string& url) {
  auto address = parse_url(url);
  if (!address) return;
  CapturePiece piece = read_capture_piece(address->query.value_or(""));
  if (piece.id.empty()) return;
  pending.add(label, std::move(piece));
}

void keep_within_capture_bounds(CapturedDomResources& captured) {
  // No count limit applies to style sheet links, so the largest size_t leaves just the address
  // filter.
  keep_web_addresses(captured.links, std::numeric_limits<std::size_t>::max());
  keep_web_addresses(captured.js_links, CAPTURE_MAX_SCRIPT_LINKS);
  keep_web_addresses(captured.asset_urls, CAPTURE_MAX_ASSET_URLS);
  if (captured.inline_js.size() > CAPTURE_MAX_INLINE_SCRIPTS) captured.inline_js.resize(CAPTURE_MAX_INLINE_SCRIPTS);
}

}  // namespace orvi
