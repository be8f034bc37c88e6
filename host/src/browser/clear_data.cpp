#include "browser/clear_data.h"

#include <memory>
#include <system_error>

#include "app/app.h"
#include "app/args.h"
#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/data_folders.h"
#include "common/text.h"
#include "common/url.h"
#include "config/app_context.h"

namespace orvi {
namespace {

// A folder that no live store holds is emptied by removing it; one the engine
// still holds open keeps its files, which the engine has just emptied: taking
// them away under it would lose everything it writes afterwards.
void empty_unused_data_dir(App& app) {
  auto dir = webview_data_dir(app);
  if (!dir || app.shell.is_data_dir_in_use(*dir)) return;
  std::error_code ignored;
  std::filesystem::remove_all(*dir, ignored);
  std::filesystem::create_directories(*dir, ignored);
}

void clear_browsing_data_command(App& app, const Args&, Reply reply) {
  app.shell.clear_tab_data([&app, reply = std::move(reply)] {
    hide_all_tab_webviews(app);
    empty_unused_data_dir(app);
    (void)app.shell.set_title("main", PRODUCT_NAME);
    (void)update_state(app, [](BrowserState& state) {
      state.history.clear();
      state.last_url.reset();
    });
    reply(Json());
  });
}

Result<Url> parse_origin(std::string_view text) {
  const auto trimmed = trim(text);
  if (auto url = parse_url(trimmed)) return url;
  auto url = parse_url("https://" + std::string(trimmed));
  if (!url) return error("Invalid origin: " + url.error());
  return url;
}

void clear_site_data_command(App& app, const Args& args, Reply reply) {
  auto origin = parse_origin(args.text("origin"));
  if (!origin) {
    reply(Error{origin.error()});
    return;
  }
  std::vector<std::string> tabs;
  for (auto& label : app.shell.webview_labels()) {
    if (is_tab_label(label)) tabs.push_back(std::move(label));
  }
  // Answered once every web view's store has been asked.
  struct Pending {
    std::size_t left;
    Reply reply;
  };
  auto pending = std::make_shared<Pending>(Pending{tabs.size(), std::move(reply)});
  if (tabs.empty()) pending->reply(Json());
  for (const auto& label : tabs) {
    app.shell.get_cookies(label, origin->href, [&app, label, pending](Result<std::vector<shell::Cookie>> cookies) {
      if (cookies) {
        for (const auto& cookie : *cookies) (void)app.shell.delete_cookie(label, cookie);
      }
      if (--pending->left == 0) pending->reply(Json());
    });
  }
}

}  // namespace

void register_clear_data_commands(CommandTable& table) {
  table.add(answered_later("clear_browsing_data", {}, clear_browsing_data_command));
  table.add(answered_later("clear_site_data", {required("origin", ArgType::Text)}, clear_site_data_command));
}

}  // namespace orvi
