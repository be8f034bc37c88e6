#include "highlights/loader_on_demand.h"

#include "app/app.h"
#include "app/task_runner.h"
#include "browser/hooks.h"
#include "common/js_literal.h"
#include "common/url.h"
#include "highlights/init_script.h"
#include "highlights/page_address.h"

namespace orvi {
namespace {

// The request as the bridge reads it; not a script.
std::string compact(const SortedJson& value) {
  return value.dump(-1, ' ', false, SortedJson::error_handler_t::replace);
}

bool has_highlights(const SortedJson& page_reply) {
  if (!page_reply.is_object()) return false;
  const auto ok = page_reply.find("ok");
  const auto highlights = page_reply.find("highlights");
  return ok != page_reply.end() && *ok == true && highlights != page_reply.end() && highlights->is_array() &&
         !highlights->empty();
}

}  // namespace

std::string loader_start_script(std::string_view cloud_base_url, const SortedJson& start) {
  return highlights_init_script(cloud_base_url) + "\n;window.__orviHighlightsStart && window.__orviHighlightsStart(" +
         js_literal(Json(start)) + ");";
}

void HighlighterLoading::document_committed(App& app, const std::string& label, const std::string& url) {
  std::erase_if(documents_, [&app](const auto& entry) { return !app.shell.has_webview(entry.first); });
  Document& document = documents_[label] = Document{};
  document.address = page_address(url);
  if (counts_) counts_->forget(label);
  look_up(app, label, document.address);
}

void HighlighterLoading::address_changed(App& app, const std::string& label, const std::string& url) {
  Document& document = documents_[label];
  const std::string address = page_address(url);
  if (address == document.address) return;
  document.address = address;
  // A running loader follows the page's address as it always has.
  if (document.loader) return;
  document.check.reset();
  look_up(app, label, address);
}

void HighlighterLoading::look_up(App& app, const std::string& label, const std::string& url) {
  Document& document = documents_[label];
  // The loader restores nothing on a page that is not a web address.
  if (!is_web_address(url)) {
    document.looking_up = 0;
    document.then.reset();
    return;
  }
  // One at a time: a page that keeps changing its address is looked up at
  // its latest once the look-up under way ends.
  if (document.looking_up != 0) {
    document.then = url;
    return;
  }
  document.looking_up = ++next_look_up_;
  document.looking_up_address = url;
  app.tasks.spawn([&app, self = shared_from_this(), label, url, id = document.looking_up] {
    Check check{url, dispatch_bridge_message(app, R"({"type":"GET_STATE"})"),
                dispatch_bridge_message(app, compact({{"type", "GET_PAGE_HIGHLIGHTS"}, {"url", url}}))};
    app.shell.post_to_main([&app, self, label, id, check = std::move(check)]() mutable {
      self->looked_up(app, label, id, std::move(check));
    });
  });
}

void HighlighterLoading::looked_up(App& app, const std::string& label, std::uint64_t id, Check check) {
  auto found = documents_.find(label);
  // Another document or address came since, or the look-up was dropped.
  if (found == documents_.end() || found->second.looking_up != id) return;
  Document& document = found->second;
  document.looking_up = 0;
  if (!app.shell.has_webview(label)) return;
  if (counts_ && !document.then) counts_->apply(app, label, listed_change(check.url, check.page));
  // Out of date already: the page moved on, or the settings changed.
  if (document.then) {
    const std::string next = *std::exchange(document.then, std::nullopt);
    look_up(app, label, next);
    return;
  }
  if (document.loader) {
    (void)app.shell.evaluate_script_in_world(
        label, HIGHLIGHTS_WORLD,
        "window.__orviHighlightsChecked && window.__orviHighlightsChecked(" + js_literal(Json(check.as_json())) + ");");
    return;
  }
  const bool marks_wanted = has_highlights(check.page);
  document.check = std::move(check);
  if (marks_wanted) (void)run_loader(app, label);
}

void HighlighterLoading::settings_changed() {
  for (auto& [label, document] : documents_) {
    document.check.reset();
    if (document.looking_up != 0 && !document.then) document.then = document.looking_up_address;
  }
}

bool HighlighterLoading::run_loader(App& app, const std::string& label, bool afresh) {
  // A view whose first document has not committed yet has an entry too.
  Document& document = documents_[label];
  if (afresh) {
    document.looking_up = 0;
    document.then.reset();
    document.check.reset();
  }
  if (document.loader) return false;
  SortedJson start = nullptr;
  if (document.check) {
    start = document.check->as_json();
  } else if (document.looking_up != 0) {
    start = {{"pending", true}};
  }
  document.loader =
      app.shell.evaluate_script_in_world(label, HIGHLIGHTS_WORLD, loader_start_script(app.cloud_base_url, start)).ok();
  return document.loader;
}

}  // namespace orvi
