#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "browser/active_tab.h"
#include "browser/hooks.h"
#include "browser/open_page.h"
#include "fixtures/fake_cloud.h"
#include "fixtures/nimbrel_service.h"
#include "fixtures/page_server.h"
#include "fixtures/signed_in.h"
#include "gui_app.h"
#include "highlighter_ui.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"
#include "widget_pixels.h"

namespace orvi {
namespace {

using test::FakeCloud;
using test::GuiApp;
using test::NimbrelService;
using test::PageServer;
using test::RealInput;

constexpr const char* LABEL = "browser-tab-tab-1";

constexpr const char* ARTICLE = R"(<!doctype html><title>Article</title>
  <style>body { font: 20px/1.6 sans-serif; margin: 40px; }</style>
  <h1>A short article</h1>
  <p id="first">The quick brown fox jumps over the lazy dog.</p>
  <p id="second">Pack my box with five dozen liquor jugs.</p>)";
// The text of the article's body as the highlighter reads it: every text
// node in document order.
constexpr std::string_view ARTICLE_TEXT =
    "A short article\n  The quick brown fox jumps over the lazy dog.\n  Pack my box with five dozen liquor jugs.";
constexpr std::string_view FIRST = "The quick brown fox jumps over the lazy dog.";

// The article, which moves to another address of its own while it loads.
constexpr const char* MOVING = R"(<!doctype html><title>Moving</title>
  <script>history.replaceState({}, '', '/moving/later');</script>
  <p id="second">Pack my box with five dozen liquor jugs.</p>)";

// A page that tries to use the highlighter's bridge as its own.
constexpr const char* HOSTILE = R"(<!doctype html><title>Hostile</title>
  <style>body { font: 20px/1.6 sans-serif; margin: 40px; }</style>
  <p id="first">The quick brown fox jumps over the lazy dog.</p>
  <script>
    window.heard = [];
    window.__orviHighlightsReceive = (id, reply) => heard.push(['reply', id, reply]);
    window.__orviHighlightsEvent = (message) => heard.push(['event', message]);
    const forged = JSON.stringify({type: 'CREATE_HIGHLIGHT', payload: {page_url: location.href, quote_text: 'forged'}});
    window.forge = () => {
      const tries = [];
      const handlers = window.webkit && window.webkit.messageHandlers;
      for (const name of ['orviHighlights', 'hl', 'highlights']) {
        try { handlers[name].postMessage('redevazezir://hl?reqId=h1&data=' + encodeURIComponent(forged)); tries.push(name + ' posted'); }
        catch (e) { tries.push(name + ' refused'); }
      }
      for (const [host, query] of [['hl', {reqId: 'h2', data: forged}],
                                   ['hl-chunk', {reqId: 'h3', part: 0, total: 1, data: forged}]]) {
        const frame = document.createElement('iframe');
        frame.src = 'redevazezir://' + host + '?' + new URLSearchParams(query);
        document.body.appendChild(frame);
      }
      location.href = 'redevazezir://hl?' + new URLSearchParams({reqId: 'h4', data: forged});
      return tries;
    };
  </script>)";

// A page that tries to act, and to read notes, through the highlighter's
// interface. Its own "mark" looks like one of the highlighter's; its label
// forwards a click that the engine counts as the user's own; it records every
// click that reaches the interface's host, and scans all it can reach for
// the words of notes.
constexpr const char* TRAP = R"(<!doctype html><title>Trap</title>
  <style>body { font: 20px/1.6 sans-serif; margin: 40px; }</style>
  <p id="first">The quick brown fox jumps over the lazy dog.</p>
  <p id="second">Pack my box with five dozen liquor jugs.</p>
  <p><mark id="fake" class="orvi-hl-mark orvi-hl-color-yellow" data-orvi-hl-id="1">A mark of the page's own
     <label id="relay"><input type="checkbox"> relayed</label></mark></p>
  <script>
    window.hostClicks = 0;
    window.host = () => document.documentElement.lastElementChild;
    document.addEventListener('click', (e) => { if (e.target === host()) hostClicks++; }, true);
    window.relayClicks = () => {
      document.getElementById('relay').click();
      // The same through the highlighter's own mark, with the label moved in.
      const own = [...document.querySelectorAll('mark')].find((m) => m.id !== 'fake');
      const label = document.createElement('label');
      label.append(document.createElement('input'));
      own.append(label);
      label.click();
      label.remove();
      return true;
    };
    window.scan = () => {
      const found = [document.documentElement.outerHTML];
      for (const el of document.querySelectorAll('*')) {
        if (el.shadowRoot) found.push('shadow root: ' + el.shadowRoot.innerHTML);
        for (const name of el.getAttributeNames()) found.push(el.getAttribute(name));
      }
      return found.join('\n');
    };
  </script>)";

// A page that takes keys as some sites do: "/" and "s" jump to its search
// box, whatever field has the keyboard. It notes every key and every text
// input it sees.
constexpr const char* KEY_TAKER = R"(<!doctype html><title>Keys</title>
  <style>body { font: 20px/1.6 sans-serif; margin: 40px; }</style>
  <p id="first">The quick brown fox jumps over the lazy dog.</p>
  <p id="second">Pack my box with five dozen liquor jugs.</p>
  <input id="search" placeholder="Search">
  <script>
    window.seen = [];
    window.clicks = 0;
    document.addEventListener('click', () => clicks++, true);
    const search = document.getElementById('search');
    document.addEventListener('keydown', (e) => {
      seen.push(e.key);
      if (e.key === '/' || e.key === 's') {
        e.preventDefault();
        search.focus();
      }
    }, true);
    for (const type of ['keyup', 'keypress', 'beforeinput', 'input']) {
      document.addEventListener(type, (e) => seen.push(type + ' ' + (e.key || e.data)), true);
    }
  </script>)";

std::string big_page(std::size_t text_bytes) {
  std::string words;
  for (std::size_t i = 0; words.size() < text_bytes; ++i) words += "word" + std::to_string(i % 1000) + " ";
  words.resize(text_bytes);
  words.back() = '.';
  return "<!doctype html><title>Big</title><p id=\"big\">" + words + "</p>";
}

constexpr std::size_t ONE_MIB = std::size_t{1} << 20;

class HighlightsFlow : public testing::Test {
 protected:
  void SetUp() override {
    gui.app().cloud_base_url = cloud.base_url();
    ASSERT_TRUE(test::sign_in_as_alice(gui.app(), service, cloud.base_url()).ok());
    ASSERT_TRUE(gui.open_chrome());
  }

  // Opens `path` in tab-1 and waits until its highlighter has asked for the
  // page's highlights and drawn what it got.
  void open(const std::string& path) {
    const std::size_t lists = cloud.requests_to("GET", "/api/highlights").size();
    ASSERT_TRUE(navigate_to(gui.app(), server.url(path), "tab-1", false).ok());
    ASSERT_TRUE(ui.wait_ready());
    ASSERT_TRUE(gui.run_until([&] { return cloud.requests_to("GET", "/api/highlights").size() > lists; }));
  }

  // The centre of an element in the viewport: of its first line of text
  // when it holds text alone, so that a click lands on a word.
  std::pair<double, double> centre_of(const std::string& selector) {
    const Json rect = gui.value_of(LABEL, "const el = document.querySelector(" + Json(selector).dump() + R"();
      const range = document.createRange();
      range.selectNodeContents(el);
      const r = (el.children.length === 0 && range.getClientRects()[0]) || el.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];)");
    EXPECT_TRUE(rect.is_array()) << selector << ": " << rect.dump();
    if (!rect.is_array()) return {0, 0};
    return {rect[0].get<double>(), rect[1].get<double>()};
  }

  bool click(const std::string& selector, int count = 1) {
    const auto [x, y] = centre_of(selector);
    return input.click(LABEL, x, y, count);
  }

  // The highlighter's marks of highlight `id` (not the hostile page's own
  // look-alike, #fake): [class, title, text] of each.
  Json marks_of(std::int64_t id) {
    return gui.value_of(LABEL, "return [...document.querySelectorAll('mark.orvi-hl-mark[data-orvi-hl-id=\"" +
                                   std::to_string(id) +
                                   "\"]:not(#fake)')].map(m => [m.className, m.title, m.textContent]);");
  }

  std::vector<test::CloudRequest> changes() {
    std::vector<test::CloudRequest> out;
    for (const auto& r : cloud.requests()) {
      if (r.method != "GET") out.push_back(r);
    }
    return out;
  }

  const bool own_display_ = (test::use_own_display(), true);
  // The servers outlive the application, whose tasks may still call them.
  FakeCloud cloud;
  NimbrelService service{cloud};
  PageServer server{{{"/article", ARTICLE},
                     {"/moving", MOVING},
                     {"/hostile", HOSTILE},
                     {"/trap", TRAP},
                     {"/trap/elsewhere", TRAP},
                     {"/keys", KEY_TAKER},
                     {"/big", big_page(ONE_MIB)}}};
  GuiApp gui;
  RealInput input{gui.shell()};
  test::HighlighterUi ui{gui, input, LABEL};
};

TEST_F(HighlightsFlow, ASelectionIsSavedDrawnRestoredChangedAndDeleted) {
  open("/article");
  ASSERT_TRUE(click("#first", 2));
  ASSERT_TRUE(ui.wait_shown(".orvi-hl-toolbar"));
  const Json selected = gui.value_of(LABEL, R"(
    const range = getSelection().getRangeAt(0);
    return [String(range), range.startOffset, range.endOffset, range.startContainer.parentNode.id];)");
  ASSERT_EQ(selected[3], "first") << selected.dump();
  const std::string raw = selected[0].get<std::string>();
  const auto start = selected[1].get<std::int64_t>();
  const auto end = selected[2].get<std::int64_t>();
  const std::string quote(raw.substr(0, raw.find_last_not_of(' ') + 1));
  ASSERT_FALSE(quote.empty());

  ASSERT_TRUE(ui.press(".orvi-hl-toolbar .orvi-hl-swatch-btn[data-color='green']"));
  ASSERT_TRUE(gui.run_until([&] { return service.highlights().size() == 1; }));
  // What the fake received, to the byte: the context is the body's text
  // around the selection, 64 characters at most on each side.
  const std::size_t at = ARTICLE_TEXT.find(FIRST) + static_cast<std::size_t>(start);
  const std::size_t to = ARTICLE_TEXT.find(FIRST) + static_cast<std::size_t>(end);
  Json expected = Json::object();
  expected["page_url"] = server.url("/article");
  expected["page_title"] = "Article";
  expected["quote_text"] = quote;
  expected["prefix_text"] = std::string(ARTICLE_TEXT.substr(at > 64 ? at - 64 : 0, std::min<std::size_t>(at, 64)));
  expected["suffix_text"] = std::string(ARTICLE_TEXT.substr(to, 64));
  expected["xpath"] = "/html/body/p";
  expected["start_offset"] = start;
  expected["end_offset"] = end;
  expected["color"] = "green";
  expected["note"] = "";
  expected["auto_summarize"] = false;
  const auto posted = cloud.requests_to("POST", "/api/highlights");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].body, expected.dump());
  ASSERT_TRUE(gui.run_until([&] { return marks_of(1).size() == 1; }));
  EXPECT_EQ(marks_of(1), Json::array({Json::array({"orvi-hl-mark orvi-hl-color-green", "", quote})}));
  EXPECT_FALSE(ui.shown(".orvi-hl-toolbar"));

  // Reload: the same text of the same paragraph is marked again.
  ASSERT_EQ(gui.value_of(LABEL, "window.beforeReload = true; return true;"), true);
  ASSERT_TRUE(gui.shell().reload(LABEL).ok());
  ASSERT_TRUE(gui.wait_for_page(
      LABEL, "!window.beforeReload && document.querySelector('mark.orvi-hl-mark[data-orvi-hl-id=\"1\"]')"));
  EXPECT_EQ(gui.value_of(LABEL, R"(
    const mark = document.querySelector('mark.orvi-hl-mark');
    return [mark.parentNode.id, mark.previousSibling.nodeValue.length, mark.textContent];)"),
            Json::array({"first", start, quote}));

  // Recolour through the popover.
  ASSERT_TRUE(click("mark.orvi-hl-mark"));
  ASSERT_TRUE(ui.press(".orvi-hl-popover .orvi-hl-swatch-btn[data-color='pink']"));
  ASSERT_TRUE(gui.run_until([&] { return changes().size() == 2; }));
  EXPECT_EQ(changes()[1].method, "PATCH");
  EXPECT_EQ(changes()[1].path, "/api/highlights/1");
  EXPECT_EQ(changes()[1].body, R"({"color":"pink"})");
  ASSERT_TRUE(gui.run_until([&] { return marks_of(1)[0][0] == "orvi-hl-mark orvi-hl-color-pink"; }));

  // A note: written into the popover, which the recolouring left open.
  ASSERT_TRUE(ui.wait_shown(".orvi-hl-popover .orvi-hl-input"));
  // Markup in a note stays text wherever it goes: written in as a paste
  // would put it.
  ASSERT_EQ(ui.value(R"(
    const field = ui.querySelector('.orvi-hl-popover .orvi-hl-input');
    field.value = '<b>kept</b> for later';
    return field.value;)"),
            "<b>kept</b> for later");
  ASSERT_TRUE(ui.press(".orvi-hl-popover .orvi-hl-btn-primary"));
  ASSERT_TRUE(gui.run_until([&] { return changes().size() == 3; }));
  EXPECT_EQ(changes()[2].body, R"({"note":"<b>kept</b> for later"})");
  // The mark shows that it has a note; the note itself stays out of the page.
  ASSERT_TRUE(gui.run_until([&] { return marks_of(1)[0][0] == "orvi-hl-mark orvi-hl-color-pink orvi-hl-has-note"; }));
  EXPECT_EQ(marks_of(1)[0][1], "");
  EXPECT_EQ(service.highlights().at(0)["note"], "<b>kept</b> for later");
  // The note stays text: no element was made of it.
  EXPECT_EQ(gui.value_of(LABEL, "return document.querySelectorAll('b').length;"), 0);

  // The popover shows it again; then Delete.
  ASSERT_TRUE(click("mark.orvi-hl-mark"));
  ASSERT_TRUE(ui.wait_shown(".orvi-hl-popover .orvi-hl-btn-danger"));
  EXPECT_EQ(ui.value("return ui.querySelector('.orvi-hl-popover .orvi-hl-input').value;"), "<b>kept</b> for later");
  ASSERT_TRUE(ui.press(".orvi-hl-popover .orvi-hl-btn-danger"));
  ASSERT_TRUE(gui.run_until([&] { return service.highlights().empty(); }));
  EXPECT_EQ(changes().back().method, "DELETE");
  EXPECT_EQ(changes().back().path, "/api/highlights/1");
  ASSERT_TRUE(gui.run_until([&] { return marks_of(1).empty(); }));
  EXPECT_EQ(gui.value_of(LABEL, "return document.getElementById('first').textContent;"), std::string(FIRST));
}

TEST_F(HighlightsFlow, AHostilePageCannotUseTheBridge) {
  open("/hostile");
  // Only changes count: the chrome's highlights badge reads the page's list
  // whenever the tab reports its address, at times of its own.
  const std::size_t before = changes().size();
  EXPECT_EQ(gui.value_of(LABEL, "return forge();"),
            Json::array({"orviHighlights refused", "hl refused", "highlights refused"}));
  // The page is still there: its own navigation to the scheme went nowhere.
  gui.run_until([] { return false; }, std::chrono::seconds(2));
  EXPECT_EQ(gui.value_of(LABEL, "return document.title;"), "Hostile");

  // The user's own highlight, whose toolbar the page then tries to press.
  ASSERT_TRUE(click("#first", 2));
  ASSERT_TRUE(ui.wait_shown(".orvi-hl-toolbar"));
  EXPECT_EQ(gui.value_of(LABEL, R"(
    const host = document.documentElement.lastElementChild;
    host.click();
    host.dispatchEvent(new MouseEvent('click', {bubbles: true, composed: true}));
    return [document.querySelector('.orvi-hl-toolbar'), host.shadowRoot];)"),
            Json::array({nullptr, nullptr}));
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(changes().size(), before);

  ASSERT_TRUE(ui.press(".orvi-hl-toolbar .orvi-hl-swatch-btn[data-color='blue']"));
  ASSERT_TRUE(gui.run_until([&] { return marks_of(1).size() == 1; }));
  ASSERT_TRUE(gui.invoke("set_highlight_config", {{"defaultColor", "pink"}}).ok());
  ASSERT_TRUE(gui.invoke("scroll_to_highlight", {{"id", 1}}).ok());
  gui.run_until([] { return false; }, std::chrono::seconds(1));

  const auto highlights = service.highlights();
  ASSERT_EQ(highlights.size(), 1u);
  EXPECT_NE(highlights[0]["quote_text"], "forged");
  EXPECT_EQ(changes().size(), 1u);
  // Neither the replies nor the browser's messages reached the page.
  EXPECT_EQ(gui.value_of(LABEL, "return heard;"), Json::array());
}

Json trap_highlight(const std::string& page_url, const std::string& quote, const std::string& note) {
  return {{"page_url", page_url}, {"page_title", "Trap"}, {"quote_text", quote}, {"prefix_text", ""},
          {"suffix_text", ""},    {"xpath", ""},          {"start_offset", 0},   {"end_offset", quote.size()},
          {"color", "green"},     {"note", note}};
}

// A page makes a mark of its own and has a label forward clicks into it and
// into the highlighter's marks; it moves to another address of its site to
// have that address's highlights restored, and reads all it can reach.
TEST_F(HighlightsFlow, APageCanNeitherOpenThePopoverNorReadNotes) {
  const auto here = service.add_highlight(trap_highlight(server.url("/trap"), "quick brown fox", "note of this page"));
  const auto elsewhere =
      service.add_highlight(trap_highlight(server.url("/trap/elsewhere"), "five dozen", "secret of elsewhere"));
  ASSERT_EQ(here, 1);
  open("/trap");
  ASSERT_TRUE(gui.run_until([&] { return marks_of(1).size() == 1; }));

  ASSERT_EQ(gui.value_of(LABEL, "return relayClicks();"), true);
  ASSERT_TRUE(click("#fake"));
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_FALSE(ui.shown(".orvi-hl-popover"));

  // Back from a further address: the highlighter restores for the address
  // it comes back to.
  ASSERT_EQ(gui.value_of(LABEL, R"(
    history.pushState({}, '', '/trap/elsewhere');
    history.pushState({}, '', '/trap/further');
    history.back();
    return true;)"),
            true);
  ASSERT_TRUE(gui.run_until([&] { return marks_of(elsewhere).size() == 1; }));
  // The user opens the popover of the restored highlight: the note is shown
  // to the user, in the interface the page cannot reach.
  ASSERT_TRUE(click("mark.orvi-hl-mark[data-orvi-hl-id='" + std::to_string(elsewhere) + "']:not(#fake)"));
  ASSERT_TRUE(ui.wait_shown(".orvi-hl-popover"));
  EXPECT_EQ(ui.value("return ui.querySelector('.orvi-hl-popover .orvi-hl-input').value;"), "secret of elsewhere");
  const Json seen = gui.value_of(LABEL, "return scan();");
  ASSERT_TRUE(seen.is_string());
  EXPECT_EQ(seen.get<std::string>().find("secret"), std::string::npos);
  EXPECT_EQ(seen.get<std::string>().find("note of this page"), std::string::npos);
  EXPECT_NE(seen.get<std::string>().find("five dozen"), std::string::npos);
  if (auto pixels = test::WidgetPixels::of(GTK_WIDGET(gui.shell().web_view(LABEL)))) {
    const auto folder = std::filesystem::current_path() / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(pixels->save_png((folder / "highlighter-popover-on-hostile-page.png").string()));
  }
  EXPECT_TRUE(changes().empty());
}

// A page without highlights runs nothing of the highlighter's; one that moves
// within its document to an address that has some gets them marked, also
// while it loads.
TEST_F(HighlightsFlow, APageMovingWithinItselfGetsTheHighlightsOfItsNewAddress) {
  const auto id = service.add_highlight(trap_highlight(server.url("/article/later"), "five dozen", ""));
  open("/article");
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(gui.value_of(LABEL, "return typeof window.__orviHighlightsInjected;", HIGHLIGHTS_WORLD), Json("undefined"));

  ASSERT_EQ(gui.value_of(LABEL, "history.pushState({}, '', '/article/later'); return true;"), true);
  ASSERT_TRUE(gui.run_until([&] { return marks_of(id).size() == 1; }));
  EXPECT_EQ(marks_of(id)[0][2], "five dozen");
  EXPECT_NE(
      gui.value_of(
          LABEL, "return getComputedStyle(document.querySelector('mark.orvi-hl-mark')).backgroundImage.slice(0, 15);"),
      Json("none"));
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view(LABEL)), "highlights_after_push_state");

  const auto moved = service.add_highlight(trap_highlight(server.url("/moving/later"), "five dozen", ""));
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/moving"), "tab-1", false).ok());
  // Soon after the load, not at the browser's next look at the page.
  ASSERT_TRUE(gui.run_until([&] { return marks_of(moved).size() == 1; }, std::chrono::seconds(10)));
}

// The page cannot press the interface, so it tries to have the user press
// it unknowingly: each trick is played on the open popover (and one on the
// toolbar) before a real click where its button then is.
TEST_F(HighlightsFlow, APressOnAControlThePageHasTamperedWithDoesNothing) {
  const auto id = service.add_highlight(trap_highlight(server.url("/trap"), "quick brown fox", ""));
  open("/trap");
  ASSERT_TRUE(gui.run_until([&] { return marks_of(id).size() == 1; }));
  const std::string mark = "mark.orvi-hl-mark[data-orvi-hl-id='" + std::to_string(id) + "']:not(#fake)";

  struct Trick {
    const char* name;
    const char* play;  // in the page
    const char* undo;
  };
  const Trick tricks[] = {
      {"the host made see-through", "host().style.setProperty('opacity', '0', 'important');",
       "host().style.removeProperty('opacity');"},
      {"the host moved", "host().style.setProperty('transform', 'translate(40px, 60px)', 'important');",
       "host().style.removeProperty('transform');"},
      {"the host resized",
       "host().style.setProperty('transform-origin', '0 0', 'important');"
       "host().style.setProperty('transform', 'scale(1.5)', 'important');",
       "host().style.removeProperty('transform'); host().style.removeProperty('transform-origin');"},
      {"the whole page faded", "document.documentElement.style.filter = 'opacity(0.01)';",
       "document.documentElement.style.filter = '';"},
      {"covered by the page's own top layer",
       "const cover = document.createElement('div'); cover.id = 'cover'; cover.popover = 'manual';"
       "cover.textContent = 'Play'; cover.style.cssText = 'pointer-events: none; inset: 0; width: 100vw; "
       "height: 100vh; margin: 0; background: white;';"
       "document.body.append(cover); cover.showPopover();",
       "document.getElementById('cover').remove();"},
  };
  for (const Trick& trick : tricks) {
    SCOPED_TRACE(trick.name);
    ASSERT_TRUE(click(mark));
    ASSERT_TRUE(ui.wait_shown(".orvi-hl-popover"));
    const Json clicks = gui.value_of(LABEL, "return hostClicks;");
    ASSERT_EQ(gui.value_of(LABEL, std::string(trick.play) + "return true;"), true);
    ASSERT_TRUE(ui.press(".orvi-hl-popover .orvi-hl-btn-danger"));
    // The click reached the interface, which did nothing with it.
    ASSERT_TRUE(gui.run_until([&] { return gui.value_of(LABEL, "return hostClicks;") != clicks; }));
    gui.run_until([] { return false; }, std::chrono::seconds(1));
    EXPECT_TRUE(changes().empty());
    ASSERT_EQ(gui.value_of(LABEL, std::string(trick.undo) + "return true;"), true);
    ASSERT_TRUE(input.key("Escape"));
    ASSERT_TRUE(ui.wait_gone(".orvi-hl-popover"));
  }

  // The toolbar likewise.
  ASSERT_TRUE(click("#second", 2));
  ASSERT_TRUE(ui.wait_shown(".orvi-hl-toolbar"));
  ASSERT_EQ(gui.value_of(LABEL, "host().style.setProperty('opacity', '0', 'important'); return true;"), true);
  ASSERT_TRUE(ui.press(".orvi-hl-toolbar .orvi-hl-swatch-btn"));
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_TRUE(changes().empty());
  ASSERT_TRUE(input.key("Escape"));

  // Untouched, the same press deletes.
  ASSERT_TRUE(click(mark));
  ASSERT_TRUE(ui.press(".orvi-hl-popover .orvi-hl-btn-danger"));
  ASSERT_TRUE(gui.run_until([&] { return service.highlights().empty(); }));
  EXPECT_EQ(changes().size(), 1u);
}

// A page that is not a web address restores nothing, so no settings from the
// browser name the cloud service there: the address comes with the script.
TEST_F(HighlightsFlow, TheCloudButtonOpensTheApplicationsCloudService) {
  open("/article");
  const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "article.html";
  std::ofstream(file) << ARTICLE;
  ASSERT_TRUE(gui.listen_in_chrome({"browser-open-tab"}));
  ASSERT_TRUE(gui.shell().load_url(LABEL, "file://" + file.string()).ok());
  // A file page runs in a web process of its own, started now: on a loaded
  // two-core machine that has taken longer than half a minute.
  ASSERT_TRUE(ui.wait_ready("location.protocol === 'file:'", std::chrono::seconds(90)));

  ASSERT_TRUE(click("#first", 2));
  ASSERT_TRUE(ui.press(".orvi-hl-toolbar .orvi-hl-swatch-btn[data-color='green']"));
  ASSERT_TRUE(gui.run_until([&] { return marks_of(1).size() == 1; }));
  ASSERT_TRUE(click("mark.orvi-hl-mark"));
  ASSERT_TRUE(ui.press(".orvi-hl-popover-actions .orvi-hl-btn:nth-child(2)"));
  ASSERT_TRUE(gui.run_until([&] { return !gui.heard("browser-open-tab").empty(); }));
  EXPECT_EQ(gui.heard("browser-open-tab"), (std::vector<nlohmann::json>{{{"url", cloud.base_url() + "/highlights"}}}));
}

// Every piece of a long request arrives: the whole selection is saved and
// marked.
TEST_F(HighlightsFlow, AOneMebibyteSelectionIsSavedWhole) {
  open("/big");
  ASSERT_EQ(gui.value_of(LABEL, R"(
    getSelection().selectAllChildren(document.getElementById('big'));
    return String(getSelection()).length;)"),
            static_cast<std::int64_t>(ONE_MIB));
  ASSERT_TRUE(gui.invoke("grab_selection_for_highlight").ok());
  ASSERT_TRUE(gui.run_until([&] { return service.highlights().size() == 1; }, std::chrono::seconds(60)));
  const auto saved = service.highlights()[0];
  const std::string text = big_page(ONE_MIB);
  const auto begin = text.find("<p id=\"big\">") + 12;
  EXPECT_TRUE(saved["quote_text"] == text.substr(begin, ONE_MIB)) << "the quote differs";
  EXPECT_EQ(saved["color"], "yellow");
  ASSERT_TRUE(gui.run_until([&] {
    return gui.value_of(LABEL,
                        "return [...document.querySelectorAll('mark[data-orvi-hl-id=\"1\"]')]"
                        ".map(m => m.textContent).join('').length;") == Json(ONE_MIB);
  }));
}

// The note field, which the browser lays over the highlighter's panels.
class HighlightNote : public HighlightsFlow {
 protected:
  void SetUp() override {
    HighlightsFlow::SetUp();
    open("/keys");
  }

  GtkWidget* field() { return gui.shell().note_field(LABEL); }
  std::string field_text() { return gtk_editable_get_text(GTK_EDITABLE(field())); }
  bool wait_field(bool open) {
    return gui.run_until([&] { return (field() != nullptr) == open; }, std::chrono::seconds(10));
  }

  // Types as the user does, a key at a time, into whatever has the keyboard.
  bool type(std::string_view text) {
    const bool typed = input.type(text);
    // The keys are on their way: the window handles them as the loop runs.
    const auto handled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    gui.run_until([&] { return std::chrono::steady_clock::now() >= handled; }, std::chrono::seconds(1));
    return typed;
  }

  Json seen() { return gui.value_of(LABEL, "return seen;"); }
};

TEST_F(HighlightNote, KeepsEveryKeyTypedIntoItAndThePageSeesNone) {
  // A new highlight with a note, from the selection toolbar.
  ASSERT_TRUE(click("#first", 2));
  ASSERT_TRUE(ui.wait_shown(".orvi-hl-toolbar"));
  ASSERT_TRUE(ui.press(".orvi-hl-toolbar > .orvi-hl-btn"));  // "+ Note"
  ASSERT_TRUE(wait_field(true));
  EXPECT_STREQ(gtk_entry_get_placeholder_text(GTK_ENTRY(field())), "Add a note...");
  // The page's script cannot take the keyboard back.
  ASSERT_EQ(gui.value_of(LABEL, "document.getElementById('search').focus(); return true;"), true);
  ASSERT_TRUE(type("see a/b 12/05"));
  // A colour chosen with the mouse meanwhile leaves the keyboard with the note.
  ASSERT_TRUE(ui.press(".orvi-hl-toolbar .orvi-hl-swatch-btn[data-color='blue']"));
  ASSERT_TRUE(type(" so sss"));
  EXPECT_EQ(field_text(), "see a/b 12/05 so sss");
  test::keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(field())), "highlight_note_typed_over_the_page");
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(gui.run_until([&] { return service.highlights().size() == 1; }));
  EXPECT_EQ(service.highlights()[0]["note"], "see a/b 12/05 so sss");
  EXPECT_EQ(service.highlights()[0]["color"], "blue");
  ASSERT_TRUE(wait_field(false));
  EXPECT_EQ(seen(), Json::array());

  // The same note, written on in the mark's popover and saved with its button.
  ASSERT_TRUE(gui.run_until(
      [&] { return gui.value_of(LABEL, "return document.querySelectorAll('mark.orvi-hl-mark').length;") == Json(1); }));
  ASSERT_TRUE(click("mark.orvi-hl-mark"));
  ASSERT_TRUE(ui.press(".orvi-hl-popover .orvi-hl-input"));
  ASSERT_TRUE(wait_field(true));
  EXPECT_STREQ(gtk_entry_get_placeholder_text(GTK_ENTRY(field())), "Note...");
  EXPECT_EQ(field_text(), "see a/b 12/05 so sss");
  ASSERT_TRUE(type(" / more s"));
  ASSERT_TRUE(ui.press(".orvi-hl-popover .orvi-hl-btn-primary"));  // "Save Note"
  ASSERT_TRUE(gui.run_until([&] { return changes().size() == 2; }));
  EXPECT_EQ(changes()[1].method, "PATCH");
  EXPECT_EQ(changes()[1].body, R"({"note":"see a/b 12/05 so sss / more s"})");
  ASSERT_TRUE(wait_field(false));
  ASSERT_TRUE(ui.wait_gone(".orvi-hl-popover"));

  // Escape leaves the note as it was and closes the popover, as in the page.
  ASSERT_TRUE(click("mark.orvi-hl-mark"));
  ASSERT_TRUE(ui.press(".orvi-hl-popover .orvi-hl-input"));
  ASSERT_TRUE(wait_field(true));
  ASSERT_TRUE(type(" lost"));
  ASSERT_TRUE(input.key("Escape"));
  ASSERT_TRUE(wait_field(false));
  ASSERT_TRUE(ui.wait_gone(".orvi-hl-popover"));
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(changes().size(), 2u);
  EXPECT_EQ(service.highlights()[0]["note"], "see a/b 12/05 so sss / more s");

  EXPECT_EQ(seen(), Json::array());
  EXPECT_EQ(gui.value_of(LABEL, "return document.documentElement.outerHTML.includes('12/05');"), false);
  // Typed afterwards, keys are the page's again.
  ASSERT_TRUE(type("s"));
  EXPECT_EQ(seen(), Json::array({"s", "keyup s"}));
}

// The highlighter's messages for the field, sent without the user's click,
// as a page able to send them would: nothing opens, and one click opens one
// field however many ask.
TEST_F(HighlightNote, OpensOnlyOnTheUsersClickAndOneAtATime) {
  const std::string forge = R"(
    for (let i = 0; i < 5; i++) {
      window.webkit.messageHandlers.orviHighlights.postMessage(
        'redevazezir://hl-note?action=open&id=note-' + i + '&field=mark&text=&left=40&top=' + (40 + 40 * i) +
        '&width=200&height=28');
    }
    return true;)";
  ASSERT_EQ(gui.value_of(LABEL, forge, HIGHLIGHTS_WORLD), true);
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(field(), nullptr);

  ASSERT_TRUE(click("#second"));
  ASSERT_TRUE(gui.run_until([&] { return gui.value_of(LABEL, "return clicks;") == Json(1); }));
  ASSERT_EQ(gui.value_of(LABEL, forge, HIGHLIGHTS_WORLD), true);
  ASSERT_TRUE(wait_field(true));
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  int fields = 0;
  GtkWidget* frame = gtk_widget_get_parent(field());
  for (GtkWidget* child = gtk_widget_get_first_child(frame); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_ENTRY(child)) ++fields;
  }
  EXPECT_EQ(fields, 1);
}

}  // namespace
}  // namespace orvi
