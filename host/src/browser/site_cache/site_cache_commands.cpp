/*
 * Puts the two site cache commands in the command table; each handler takes one required text
 * argument, passes it to the caching or removing function, and hands the resulting browser state
 * to a shared conversion into JSON.
 */
#include "browser/site_cache/site_cache_commands.h"

#include "app/args.h"
#include "app/command_table.h"
#include "browser/site_cache/cache_site.h"
#include "browser/site_cache/removal.h"

namespace orvi {
namespace {

// A failure passes its error on unchanged, and no state is answered.
Result<Json> answer(Result<BrowserState> state) {
  if (!state) return Error{state.error()};
  return to_json(*state);
}

Result<Json> cache_page_css_command(App& app, const Args& args) {
  return answer(cache_page_css(app, args.text("url")));
}

Result<Json> remove_cached_css_command(App& app, const Args& args) {
  return answer(remove_cached_css(app, args.text("domain")));
}

}  // namespace

void register_site_cache_commands(CommandTable& table) {
  table.add({"cache_page_css", {required("url", ArgType::Text)}, Runs::Task, cache_page_css_command});
  table.add({"remove_cached_css", {required("domain", ArgType::Text)}, Runs::Main, remove_cached_css_command});
}

}  // namespace orvi
