/*
 * Keeps a shell's windows and web views in maps keyed by label and answers calls by looking up a
 * record and changing or reading its fields. Many operations first ask failure(), so that an
 * arranged error comes back before anything changes. Answers owed to a callback are worked out
 * during the call but delivered through post_to_main, and so arrive only when run_posted runs. A
 * load passes from provisional_url to url and page_url, started by page_starts_load or load_url
 * and ended by page_finishes_load or page_load_fails. Only the posted queue is locked; the maps
 * and counters are not, so calls that touch them must not overlap between threads.
 */
#include "shell/fake/fake_shell.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "common/text.h"
#include "common/url.h"
#include "common/user_agent_check.h"
#include "shell/event_name.h"

namespace orvi::shell {
namespace {

// Drops one leading dot, so that ".example.com" and "example.com" compare equal. The result points
// into the argument's text and must not outlive it.
std::string_view bare_domain(std::string_view domain) {
  if (domain.starts_with('.')) domain.remove_prefix(1);
  return domain;
}

// What makes two cookies one: the name and path exactly, the domain without its leading dot and in
// any letter case. Other fields, such as `secure`, do not count, so a cookie that differs only
// there replaces or deletes the kept one.
bool same_cookie(const Cookie& a, const Cookie& b) {
  return a.name == b.name && ascii_lowercase(bare_domain(a.domain)) == ascii_lowercase(bare_domain(b.domain)) &&
         a.path == b.path;
}

// As a browser's store answers for an address: the host or one of its parent
// domains for a cookie of a domain, the path or a folder above it, and secure
// cookies for https alone.
bool sent_to(const Cookie& cookie, const Url& url) {
  // An address without a host gets no cookies; the next line relies on this check when it reads
  // the host.
  if (!url.host) return false;
  const std::string host = ascii_lowercase(*url.host);
  const std::string domain = ascii_lowercase(bare_domain(cookie.domain));
  // The dot put before the domain keeps the match on whole labels: ".example.com" goes to
  // "a.example.com" but not to "badexample.com". A domain stored without a leading dot matches
  // that one host alone.
  const bool host_match = host == domain || (cookie.domain.starts_with('.') && host.ends_with("." + domain));
  // A cookie path "/docs" matches "/docs" and "/docs/a" but not "/docsearch". The order of the
  // tests matters: once the prefix matches and the sizes differ, the address's path is the longer
  // one, so the index at the end is in range.
  const bool path_match =
      url.path.starts_with(cookie.path) &&
      (url.path.size() == cookie.path.size() || cookie.path.ends_with('/') || url.path[cookie.path.size()] == '/');
  return host_match && path_match && (!cookie.secure || url.scheme == "https");
}

}  // namespace

void FakeShell::post_to_main(std::function<void()> work) {
  std::lock_guard lock(posted_mutex_);
  posted_.push_back(std::move(work));
}

// Looks at the queue anew after each item, so one item that posts another answers 2. Work that
// always posts itself again would keep this from returning.
std::size_t FakeShell::run_posted() {
  std::size_t ran = 0;
  for (;;) {
    std::function<void()> work;
    {
      // Held only while one item is taken out. The work runs after the lock is released, because
      // it may call post_to_main, which takes the same non-recursive mutex.
      std::lock_guard lock(posted_mutex_);
      if (posted_.empty()) return ran;
      work = std::move(posted_.front());
      posted_.pop_front();
    }
    work();
    ++ran;
  }
}

// `done` is asked after the queue is drained and before the clock is checked, so it is asked at
// least once even with a zero timeout. The time limit does not interrupt work that is running; the
// short sleep gives other threads time to post.
bool FakeShell::run_posted_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    run_posted();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The entry is read, not used up: the operation goes on failing with this text until the test
// removes it from `failures`.
std::optional<Error> FakeShell::failure(std::string_view operation) const {
  auto it = failures.find(operation);
  if (it == failures.end()) return std::nullopt;
  return Error{it->second};
}

Status FakeShell::create_window(const WindowOptions& options) {
  if (auto e = failure("create_window")) return *e;
  FakeWindow w;
  w.options = options;
  w.title = options.title;
  // The size is stored without regard to the scale, which starts at 1.0. inner_size answers this
  // record as it is, so a test that changes `scale` must change `size` too if the two should
  // agree.
  w.size = {static_cast<std::uint32_t>(options.width), static_cast<std::uint32_t>(options.height)};
  windows.insert_or_assign(options.label, w);
  return {};
}

bool FakeShell::has_window(std::string_view label) const { return windows.contains(label); }

Result<double> FakeShell::scale_factor(std::string_view window) const {
  if (auto e = failure("scale_factor")) return *e;
  auto it = windows.find(window);
  if (it == windows.end()) return error("window not found");
  return it->second.scale;
}

Result<PhysicalSize> FakeShell::inner_size(std::string_view window) const {
  if (auto e = failure("inner_size")) return *e;
  auto it = windows.find(window);
  if (it == windows.end()) return error("window not found");
  return it->second.size;
}

// Asks for no arranged failure; an unknown window is the one error here.
Status FakeShell::set_title(std::string_view window, std::string_view title) {
  auto it = windows.find(window);
  if (it == windows.end()) return error("window not found");
  it->second.title = std::string(title);
  return {};
}

// A view that already has this label is replaced by a fresh record, whereas add_tab_view refuses a
// label in use.
Status FakeShell::add_chrome_view(std::string_view window, std::string_view label, std::string_view asset_path,
                                  const Rect& bounds, const Json& page_config) {
  if (auto e = failure("add_chrome_view")) return *e;
  if (!has_window(window)) return error("window not found");
  FakeWebView view;
  view.label = std::string(label);
  view.window = std::string(window);
  view.chrome = true;
  view.page_config = page_config;
  view.url = std::string(asset_path);
  view.bounds = bounds;
  webviews.insert_or_assign(view.label, std::move(view));
  return {};
}

// In the map's sorted order, not the order in which the views were added.
std::vector<std::string> FakeShell::webview_labels() const {
  std::vector<std::string> labels;
  for (const auto& [label, view] : webviews) labels.push_back(label);
  return labels;
}

bool FakeShell::has_webview(std::string_view label) const { return webviews.contains(label); }

// Every check comes before the first change, so a refused view leaves no record, data folder or
// store name behind.
Status FakeShell::add_tab_view(std::string_view window, TabViewOptions options) {
  if (auto e = failure("add_tab_view")) return *e;
  if (!has_window(window)) return error("window not found");
  if (has_webview(options.label)) return error("a webview with label `" + options.label + "` already exists");
  if (!options.user_agent.empty()) {
    if (auto agent = check_user_agent(options.user_agent); !agent) return agent;
  }
  FakeWebView view;
  view.label = options.label;
  view.window = std::string(window);
  view.url = options.url;
  // The first load counts as under way from the start: page_url stays empty until
  // page_finishes_load commits it.
  view.provisional_url = options.url;
  view.bounds = options.bounds;
  if (!options.is_private && options.data_dir) data_dirs_in_use.insert(*options.data_dir);
  // A private view shares only another private view's store.
  if (auto opener = webviews.find(options.shares_store_of);
      options.is_private && opener != webviews.end() && opener->second.options.is_private) {
    // The first opener's label names the store, and the name is handed on. If private "a" opens
    // "b" and "b" opens "c", all three carry "a" and cookie_store answers them alike.
    if (opener->second.store_name.empty()) opener->second.store_name = opener->first;
    view.store_name = opener->second.store_name;
  }
  // Moved last, since the lines above still read the options. The label was copied into the view,
  // so it can still serve as the key below.
  view.options = std::move(options);
  webviews.insert_or_assign(view.label, std::move(view));
  return {};
}

bool FakeShell::page_starts_load(std::string_view label, const std::string& url) {
  auto& view = webview(label);
  // A copy, so a handler that changes the view's options does not change which handlers are called
  // for the rest of this step.
  const auto handlers = view.options.handlers;
  // A refusal returns before anything is changed, so a load already under way stays as it was. A
  // view without this handler lets every navigation through.
  if (handlers.on_navigation && !handlers.on_navigation(url)) return false;
  view.provisional_url = url;
  if (handlers.on_page_load) handlers.on_page_load(LoadEvent::Started, view.url);
  return true;
}

void FakeShell::page_finishes_load(std::string_view label) {
  auto& view = webview(label);
  const auto handlers = view.options.handlers;
  // With no load under way, nothing is committed and only Finished is reported, for the address
  // the view already has.
  if (view.provisional_url) {
    // The pending address is taken out before the handlers run, so a load that one of them starts
    // stays pending for the next call.
    view.url = *std::exchange(view.provisional_url, std::nullopt);
    // Kept apart from url, which load_url overwrites at once: this is the address page_load_fails
    // returns to.
    view.page_url = view.url;
    view.question.reset();  // the page that asked is gone
    view.asked_once.clear();
    view.note.reset();
    // The certificate's state is told before the address, so a handler of the new address can
    // already go by it.
    if (handlers.on_page_certificate) handlers.on_page_certificate(view.url, view.certificate_flagged);
    if (handlers.on_page_address) handlers.on_page_address(view.url, AddressChange::NewDocument);
  }
  if (handlers.on_page_load) handlers.on_page_load(LoadEvent::Finished, view.url);
}

void FakeShell::page_load_fails(std::string_view label) {
  auto& view = webview(label);
  const auto handlers = view.options.handlers;
  view.provisional_url.reset();
  // Undoes what load_url wrote: with page A committed and B requested, url goes from B back to A.
  // If the very first load fails, page_url is still empty and url becomes empty too.
  view.url = view.page_url;
  if (handlers.on_page_load) handlers.on_page_load(LoadEvent::Failed, view.page_url);
}

// The label must exist, as nothing is checked here. The reference holds while other views come and
// go, since map entries do not move, but ends when this view is closed.
FakeWebView& FakeShell::webview(std::string_view label) { return webviews.find(label)->second; }

std::vector<EmittedEvent> FakeShell::events_named(std::string_view name) const {
  std::vector<EmittedEvent> out;
  std::copy_if(events.begin(), events.end(), std::back_inserter(out),
               [&](const EmittedEvent& e) { return e.name == name; });
  return out;
}

std::vector<std::string> FakeShell::event_lines() const {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.name + " " + e.payload.dump());
  return out;
}

Status FakeShell::set_bounds(std::string_view label, const Rect& bounds) {
  if (auto e = failure("set_bounds")) return *e;
  auto it = webviews.find(label);
  if (it == webviews.end()) return error("webview not found");
  it->second.bounds = bounds;
  return {};
}

Status FakeShell::set_visible(std::string_view label, bool visible) {
  if (auto e = failure("set_visible")) return *e;
  auto it = webviews.find(label);
  if (it == webviews.end()) return error("webview not found");
  // Compares with the old state, so it must come before the assignment below. Hide, hide, show,
  // hide counts 2.
  if (it->second.visible && !visible) ++it->second.times_hidden;
  it->second.visible = visible;
  return {};
}

Status FakeShell::load_url(std::string_view label, std::string_view url) {
  if (auto e = failure("load_url")) return *e;
  auto it = webviews.find(label);
  if (it == webviews.end()) return error("webview not found");
  // As WebKit does, the view names the requested address at once.
  it->second.url = std::string(url);
  // Makes the address the one page_finishes_load will commit. page_url keeps the old page in case
  // the load fails, and so does asked_once, which is emptied only when a new document arrives.
  // Neither on_navigation nor a Started event is called from here.
  it->second.provisional_url = std::string(url);
  it->second.loads.emplace_back(url);
  it->second.question.reset();
  it->second.note.reset();
  return {};
}

// During a load begun by load_url this is already the requested address; during one begun by
// page_starts_load it is still the old one.
Result<std::string> FakeShell::current_url(std::string_view label) const {
  if (auto e = failure("current_url")) return *e;
  auto it = webviews.find(label);
  if (it == webviews.end()) return error("webview not found");
  return it->second.url;
}

Status FakeShell::evaluate_script(std::string_view label, std::string_view script) {
  if (auto e = failure("evaluate_script")) return *e;
  auto it = webviews.find(label);
  if (it == webviews.end()) return error("webview not found");
  it->second.scripts.emplace_back(script);
  return {};
}

Status FakeShell::evaluate_script_in_world(std::string_view label, std::string_view world, std::string_view script) {
  if (auto e = failure("evaluate_script_in_world")) return *e;
  auto it = webviews.find(label);
  if (it == webviews.end()) return error("webview not found");
  it->second.world_scripts.push_back({std::string(world), std::string(script)});
  return {};
}

// Replaces the whole list of this world and leaves other worlds alone; an empty list is kept as an
// entry with no scripts.
void FakeShell::set_site_scripts(std::string_view world, const std::vector<SiteScript>& given) {
  site_scripts.insert_or_assign(std::string(world), given);
}

Status FakeShell::close_webview(std::string_view label) {
  auto it = webviews.find(label);
  if (it == webviews.end()) return error("webview not found");
  // The record goes with its cookies and recorded calls, and an open question or note is dropped
  // without its handler being called. The data folder stays in data_dirs_in_use.
  webviews.erase(it);
  return {};
}

Status FakeShell::set_cookie(std::string_view label, const Cookie& cookie) {
  if (auto e = failure("set_cookie")) return *e;
  auto it = webviews.find(label);
  if (it == webviews.end()) return error("webview not found");
  auto& cookies = it->second.cookies;
  // Removing before adding keeps at most one cookie of each identity; a replaced cookie moves to
  // the end, and get_cookies answers in that order.
  std::erase_if(cookies, [&](const Cookie& kept) { return same_cookie(kept, cookie); });
  cookies.push_back(cookie);
  return {};
}

void FakeShell::get_cookies(std::string_view label, std::string_view url,
                            std::function<void(Result<std::vector<Cookie>>)> done) {
  // Starts as a success with an empty list, which the last branch fills. It is a snapshot: a
  // cookie set after this call but before run_posted is not in the answer.
  Result<std::vector<Cookie>> answer = std::vector<Cookie>();
  auto it = webviews.find(label);
  auto parsed = parse_url(url);
  if (auto e = failure("get_cookies")) {
    answer = *e;
  } else if (it == webviews.end()) {
    answer = error("webview not found");
  } else if (!parsed) {
    answer = error("invalid address");
  } else {
    // Counts only reads that passed the checks above; a failed one leaves the number as it was.
    ++it->second.cookie_reads;
    for (const auto& cookie : it->second.cookies) {
      if (sent_to(cookie, *parsed)) answer->push_back(cookie);
    }
  }
  // `mutable` lets the lambda move its stored answer into the callback. `done` is called without a
  // check, so it must hold a function.
  post_to_main([done = std::move(done), answer = std::move(answer)]() mutable { done(std::move(answer)); });
}

Result<const void*> FakeShell::cookie_store(std::string_view label) const {
  auto it = webviews.find(label);
  if (it == webviews.end()) return error("webview not found");
  // The pointer is an identity to compare, not something to read. A view without a store name is
  // known by the address of its own cookie list, which stays put while the view exists.
  if (it->second.store_name.empty()) return static_cast<const void*>(&it->second.cookies);
  // insert gives back the element already there when the name is known, so views of one name get
  // the same address. Names are not removed from the set, which keeps those addresses valid.
  return static_cast<const void*>(&*store_names_.insert(it->second.store_name).first);
}

void FakeShell::delete_cookie(std::string_view label, const Cookie& cookie, std::function<void(Status)> done) {
  Status answer;
  auto it = webviews.find(label);
  if (auto e = failure("delete_cookie")) {
    answer = *e;
  } else if (it == webviews.end()) {
    answer = error("webview not found");
  } else {
    // Deleting a cookie the view does not hold changes nothing and still answers success.
    std::erase_if(it->second.cookies, [&](const Cookie& kept) { return same_cookie(kept, cookie); });
  }
  post_to_main([done = std::move(done), answer = std::move(answer)]() mutable { done(std::move(answer)); });
}

void FakeShell::delete_tab_cookie(const Cookie& cookie, std::function<void(Status)> done) {
  Status answer;
  if (auto e = failure("delete_tab_cookie")) {
    answer = *e;
  } else {
    for (auto& [label, view] : webviews) {
      if (!view.chrome) std::erase_if(view.cookies, [&](const Cookie& kept) { return same_cookie(kept, cookie); });
    }
  }
  post_to_main([done = std::move(done), answer = std::move(answer)]() mutable { done(std::move(answer)); });
}

Status FakeShell::set_application_menu(const std::vector<Submenu>& new_menu,
                                       std::function<void(const std::string& id)> on_item) {
  if (auto e = failure("set_application_menu")) return *e;
  // Reached only when no failure is arranged; otherwise the earlier menu, its handler and the
  // count all stay.
  menu = new_menu;
  ++menu_sets;
  on_menu_item_ = std::move(on_item);
  return {};
}

void FakeShell::choose_menu_item(const std::string& id) {
  // The id is passed on without being looked up in `menu`, and nothing happens before a menu with
  // a handler is set.
  if (on_menu_item_) on_menu_item_(id);
}

Status FakeShell::emit_to_ui(std::string_view event, const Json& payload) {
  if (auto e = failure("emit_to_ui")) return *e;
  // Checked before the chrome view is looked for, so a bad name fails even when nobody would hear
  // the event.
  if (!is_valid_event_name(event)) return error("invalid event name `" + std::string(event) + "`");
  // As on screen: without the chrome view, nobody hears the event.
  if (!has_webview(CHROME_VIEW_LABEL)) return {};
  events.push_back({std::string(event), payload});
  return {};
}

Status FakeShell::reload(std::string_view label) {
  if (auto e = failure("reload")) return *e;
  auto it = webviews.find(label);
  if (it == webviews.end()) return error("webview not found");
  // Only counted: no load begins, so the view's addresses and its open question or note stay as
  // they are.
  ++it->second.reloads;
  return {};
}

Status FakeShell::set_zoom(std::string_view label, double factor) {
  if (auto e = failure("set_zoom")) return *e;
  auto it = webviews.find(label);
  if (it == webviews.end()) return error("webview not found");
  it->second.zoom = factor;
  return {};
}

Status FakeShell::print(std::string_view label) {
  if (auto e = failure("print")) return *e;
  auto it = webviews.find(label);
  if (it == webviews.end()) return error("webview not found");
  ++it->second.prints;
  return {};
}

Status FakeShell::toggle_inspector(std::string_view label) {
  if (auto e = failure("toggle_inspector")) return *e;
  auto it = webviews.find(label);
  if (it == webviews.end()) return error("webview not found");
  ++it->second.inspector_toggles;
  return {};
}

Status FakeShell::focus(std::string_view label) {
  if (auto e = failure("focus")) return *e;
  if (!has_webview(label)) return error("webview not found");
  // Not cleared by close_webview, so this can name a view that is gone.
  focused = std::string(label);
  return {};
}

Status FakeShell::ask_over_page(std::string_view label, PageQuestion question) {
  auto it = webviews.find(label);
  if (it == webviews.end() || it->second.chrome) return error("webview not found");
  if (!it->second.visible) return error("The page is not shown");
  if (it->second.question) return error("A question is asked over the page already");
  // Comes after the other checks because the insert itself uses up the one chance: a question
  // refused for a hidden page can be asked again later. A key already in the set makes the insert
  // report false until page_finishes_load empties it. An empty key sets no limit.
  if (!question.once_per_document.empty() && !it->second.asked_once.insert(question.once_per_document).second) {
    return error("The page has been asked about this already");
  }
  it->second.question = std::move(question);
  return {};
}

bool FakeShell::answer_question(std::string_view label, bool accepted) {
  auto it = webviews.find(label);
  if (it == webviews.end() || !it->second.question) return false;
  // The handler is taken out and the question cleared before the call, so the handler can ask the
  // next question or close the view.
  auto on_answer = std::move(it->second.question->on_answer);
  it->second.question.reset();
  if (on_answer) on_answer(accepted);
  return true;
}

Status FakeShell::open_note_over_page(std::string_view label, PageNote note) {
  auto it = webviews.find(label);
  if (it == webviews.end() || it->second.chrome) return error("webview not found");
  auto& view = it->second;
  if (!view.visible) return error("The page is not shown");
  // Reading the click also uses it up. The checks before it come first so that a hidden page does
  // not cost the user's click.
  if (!std::exchange(view.clicked, false)) return error("The user did not click in the page");
  // A note still open ends as Closed with empty text, and its owner hears that before the new note
  // is put in place.
  if (view.note) {
    auto on_end = std::move(view.note->on_end);
    view.note.reset();
    if (on_end) on_end(PageNote::End::Closed, {});
  }
  view.note = std::move(note);
  return {};
}

Status FakeShell::place_note_over_page(std::string_view label, const Rect& place) {
  auto it = webviews.find(label);
  if (it == webviews.end() || !it->second.note) return error("No note is open over the page");
  it->second.note->place = place;
  return {};
}

Status FakeShell::end_note_over_page(std::string_view label, bool save) {
  auto it = webviews.find(label);
  if (it == webviews.end() || !it->second.note) return error("No note is open over the page");
  // Closing without saving needs no click and leaves one unspent, because the exchange runs only
  // when `save` is true.
  if (save && !std::exchange(it->second.clicked, false)) return error("The user did not click in the page");
  return user_ends_note(label, save ? PageNote::End::Saved : PageNote::End::Closed) ? Status{}
                                                                                    : error("No note is open");
}

// A flag, not a count: two clicks in a row still allow only one note to be opened or saved.
void FakeShell::user_clicks(std::string_view label) { webview(label).clicked = true; }

bool FakeShell::user_ends_note(std::string_view label, PageNote::End how) {
  auto it = webviews.find(label);
  if (it == webviews.end() || !it->second.note) return false;
  // Taken out whole before its handler runs, so the handler may open another note while this one's
  // text is still at hand. A note holding "abc" passes on "abc" when saved and an empty string
  // when closed.
  PageNote note = std::move(*it->second.note);
  it->second.note.reset();
  if (note.on_end) note.on_end(how, how == PageNote::End::Saved ? note.text : std::string());
  return true;
}

void FakeShell::clear_site_data(std::string_view label, std::string_view host, std::function<void(Status)> done) {
  Status answer;
  if (auto e = failure("clear_site_data")) {
    answer = *e;
  } else if (!webviews.contains(label)) {
    answer = error("webview not found");
  } else {
    // Recorded during the call, so a test can see it before run_posted delivers the answer.
    site_data_clears.push_back({std::string(label), std::string(host)});
  }
  post_to_main([done = std::move(done), answer = std::move(answer)]() mutable { done(std::move(answer)); });
}

void FakeShell::clear_tab_data(std::function<void()> done) {
  // The count and the emptying happen at once and ask for no arranged failure; only `done` waits
  // for run_posted. Cookies of the chrome view are kept.
  ++data_clears;
  for (auto& [label, view] : webviews) {
    if (!view.chrome) view.cookies.clear();
  }
  post_to_main(std::move(done));
}

// Paths are compared as written, without looking at the disk: "data/x" and "data/./x" count as two
// folders.
bool FakeShell::is_data_dir_in_use(const std::filesystem::path& dir) const { return data_dirs_in_use.contains(dir); }

Status FakeNotifier::show(const std::string& title, const std::optional<std::string>& body) {
  // A refused notification is not recorded, and the refusal lasts until the test clears fail_with.
  if (fail_with) return error(*fail_with);
  shown.push_back({title, body});
  return {};
}

Status FakeOpener::open_url(const std::string& url) {
  if (fail_with) return error(*fail_with);
  opened_urls.push_back(url);
  return {};
}

Status FakeOpener::open_path(const std::filesystem::path& path) {
  if (fail_with) return error(*fail_with);
  opened_paths.push_back(path);
  return {};
}

Status FakeOpener::reveal_path(const std::filesystem::path& path) {
  if (fail_with) return error(*fail_with);
  revealed_paths.push_back(path);
  return {};
}

Result<std::filesystem::path> FakePaths::app_data_dir() const {
  // Counted before the failure check, so an ask that fails counts as well.
  ++data_dir_asks;
  if (fail_with) return error(*fail_with);
  return root_ / "app.orvi.browser";
}

Result<std::filesystem::path> FakePaths::download_dir() const {
  // The general failure comes first: with both texts set, this one is answered. Otherwise the path
  // is only put together, and no folder is created.
  if (fail_with) return error(*fail_with);
  if (no_download_dir) return error(*no_download_dir);
  return root_ / "Downloads";
}

}  // namespace orvi::shell
