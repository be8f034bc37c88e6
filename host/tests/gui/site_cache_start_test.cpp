#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/browser_hooks.h"
#include "browser/active_tab.h"
#include "browser/open_page.h"
#include "click_until.h"
#include "fixtures/fake_site.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"

namespace orvi {
namespace {

// A documentation page as site generators write them: the search code in the
// head, the index that calls it at the body's end, the page's own code
// deferred, the section toggles loaded asynchronously, and one more script
// added once the page has loaded. Every script sets itself up on
// DOMContentLoaded or load, and notes that it ran.
constexpr const char* DOCS_PAGE = R"(<!doctype html><html><head><title>Reference</title>
  <script src="/_static/searchtools.js"></script>
  <script defer src="/_static/main.js"></script>
  <script async src="/_static/toggles.js"></script>
  OLD_SCRIPT
  <style>body { font: 16px sans-serif; margin: 12px; } h2.toggle { cursor: pointer; color: rgb(30, 90, 160); }
    button.copy { margin: 4px 0 12px; }</style>
</head><body>
  <form id="search"><input id="q" name="q" placeholder="Search the docs"><button>Go</button></form>
  <ul id="results"></ul>
  <section><h2>Install</h2><div><pre>make install</pre></div></section>
  <section><h2>Usage</h2><div><pre>orvi --help</pre></div></section>
  <script src="/searchindex.js"></script>
  <script>addEventListener('load', () => setTimeout(() => {
    const late = document.createElement('script');
    late.src = '/_static/late.js';
    document.body.append(late);
  }));</script>
</body></html>)";

std::string docs_page(bool names_old_script) {
  std::string page = DOCS_PAGE;
  const std::string marker = "OLD_SCRIPT";
  return page.replace(page.find(marker), marker.size(),
                      names_old_script ? R"(<script src="/_static/old.js"></script>)" : "");
}

test::SiteResource script(const std::string& name, const std::string& code) {
  return {200, "application/javascript", "(window.ran = window.ran || []).push('" + name + "');\n" + code};
}

const std::string SEARCHTOOLS = R"(var Search = {
  index: null,
  setIndex(index) { this.index = index; },
  query(words) { return Object.keys(this.index).filter((title) => title.includes(words)); },
};
document.addEventListener('DOMContentLoaded', () => {
  document.getElementById('search').addEventListener('submit', (event) => {
    event.preventDefault();
    const results = document.getElementById('results');
    const found = Search.index ? Search.query(document.getElementById('q').value) : [];
    results.replaceChildren(...found.map((title) => Object.assign(document.createElement('li'), {textContent: title})));
    results.dataset.searched = Search.index ? 'yes' : 'preparing';
  });
});)";
const std::string SEARCHINDEX = R"(Search.setIndex({'install guide': 1, 'install notes': 2, 'usage': 3});)";
const std::string MAIN = R"(document.addEventListener('DOMContentLoaded', () => {
  for (const pre of document.querySelectorAll('pre')) {
    const copy = Object.assign(document.createElement('button'), {className: 'copy', textContent: 'Copy'});
    copy.addEventListener('click', () => { copy.textContent = 'Copied'; });
    pre.after(copy);
  }
});)";
const std::string TOGGLES = R"(window.addEventListener('load', () => {
  for (const heading of document.querySelectorAll('section h2')) {
    heading.classList.add('toggle');
    heading.addEventListener('click', () => { heading.nextElementSibling.hidden = !heading.nextElementSibling.hidden; });
  }
});
document.addEventListener('DOMContentLoaded', () => { document.body.dataset.togglesSeen = 'DOMContentLoaded'; });)";
const std::string LATE = R"(window.addEventListener('load', () => { window.lateStarted = true; });)";
const std::string OLD = R"(document.addEventListener('DOMContentLoaded', () => { window.oldStarted = true; });)";

// What a reader of the page can use besides its search: copy buttons and
// section toggles.
constexpr const char* READER_TOOLS = R"(return [document.querySelectorAll('button.copy').length,
  document.querySelectorAll('h2.toggle').length];)";

class SiteCacheStart : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gui.open_chrome());
    gui.app().browser.hooks = make_browser_hooks();
  }

  const bool own_display_ = (test::use_own_display(), true);
  test::GuiApp gui;
  test::RealInput input{gui.shell()};
  const std::string label = tab_label("tab-1");
};

TEST_F(SiteCacheStart, CachedScriptsStartInThePagesOrderAndAReaderCanUseThePage) {
  test::SiteHost site({
      {"/docs/ref.html", {200, "text/html", docs_page(true)}},
      {"/_static/searchtools.js", script("tools", SEARCHTOOLS)},
      {"/_static/main.js", script("main", MAIN)},
      {"/_static/old.js", script("old", OLD)},
      {"/_static/toggles.js", script("toggles", TOGGLES)},
      {"/_static/late.js", script("late", LATE)},
      {"/searchindex.js", script("index", SEARCHINDEX)},
  });
  ASSERT_TRUE(navigate_to(gui.app(), site.url("/docs/ref.html"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(label, "(window.ran || []).length === 6"));
  // With the site's own scripts: two copy buttons, two toggles.
  ASSERT_EQ(gui.value_of(label, READER_TOOLS), Json::array({2, 2}));
  auto cached = gui.invoke("cache_page_css", {{"url", site.url("/docs/ref.html")}});
  ASSERT_TRUE(cached.ok()) << cached.error();
  ASSERT_EQ((*cached)["cached_sites"]["127.0.0.1"]["js_count"], 7) << cached->dump();  // and the inline one

  // The site's scripts are gone but the index (the toggles' answer is slow
  // to come), and the page no longer names the old script.
  for (const char* path : {"/_static/searchtools.js", "/_static/main.js", "/_static/late.js"}) {
    site.set(path, {404, "text/html", "<h1>Not Found</h1>"});
  }
  site.set("/_static/toggles.js", {404, "text/html", "<h1>Not Found</h1>", std::chrono::milliseconds(1500)});
  site.set("/docs/ref.html", {200, "text/html", docs_page(false)});
  ASSERT_EQ(gui.value_of(label, "window.beforeReload = true; return true;"), true);
  ASSERT_TRUE(gui.shell().reload(label).ok());
  ASSERT_TRUE(gui.wait_for_page(label, "!window.beforeReload && (window.ran || []).length === 6"))
      << gui.value_of(label, "return window.ran;").dump();
  // The cached search code ran in its place, before the index that calls it;
  // the deferred one before the document's DOMContentLoaded. The toggles'
  // copy, which ran after DOMContentLoaded, and the late one, which ran after
  // the load, set up on the events they missed. The old script, which the
  // page does not ask for, ran after the load, without start-up.
  const Json ran = gui.value_of(label, "return window.ran;");
  EXPECT_EQ(Json(std::vector<Json>(ran.begin(), ran.begin() + 3)), Json::array({"tools", "index", "main"})) << ran;
  ASSERT_TRUE(gui.wait_for_page(label, "document.querySelectorAll('h2.toggle').length === 2 && window.lateStarted"));
  EXPECT_EQ(gui.value_of(label,
                         "return [document.body.dataset.togglesSeen, window.ran.includes('old'), "
                         "window.oldStarted ?? null];"),
            Json::array({"DOMContentLoaded", true, nullptr}));
  EXPECT_EQ(gui.value_of(label, READER_TOOLS), Json::array({2, 2}));

  // The reader searches, copies and folds a section away.
  ASSERT_TRUE(test::click_element_until(
      gui, input, label, "#q", [&] { return gui.value_of(label, "return document.activeElement?.id;") == "q"; }));
  ASSERT_TRUE(input.type("install"));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(gui.wait_for_page(label, "document.getElementById('results').dataset.searched"));
  EXPECT_EQ(gui.value_of(label, "return [...document.querySelectorAll('#results li')].map((li) => li.textContent);"),
            Json::array({"install guide", "install notes"}));
  EXPECT_TRUE(test::click_element_until(gui, input, label, "button.copy", [&] {
    return gui.value_of(label, "return document.querySelector('button.copy').textContent;") == "Copied";
  }));
  EXPECT_TRUE(test::click_element_until(gui, input, label, "section:nth-of-type(2) h2", [&] {
    return gui.value_of(label, "return document.querySelector('section:nth-of-type(2) h2 + div').hidden;") == true;
  }));
  test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view(label)), "site_cache_docs_started_from_cache");

  // Each cached copy ran once, and a page cannot have one run again: not by
  // an error event of its own, nor by a script that fails again.
  ASSERT_EQ(gui.value_of(label, R"(const fake = document.createElement('script');
      fake.src = '/_static/main.js'; document.body.append(fake);
      fake.dispatchEvent(new Event('error'));
      const again = document.createElement('script'); again.src = '/_static/searchtools.js';
      return new Promise((done) => { again.onerror = () => setTimeout(() => done(true), 300);
                                     document.body.append(again); });)"),
            true);
  EXPECT_EQ(
      gui.value_of(label, "return [window.ran.length, document.querySelectorAll('[data-orvi-cached-src]').length];"),
      Json::array({6, 5}));
}

TEST_F(SiteCacheStart, APageOfAnotherOriginOfTheSiteIsNotGivenItsScripts) {
  test::SiteHost site({
      {"/docs/ref.html", {200, "text/html", docs_page(false)}},
      {"/_static/searchtools.js", script("tools", SEARCHTOOLS)},
      {"/_static/main.js", script("main", MAIN)},
      {"/searchindex.js", script("index", SEARCHINDEX)},
  });
  ASSERT_TRUE(navigate_to(gui.app(), site.url("/docs/ref.html"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(label, "(window.ran || []).length === 3"));
  auto cached = gui.invoke("cache_page_css", {{"url", site.url("/docs/ref.html")}});
  ASSERT_TRUE(cached.ok()) << cached.error();

  // The same host on another port serves the same page, without its scripts.
  test::SiteHost other_port({{"/docs/ref.html", {200, "text/html", docs_page(false)}}});
  ASSERT_TRUE(navigate_to(gui.app(), other_port.url("/docs/ref.html"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(label, "location.origin === new URL(" + Json(other_port.url("/")).dump() +
                                           ").origin && document.readyState === 'complete'"));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  gui.run_until([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(gui.value_of(label,
                         "return [window.ran ?? null, typeof Search, "
                         "document.querySelectorAll('[data-orvi-cached-src]').length];"),
            Json::array({nullptr, "undefined", 0}));
}

}  // namespace
}  // namespace orvi
