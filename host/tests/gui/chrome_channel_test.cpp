/*
 * Drives the "ui" page through its window.__ORVI__ API and checks what crosses between page and
 * host in both directions. Page-to-host tests run script with gui.call and compare the settled
 * promise or the recorded command; host-to-page tests emit an event and poll the page until its
 * listeners have run. Some tests use the app's own command handling, while others install an
 * invocation handler so that they see exactly what the page sends and choose the replies. The
 * remaining tests cover file serving, navigation limits and the event names the shell accepts.
 */
#include <gtest/gtest.h>

#include "app/args.h"
#include "fixtures/page_server.h"
#include "gui_app.h"

namespace orvi {
namespace {

using test::GuiApp;

// Gives the invoke test one command per outcome: an answer built from an argument, an answer from
// a Runs::Task command, a returned error, and a value that cannot be written out.
void add_test_commands(CommandTable& table) {
  table.add({"test_echo", {required("text", ArgType::Text)}, Runs::Main, [](App&, const Args& args) -> Result<Json> {
               return Json{{"echo", args.text("text")}};
             }});
  table.add({"test_on_worker", {}, Runs::Task, [](App&, const Args&) -> Result<Json> { return Json(42); }});
  table.add({"test_fails", {}, Runs::Main, [](App&, const Args&) -> Result<Json> { return error("it went wrong"); }});
  table.add({"test_unwritable", {}, Runs::Main, [](App&, const Args&) -> Result<Json> {
               // Building this value succeeds and the command returns it as a success; the failure
               // arises only when the Json is serialized, so it takes a different path from
               // test_fails.
               return Json(std::string("\xff"));  // not UTF-8: the writer refuses it
             }});
}

class ChromeChannel : public testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can assume the page is open.
  void SetUp() override { ASSERT_TRUE(gui.open_chrome()); }
  // gtest builds a new fixture for each test, so a handler set by one test does not carry over to
  // the next.
  GuiApp gui{add_test_commands};
};

// What an invoke call settled with, as the page sees it.
constexpr const char* SETTLE = R"(
  try {
    return {resolved: await window.__ORVI__.core.invoke(...ARGS)};
  } catch (failure) {
    return {rejected: failure, type: typeof failure};
  })";

// Compared without regard to member order.
nlohmann::json settle(GuiApp& gui, const std::string& args) {
  // args must be a JavaScript array expression, because the three dots before the placeholder stay
  // and spread it: ['nope'] becomes invoke(...['nope']).
  std::string body = SETTLE;
  body.replace(body.find("ARGS"), 4, args);
  auto answer = gui.call("ui", body);
  // If the script call itself fails, its error text becomes a JSON string, which matches no
  // expected object and so appears in the test's failure output.
  return nlohmann::json::parse(answer ? answer->dump() : Json(answer.error()).dump());
}

// The type member pins that the page receives a plain string; an Error object would report
// "object".
nlohmann::json rejected(const std::string& text) { return {{"rejected", text}, {"type", "string"}}; }

TEST_F(ChromeChannel, InvokeSettlesWithTheCommandsAnswerOrItsBareFailureText) {
  struct Case {
    std::string args;
    nlohmann::json expected;
  };
  const std::vector<Case> cases = {
      {R"(['test_echo', {text: 'h\u00e9llo </script> \u2028'}])",
       {{"resolved", {{"echo", "h\u00e9llo </script> \u2028"}}}}},
      {"['test_on_worker']", {{"resolved", 42}}},
      {"['nope']", rejected("Command nope not found")},
      {"['test_echo']",
       rejected("invalid args `text` for command `test_echo`: command test_echo missing required key text")},
      {"['test_echo', {text: 7}]",
       rejected("invalid args `text` for command `test_echo`: invalid type: integer `7`, expected a string")},
      {"['test_fails']", rejected("it went wrong")},
      {"['test_unwritable']", rejected("[json.exception.type_error.316] invalid UTF-8 byte at index 0: 0xFF")},
  };
  for (const auto& c : cases) EXPECT_EQ(settle(gui, c.args), c.expected) << c.args;
}

TEST_F(ChromeChannel, ThePageApiSendsEachCallAsOneCommandWithItsArguments) {
  std::vector<Json> sent;
  gui.shell().set_invocation_handler([&sent](shell::Invocation call) {
    sent.push_back({{"cmd", call.command},
                    {"args", call.args},
                    {"from", call.webview_label},
                    {"window", call.window_label},
                    {"local", call.local_content}});
    // Listening needs a number back: the 7 given here is what the unlisten case expects as its
    // eventId. The other commands get null, which is enough to settle the page's promise.
    call.reply(call.command == "plugin:event|listen" ? Json(7) : Json());
  });
  struct Case {
    std::string call;
    Json cmd;
    Json args;
  };
  // For listen, the expected arguments hold just the event name, since the callback stays in the
  // page.
  const std::vector<Case> cases = {
      {"core.invoke('anything')", "anything", Json::object()},
      {"event.emit('e', {x: 1})", "plugin:event|emit", {{"event", "e"}, {"payload", {{"x", 1}}}}},
      {"event.emitTo('main', 'e', 2)", "plugin:event|emit_to", {{"target", "main"}, {"event", "e"}, {"payload", 2}}},
      {"event.listen('e', () => {})", "plugin:event|listen", {{"event", "e"}}},
      {"event.listen('e', () => {}).then((unlisten) => unlisten())",
       "plugin:event|unlisten",
       {{"event", "e"}, {"eventId", 7}}},
      {"notification.isPermissionGranted()", "plugin:notification|is_permission_granted", Json::object()},
      {"notification.requestPermission()", "plugin:notification|request_permission", Json::object()},
      {"notification.sendNotification('Hi')", "plugin:notification|notify", {{"options", {{"title", "Hi"}}}}},
      {"notification.sendNotification({title: 'Hi', body: 'there'})",
       "plugin:notification|notify",
       {{"options", {{"title", "Hi"}, {"body", "there"}}}}},
      {"opener.openUrl('https://example.com/')", "plugin:opener|open_url", {{"url", "https://example.com/"}}},
      {"opener.revealItemInDir('/tmp/a b')", "plugin:opener|reveal_item_in_dir", {{"path", "/tmp/a b"}}},
  };
  for (const auto& c : cases) {
    // Without this, a call that sent nothing could pass on the command left by the case before it.
    sent.clear();
    auto answer = gui.call("ui", "await window.__ORVI__." + c.call + "; return true;");
    ASSERT_TRUE(answer.ok()) << c.call << ": " << answer.error();
    ASSERT_FALSE(sent.empty()) << c.call;
    const Json expected = {{"cmd", c.cmd}, {"args", c.args}, {"from", "ui"}, {"window", "main"}, {"local", true}};
    // The last command is the one compared because the unlisten case sends two, listen and then
    // unlisten.
    EXPECT_EQ(nlohmann::json::parse(sent.back().dump()), nlohmann::json::parse(expected.dump())) << c.call;
  }
}

TEST_F(ChromeChannel, DeliveredEventsReachEveryListenerOfTheirNameInOrder) {
  // The host side of listening answers the listener ids.
  int next_id = 0;
  // Ids count up from 1 in order of registration, so 'first' gets 1, the throwing listener 2,
  // 'third' 3 and 'gone' 4.
  gui.shell().set_invocation_handler([&next_id](shell::Invocation call) {
    call.reply(call.command == "plugin:event|listen" ? Json(++next_id) : Json());
  });
  // The throwing listener sits between two recording ones to show that its failure does not stop
  // later listeners. The fourth is removed before anything is emitted, so 'gone' must not appear.
  auto listening = gui.call("ui", R"(
    window.heard = [];
    await window.__ORVI__.event.listen('test-event', (e) => window.heard.push(['first', e]));
    await window.__ORVI__.event.listen('test-event', () => { throw new Error('a failing listener'); });
    await window.__ORVI__.event.listen('test-event', (e) => window.heard.push(['third', e]));
    const unlisten = await window.__ORVI__.event.listen('test-event', (e) => window.heard.push(['gone', e]));
    await unlisten();
    return true;)");
  ASSERT_TRUE(listening.ok()) << listening.error();

  const Json payload = {{"a", "</script> \u2028 '\"`"}, {"n", nullptr}};
  ASSERT_TRUE(gui.shell().emit_to_ui("test-event", payload).ok());
  // Nothing listens for this name, so a 3 in the heard list would mean that events are not matched
  // by name.
  ASSERT_TRUE(gui.shell().emit_to_ui("other-event", Json(3)).ok());
  ASSERT_TRUE(gui.shell().emit_to_ui("test-event", Json(2)).ok());

  Json heard;
  // Polls because a successful emit does not show that the listeners have run. Two events times
  // two recording listeners make four entries; heard starts as null, whose size is 0.
  ASSERT_TRUE(gui.run_until([&] {
    auto answer = gui.call("ui", "return window.heard;");
    if (answer) heard = *answer;
    return heard.size() >= 4;
  })) << heard.dump();
  auto entry = [](const char* listener, int id, const Json& sent) {
    return Json::array({listener, {{"event", "test-event"}, {"id", id}, {"payload", sent}}});
  };
  const Json expected =
      Json::array({entry("first", 1, payload), entry("third", 3, payload), entry("first", 1, 2), entry("third", 3, 2)});
  EXPECT_EQ(nlohmann::json::parse(heard.dump()), nlohmann::json::parse(expected.dump()));
}

// End to end, through the host's own listener registry.
TEST_F(ChromeChannel, AnEmittedEventReachesAListenerThePageRegistered) {
  // Keeps just the payload, so the result does not depend on which listener id the registry hands
  // out.
  auto listening = gui.call("ui", R"(
    window.heard = [];
    await window.__ORVI__.event.listen('test-event', (e) => window.heard.push(e.payload));
    return true;)");
  ASSERT_TRUE(listening.ok()) << listening.error();

  ASSERT_TRUE(gui.shell().emit_to_ui("test-event", Json{{"n", 1}}).ok());
  ASSERT_TRUE(gui.shell().emit_to_ui("test-event", Json{{"n", 2}}).ok());
  Json heard;
  ASSERT_TRUE(gui.run_until([&] {
    auto answer = gui.call("ui", "return window.heard;");
    if (answer) heard = *answer;
    return heard.size() >= 2;
  })) << heard.dump();
  EXPECT_EQ(heard, Json::array({Json{{"n", 1}}, Json{{"n", 2}}}));
}

TEST_F(ChromeChannel, TheChromeFilesAreServedWithTheirTypesAndNoPolicy) {
  // fetch resolves even for an HTTP error status, so 'refused' means the request itself failed and
  // not that a 404 came back. A header that is absent reads as null.
  auto served = gui.call("ui", R"(
    const out = {};
    for (const path of ['/index.html', '/main.js', 'styles.css', document.querySelector('link[rel=icon]').href]) {
      const response = await fetch(path);
      out[path] = [response.status, response.headers.get('content-type'),
                   response.headers.get('content-security-policy')];
    }
    for (const path of ['/missing.js', 'orvi://elsewhere/index.html']) {
      try { await fetch(path); out[path] = 'served'; } catch (failure) { out[path] = 'refused'; }
    }
    return out;)");
  ASSERT_TRUE(served.ok()) << served.error();
  // The icon's key is an absolute URL because a link element's href property returns the resolved
  // address.
  const nlohmann::json expected = {
      {"/index.html", {200, "text/html", nullptr}},
      {"/main.js", {200, "text/javascript", nullptr}},
      {"styles.css", {200, "text/css", nullptr}},
      {"orvi://localhost/assets/icon.png", {200, "image/png", nullptr}},
      {"/missing.js", "refused"},
      {"orvi://elsewhere/index.html", "refused"},
  };
  EXPECT_EQ(nlohmann::json::parse(served->dump()), expected);
}

TEST_F(ChromeChannel, TheChromePageCannotBeNavigatedAwayFromItsOwnFiles) {
  int loads = 0;
  gui.shell().set_chrome_loaded_handler([&loads] { ++loads; });
  test::PageServer server{{{"/stray", "<!doctype html><title>stray</title>"}}};
  const std::vector<std::string> strays = {server.url("/stray"), "data:text/html,<title>stray</title>"};
  for (std::size_t i = 0; i < strays.size(); ++i) {
    // Dumping the address as JSON yields a quoted and escaped literal that can be pasted into the
    // script.
    const std::string stray = Json(strays[i]).dump();
    auto before = gui.call("ui", "return history.length;");
    ASSERT_TRUE(before.ok()) << before.error();
    ASSERT_TRUE(gui.call("ui", "location.href = " + stray + "; return true;").ok()) << stray;
    EXPECT_EQ(gui.call("ui", "return window.open(" + stray + ") === null;").value(), Json(true)) << stray;

    // A later navigation to the chrome's own files goes ahead; the stray one
    // left no entry in the page's history.
    const std::string again = "/index.html?again-" + std::to_string(i);
    // Read before navigating, so a load that finishes quickly still counts as new.
    const int loads_before = loads;
    ASSERT_TRUE(gui.call("ui", "location.href = '" + again + "'; return true;").ok());
    ASSERT_TRUE(gui.run_until([&] { return loads > loads_before; })) << stray;
    EXPECT_EQ(*gui.shell().current_url("ui"), "orvi://localhost" + again) << stray;
    // With a length of 1 before, 2 is expected here; a stray page that had entered the history
    // would make it 3.
    EXPECT_EQ(gui.call("ui", "return history.length;").value(), Json(before->get<int>() + 1)) << stray;
    // A window.open that got through could also show up as a second webview.
    EXPECT_EQ(gui.shell().webview_labels(), std::vector<std::string>{"ui"});
  }
}

TEST_F(ChromeChannel, EventNamesOutsideTheAllowedCharactersAreRefused) {
  // Covers the empty name, a space, punctuation outside the set and a non-ASCII letter.
  for (const char* name : {"", "bad name", "semi;colon", "caf\u00e9"}) {
    EXPECT_FALSE(gui.shell().emit_to_ui(name, Json()).ok()) << name;
  }
  // The counterpart: one name holding a hyphen, slash, colon, underscore and digit is accepted,
  // even though this test registers no listener for it.
  EXPECT_TRUE(gui.shell().emit_to_ui("ok-name/with:all_kinds-1", Json()).ok());
}

}  // namespace
}  // namespace orvi
