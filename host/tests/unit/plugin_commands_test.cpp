/*
 * Calls the plugin commands for events, notifications and opening links through a fake app, and
 * checks who may call them, which arguments they take and what they answer. A command passes the
 * permission check first, then its arguments are read, and only then does it reach the shell, the
 * notifier or the opener, whose fakes record what arrived. Error texts are mostly compared in
 * full, so changing their wording breaks these tests. Except in the permission test, commands go
 * through invoke without naming a caller.
 */
#include <gtest/gtest.h>

#include "support/fake_app.h"

namespace orvi {
namespace {

using test::FakeApp;

// The fields are the webview's label, its window's label and whether the content is local. The
// tab's page shares the window "main" with the chrome, so the window alone cannot decide what is
// allowed.
const PluginCaller CHROME{"ui", "main", true};
const PluginCaller TAB_PAGE{"tab-1", "main", false};

TEST(PluginCommands, PermissionSetDecidesWhoMayCallWhat) {
  struct Case {
    PluginCaller caller;
    std::string command;
    Json args;
    bool allowed;
  };
  // A grant needs local content, the right window and the exact command name. "main2" shows that
  // window names are compared whole and not by prefix, and "event|Listen" that case counts.
  const std::vector<Case> cases = {
      {CHROME, "plugin:event|listen", {{"event", "browser-download"}}, true},
      {CHROME, "plugin:event|unlisten", {{"event", "browser-download"}, {"eventId", 1}}, true},
      {CHROME, "plugin:notification|is_permission_granted", Json::object(), true},
      // Remote content is granted nothing, although its window is "main".
      {TAB_PAGE, "plugin:event|listen", {{"event", "browser-download"}}, false},
      {TAB_PAGE, "plugin:opener|open_url", {{"url", "https://example.com"}}, false},
      {TAB_PAGE, "plugin:notification|notify", {{"options", {{"title", "t"}}}}, false},
      // Local content in another window matches no grant.
      {{"ui", "settings", true}, "plugin:event|listen", {{"event", "browser-download"}}, false},
      {{"ui", "main2", true}, "plugin:event|listen", {{"event", "browser-download"}}, false},
      // Core commands beyond events are not granted.
      {CHROME, "plugin:window|close", Json::object(), false},
      {CHROME, "plugin:menu|new", Json::object(), false},
      {CHROME, "plugin:core:window|close", Json::object(), false},
      {CHROME, "plugin:event|Listen", {{"event", "browser-download"}}, false},
  };
  for (const auto& c : cases) {
    FakeApp f;
    auto r = f.invoke_from(c.caller, c.command, c.args);
    if (c.allowed) {
      EXPECT_TRUE(r.ok()) << c.command << " from " << c.caller.webview_label << ": " << r.error();
    } else {
      ASSERT_FALSE(r.ok()) << c.command << " from " << c.caller.webview_label << "/" << c.caller.window_label;
      EXPECT_EQ(r.error(), "Command " + c.command + " not allowed by the permission set");
      // A refused command must stop before it has any effect, so the fakes are checked as well as
      // the error.
      EXPECT_TRUE(f.opener().opened_urls.empty());
      EXPECT_TRUE(f.notifier().shown.empty());
    }
  }
}

TEST(PluginCommands, ListenAnswersIncreasingIdsAndChecksTheName) {
  FakeApp f;
  auto first = f.invoke("plugin:event|listen", {{"event", "browser-tab-title"}});
  auto second = f.invoke("plugin:event|listen", {{"event", "highlights-updated"}});
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(second.ok()) << second.error();
  ASSERT_TRUE(first->is_number_integer());
  // Only the order of the ids is fixed, not their values or the step between them.
  EXPECT_GT(second->get<std::int64_t>(), first->get<std::int64_t>());

  // Empty names, spaces, dots and characters outside ASCII are refused, while the hyphens in the
  // names above are accepted. The check covers only the start of the message, which names the
  // argument and the command.
  for (const char* bad : {"", "has space", "dot.name", "emoji✓"}) {
    auto r = f.invoke("plugin:event|listen", {{"event", bad}});
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_TRUE(r.error().starts_with("invalid args `event` for command `plugin:event|listen`: ")) << r.error();
  }
  auto missing = f.invoke("plugin:event|listen");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(),
            "invalid args `event` for command `plugin:event|listen`: command plugin:event|listen missing required key "
            "event");
}

TEST(PluginCommands, UnlistenNeedsAnIntegerId) {
  FakeApp f;
  // No listener was registered in this app, so id 3 is unknown; removing it still succeeds and
  // answers null.
  auto ok = f.invoke("plugin:event|unlisten", {{"event", "browser-download"}, {"eventId", 3}});
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_TRUE(ok->is_null());
  // A number written as a string is not converted; the error quotes the value and the type it
  // expected.
  auto bad = f.invoke("plugin:event|unlisten", {{"event", "browser-download"}, {"eventId", "3"}});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(),
            "invalid args `eventId` for command `plugin:event|unlisten`: invalid type: string \"3\", expected i64");
}

TEST(PluginCommands, EmitReachesTheChromeAndEmitToOnlyWhenAimedAtIt) {
  FakeApp f;
  f.open_main_window();
  const Json payload = {{"a", 1}};
  ASSERT_TRUE(f.invoke("plugin:event|emit", {{"event", "page-said"}, {"payload", payload}}).ok());
  ASSERT_TRUE(f.invoke("plugin:event|emit_to", {{"target", "ui"}, {"event", "to-ui"}, {"payload", "x"}}).ok());
  // A target may be a plain label or an object with a kind and a label. This call also leaves out
  // the payload, which arrives as null.
  ASSERT_TRUE(
      f.invoke("plugin:event|emit_to", {{"target", {{"kind", "Webview"}, {"label", "ui"}}}, {"event", "obj"}}).ok());
  // Aiming at another webview is no error: the call answers null like the others, but the event is
  // not delivered to the chrome.
  auto elsewhere = f.invoke("plugin:event|emit_to", {{"target", "tab-1"}, {"event", "lost"}, {"payload", 1}});
  ASSERT_TRUE(elsewhere.ok()) << elsewhere.error();
  EXPECT_TRUE(elsewhere->is_null());

  // Four calls succeeded but three events arrived; "lost" is the one missing.
  ASSERT_EQ(f.shell().events.size(), 3u);
  EXPECT_EQ(f.shell().events[0].name, "page-said");
  EXPECT_EQ(f.shell().events[0].payload, payload);
  EXPECT_EQ(f.shell().events[1].name, "to-ui");
  EXPECT_EQ(f.shell().events[1].payload, "x");
  EXPECT_EQ(f.shell().events[2].name, "obj");
  EXPECT_TRUE(f.shell().events[2].payload.is_null());

  struct Case {
    Json args;
    std::string text;
  };
  // The three failures are a missing target, a target of the wrong type, and an object without a
  // label. Each is reported against `target`, although the event name is valid.
  const std::vector<Case> failures = {
      {{{"event", "e"}},
       "invalid args `target` for command `plugin:event|emit_to`: command plugin:event|emit_to missing required key "
       "target"},
      {{{"target", 5}, {"event", "e"}},
       "invalid args `target` for command `plugin:event|emit_to`: invalid type: integer `5`, expected a string or a "
       "map"},
      {{{"target", {{"kind", "Any"}}}, {"event", "e"}},
       "invalid args `target` for command `plugin:event|emit_to`: missing field `label`"},
  };
  for (const auto& c : failures) {
    auto r = f.invoke("plugin:event|emit_to", c.args);
    ASSERT_FALSE(r.ok()) << c.args.dump();
    EXPECT_EQ(r.error(), c.text);
  }
  EXPECT_FALSE(f.invoke("plugin:event|emit", {{"event", "bad name"}}).ok());
  // The count is still three, so none of the failed calls sent an event before its error was
  // found.
  EXPECT_EQ(f.shell().events.size(), 3u);
}

TEST(PluginCommands, NotificationServiceAnswersForTheDesktop) {
  FakeApp f;
  auto granted = f.invoke("plugin:notification|is_permission_granted");
  ASSERT_TRUE(granted.ok());
  // No user decision is stored in this test; the chrome is told that notifications are granted
  // both when it checks and when it asks.
  EXPECT_EQ(*granted, true);
  auto requested = f.invoke("plugin:notification|request_permission");
  ASSERT_TRUE(requested.ok());
  EXPECT_EQ(*requested, "granted");

  ASSERT_TRUE(
      f.invoke("plugin:notification|notify", {{"options", {{"title", "Signed in"}, {"body", "Welcome"}}}}).ok());
  ASSERT_TRUE(f.invoke("plugin:notification|notify", {{"options", {{"title", "Bare"}, {"body", ""}}}}).ok());
  ASSERT_EQ(f.notifier().shown.size(), 2u);
  EXPECT_EQ(f.notifier().shown[0].title, "Signed in");
  EXPECT_EQ(f.notifier().shown[0].body, "Welcome");
  // An empty body is passed on as no body at all, not as an empty string.
  EXPECT_EQ(f.notifier().shown[1].body, std::nullopt);

  auto no_title = f.invoke("plugin:notification|notify", {{"options", {{"body", "b"}}}});
  ASSERT_FALSE(no_title.ok());
  EXPECT_EQ(no_title.error(), "invalid args `options` for command `plugin:notification|notify`: missing field `title`");

  // Makes the fake notifier fail. Its text must come back to the caller unchanged, without the
  // "invalid args" wording used for bad input.
  f.notifier().fail_with = "no daemon";
  auto failed = f.invoke("plugin:notification|notify", {{"options", {{"title", "t"}}}});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "no daemon");

  // Granted with the service but not served by this shell.
  auto cancel = f.invoke("plugin:notification|cancel", {{"notifications", {1}}});
  ASSERT_FALSE(cancel.ok());
  EXPECT_EQ(cancel.error(), "Command plugin:notification|cancel is not supported");
}

TEST(PluginCommands, OpenerOpensOnlyUrlsInItsScope) {
  struct Case {
    std::string url;
    bool opened;
  };
  const std::vector<Case> cases = {
      {"mailto:someone@example.com", true}, {"tel:+3212345678", true},     {"http://example.com/a?b=c", true},
      {"https://example.com", true},        {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
      {"ftp://example.com", false},         {"https:example.com", false},  {"", false},
  };
  for (const auto& c : cases) {
    FakeApp f;
    auto r = f.invoke("plugin:opener|open_url", {{"url", c.url}});
    if (c.opened) {
      ASSERT_TRUE(r.ok()) << c.url << ": " << r.error();
      // The address reaches the opener exactly as it was given, with nothing added or normalised.
      EXPECT_EQ(f.opener().opened_urls, std::vector<std::string>{c.url});
    } else {
      ASSERT_FALSE(r.ok()) << c.url;
      // Only the beginning is compared, so the message may go on after the address.
      EXPECT_TRUE(r.error().starts_with("Not allowed to open URL " + c.url)) << r.error();
      EXPECT_TRUE(f.opener().opened_urls.empty()) << c.url;
    }
  }
}

TEST(PluginCommands, RevealItemInDirUsesTheOpener) {
  FakeApp f;
  ASSERT_TRUE(f.invoke("plugin:opener|reveal_item_in_dir", {{"path", "/tmp/x.pdf"}}).ok());
  EXPECT_EQ(f.opener().revealed_paths, std::vector<std::filesystem::path>{"/tmp/x.pdf"});
  // An error from the opener itself is passed on word for word, as with the notifier.
  f.opener().fail_with = "No such file or directory";
  auto failed = f.invoke("plugin:opener|reveal_item_in_dir", {{"path", "/gone"}});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "No such file or directory");
}

}  // namespace
}  // namespace orvi
