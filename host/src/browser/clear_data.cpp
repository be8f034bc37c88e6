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

// One clearing of a site in one tab web view's store: first the cookies that
// a request to the origin would carry, which include those of the domains
// above it that the engine lists under other sites, then everything the
// engine keeps for the site. A step that fails does not stop the others:
// what can be removed is. The answer is the first failure, so that nobody is
// told the site was cleared when some of it may be left.
struct SiteClearing {
  App& app;
  std::string label;
  std::string href;
  std::string host;
  Reply reply;
  std::size_t cookies_left = 0;
  Status outcome;

  void note(const Status& step) {
    if (!step && outcome) outcome = step;
  }

  static void start(const std::shared_ptr<SiteClearing>& self) {
    self->app.shell.get_cookies(self->label, self->href, [self](Result<std::vector<shell::Cookie>> cookies) {
      if (!cookies) self->note(Error{cookies.error()});
      if (!cookies || cookies->empty()) {
        clear_site(self);
        return;
      }
      self->cookies_left = cookies->size();
      for (const auto& cookie : *cookies) {
        self->app.shell.delete_cookie(self->label, cookie, [self](const Status& deleted) {
          self->note(deleted);
          if (--self->cookies_left == 0) clear_site(self);
        });
      }
    });
  }

  static void clear_site(const std::shared_ptr<SiteClearing>& self) {
    self->app.shell.clear_site_data(self->label, self->host, [self](const Status& cleared) {
      self->note(cleared);
      if (self->outcome) {
        self->reply(Json());
      } else {
        self->reply(Error{self->outcome.error()});
      }
    });
  }
};

// In the store of the active tab only: the popover that asks is that tab's,
// and a private tab's clearing must neither reach nor spare the ordinary
// store of the user's other tabs. Without a web view for the active tab the
// shell finds no store and says so.
void clear_site_data_command(App& app, const Args& args, Reply reply) {
  auto origin = parse_origin(args.text("origin"));
  if (!origin) {
    reply(Error{origin.error()});
    return;
  }
  if (!origin->host) {
    reply(Json());
    return;
  }
  SiteClearing::start(std::make_shared<SiteClearing>(
      SiteClearing{app, tab_label(active_tab_id(app)), origin->href, *origin->host, std::move(reply), 0, {}}));
}

}  // namespace

void register_clear_data_commands(CommandTable& table) {
  table.add(answered_later("clear_browsing_data", {}, clear_browsing_data_command));
  table.add(answered_later("clear_site_data", {required("origin", ArgType::Text)}, clear_site_data_command));
}

}  // namespace orvi
