/*
 * These tests cover how a page's request for permissions is answered from the decisions stored per
 * origin. The origin is taken from the tab's current address, each requested kind is looked up
 * under its lower-case key, and the stored texts become one answer for the whole request.
 * handle_tab_permission_request answers from stored decisions alone, while
 * answer_tab_permission_request can also return a question whose callback stores the user's reply.
 * Every test works on a FakeApp, so what store or a callback writes is what the next request
 * reads.
 */
#include <gtest/gtest.h>

#include "browser/browser_state.h"
#include "browser/site_permissions.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using shell::PermissionAnswer;
using shell::PermissionKind;
using test::FakeApp;

constexpr auto Allow = PermissionAnswer::Allow;
constexpr auto Deny = PermissionAnswer::Deny;
constexpr auto Default = PermissionAnswer::Default;

// Writes the text as given, without checking it, so tests can also store words that the code does
// not recognise. An existing decision for the same kind is replaced.
void store(FakeApp& f, const std::string& origin, const std::string& kind, const std::string& decision) {
  update_state(f.app(), [&](BrowserState& s) { s.site_permissions[origin][kind] = decision; });
}

PermissionAnswer ask(FakeApp& f, const std::string& page, std::vector<PermissionKind> kinds) {
  // The tab is opened on the first call only; later calls in the same test move it to another
  // page.
  if (!f.shell().has_webview("browser-tab-1")) f.open_tab_view("browser-tab-1", page);
  f.shell().webview("browser-tab-1").url = page;  // where the page is now, whichever frame asks
  return handle_tab_permission_request(f.app(), "browser-tab-1", kinds);
}

TEST(SitePermissions, DecisionTextsAreComparedExactly) {
  // Three words allow and three refuse. Anything else gives Default, including other letter cases
  // and extra spaces, so a misspelt decision never grants access.
  const std::vector<std::pair<std::string, PermissionAnswer>> cases = {
      {"allow", Allow}, {"grant", Allow},   {"granted", Allow}, {"deny", Deny}, {"denied", Deny},    {"block", Deny},
      {"ask", Default}, {"Allow", Default}, {"BLOCK", Default}, {"", Default},  {" allow", Default},
  };
  for (const auto& [decision, answer] : cases) EXPECT_EQ(answer_for_decision(decision), answer) << decision;
}

TEST(SitePermissions, KindKeysAreTheLowerCaseNames) {
  // These keys are what decisions are stored under, so a changed key would leave earlier decisions
  // unfound. Words are joined without a separator, as in "clipboardread".
  EXPECT_EQ(permission_kind_key(PermissionKind::Microphone), "microphone");
  EXPECT_EQ(permission_kind_key(PermissionKind::ClipboardRead), "clipboardread");
  EXPECT_EQ(permission_kind_key(PermissionKind::MediaKeySystemAccess), "mediakeysystemaccess");
  EXPECT_EQ(permission_kind_key(PermissionKind::PointerLock), "pointerlock");
  EXPECT_EQ(permission_kind_key(PermissionKind::Other), "other");
}

TEST(SitePermissions, TheDecisionOfThePagesOriginAnswersWithThePortOnlyWhenNotTheDefault) {
  FakeApp f;
  // Two origins on one host with opposite decisions, so a lookup by host name alone would give a
  // wrong answer below.
  store(f, "http://host.test:8080", "camera", "block");
  store(f, "https://host.test", "camera", "allow");
  store(f, "https://host.test", "geolocation", "ask");
  EXPECT_EQ(ask(f, "http://host.test:8080/room", {PermissionKind::Camera}), Deny);
  EXPECT_EQ(ask(f, "https://HOST.test:443/call?x=1", {PermissionKind::Camera}), Allow);
  // Plain http on the default port is a third origin; neither stored camera decision applies to
  // it.
  EXPECT_EQ(ask(f, "http://host.test/", {PermissionKind::Camera}), Default);
  EXPECT_EQ(ask(f, "https://host.test/", {PermissionKind::Geolocation}), Default);
  EXPECT_EQ(ask(f, "https://host.test/", {PermissionKind::Notifications}), Default);
  EXPECT_EQ(ask(f, "about:blank", {PermissionKind::Camera}), Default);
  // A tab that does not exist gives Default, not an error.
  EXPECT_EQ(handle_tab_permission_request(f.app(), "browser-tab-none", {PermissionKind::Camera}), Default);
}

TEST(SitePermissions, MicrophoneAndCameraTogetherNeedBothAllowedAndEitherRefusalRefuses) {
  // A refusal of either kind decides the request, whatever the other one says. Allow needs both,
  // so "allow" with "ask" or with nothing stored gives Default.
  const std::vector<std::tuple<std::string, std::string, PermissionAnswer>> cases = {
      {"allow", "allow", Allow}, {"allow", "ask", Default}, {"allow", "", Default},
      {"block", "allow", Deny},  {"allow", "deny", Deny},   {"", "", Default},
  };
  for (const auto& [microphone, camera, answer] : cases) {
    // A new app for each case, so no decision carries over from the one before.
    FakeApp f;
    if (!microphone.empty()) store(f, "https://meet.test", "microphone", microphone);
    if (!camera.empty()) store(f, "https://meet.test", "camera", camera);
    EXPECT_EQ(ask(f, "https://meet.test/", {PermissionKind::Microphone, PermissionKind::Camera}), answer)
        << microphone << " " << camera;
  }
}

TEST(SitePermissions, ADecisionChangedBetweenRequestsAppliesToTheNext) {
  FakeApp f;
  store(f, "https://a.test", "microphone", "allow");
  EXPECT_EQ(ask(f, "https://a.test/", {PermissionKind::Microphone}), Allow);
  // The decision is read from the state at each request; an answer kept from the first one would
  // still allow here.
  store(f, "https://a.test", "microphone", "deny");
  EXPECT_EQ(ask(f, "https://a.test/", {PermissionKind::Microphone}), Deny);
}

TEST(SitePermissions, WithNothingStoredThePopoversKindsAreAskedAndTheAnswerIsStoredForTheOrigin) {
  using K = PermissionKind;
  struct Case {
    std::vector<K> kinds;
    std::string stored_camera;  // for the page's origin; empty for none
    PermissionAnswer answer;
    std::string message;  // the question, when asked
  };
  // Stored words that are not recognised, such as "Allow", count as no decision and lead to a
  // question. A refusal of one kind settles the request without asking about the other. A kind
  // that is not offered sends the whole request to Default, even when Camera is asked for with it.
  const std::vector<Case> cases = {
      {{K::Camera}, "", PermissionAnswer::Ask, "http://meet.test:8080 asks for: Camera"},
      {{K::Camera}, "ask", PermissionAnswer::Ask, "http://meet.test:8080 asks for: Camera"},
      {{K::Camera}, "Allow", PermissionAnswer::Ask, "http://meet.test:8080 asks for: Camera"},
      {{K::Geolocation}, "", PermissionAnswer::Ask, "http://meet.test:8080 asks for: Location"},
      {{K::Notifications}, "", PermissionAnswer::Ask, "http://meet.test:8080 asks for: Notify"},
      {{K::Microphone, K::Camera}, "", PermissionAnswer::Ask, "http://meet.test:8080 asks for: Mic, Camera"},
      // What is allowed already is not asked again.
      {{K::Microphone, K::Camera}, "allow", PermissionAnswer::Ask, "http://meet.test:8080 asks for: Mic"},
      {{K::Camera}, "allow", PermissionAnswer::Allow, ""},
      {{K::Microphone, K::Camera}, "block", PermissionAnswer::Deny, ""},
      // Several files without the user's press: the tab keeps the answer,
      // none is stored.
      {{K::AutomaticDownloads}, "", PermissionAnswer::Ask, "http://meet.test:8080 wants to download several files"},
      // Kinds the popover does not offer stay with the engine.
      {{K::PointerLock}, "", PermissionAnswer::Default, ""},
      {{K::DisplayCapture, K::Camera}, "", PermissionAnswer::Default, ""},
  };
  for (const auto& c : cases) {
    FakeApp f;
    if (!c.stored_camera.empty()) store(f, "http://meet.test:8080", "camera", c.stored_camera);
    f.open_tab_view("browser-tab-1", "http://meet.test:8080/room");
    // The false says that the tab is not private; the next test passes true for one that is.
    const auto reply = answer_tab_permission_request(f.app(), "browser-tab-1", false, c.kinds);
    EXPECT_EQ(reply.answer, c.answer) << c.message;
    // When nothing is asked, the expected message is empty, so this also checks that no question
    // is prepared alongside a final answer.
    EXPECT_EQ(reply.prompt.message, c.message);
    if (c.kinds == std::vector{K::AutomaticDownloads}) {
      // The question has no callback here, so code that shows it has to test on_answer before
      // calling it.
      EXPECT_FALSE(reply.prompt.on_answer);
    }
  }

  FakeApp f;
  f.open_tab_view("browser-tab-1", "about:blank");
  // about:blank has no origin to store a decision for, so the user is not asked even about a kind
  // that is offered.
  EXPECT_EQ(answer_tab_permission_request(f.app(), "browser-tab-1", false, {K::Camera}).answer,
            PermissionAnswer::Default);
}

TEST(SitePermissions, TheAnswerToAQuestionIsStoredAsThePopoverStoresItExceptInAPrivateTab) {
  const std::vector<PermissionKind> both = {PermissionKind::Microphone, PermissionKind::Camera};
  FakeApp f;
  f.open_tab_view("browser-tab-1", "https://meet.test/room");
  auto reply = answer_tab_permission_request(f.app(), "browser-tab-1", false, both);
  // Stops the test if nothing was asked, because the callback used next belongs to a question.
  ASSERT_EQ(reply.answer, PermissionAnswer::Ask);
  reply.prompt.on_answer(true);
  using Decisions = std::map<std::string, std::string>;
  // One reply covers both kinds, and each is stored as a decision of its own, so later requests
  // for just one of them are answered too.
  EXPECT_EQ(load_state(f.app()).site_permissions["https://meet.test"],
            (Decisions{{"camera", "allow"}, {"microphone", "allow"}}));
  // The same request is now answered from the state without another question.
  EXPECT_EQ(handle_tab_permission_request(f.app(), "browser-tab-1", both), Allow);

  f.open_tab_view("browser-tab-2", "https://other.test:8443/");
  reply = answer_tab_permission_request(f.app(), "browser-tab-2", false, {PermissionKind::Geolocation});
  reply.prompt.on_answer(false);
  // A refusal is stored as "block", one of the three refusing words, and the port stays in the key
  // because 8443 is not the default.
  EXPECT_EQ(load_state(f.app()).site_permissions["https://other.test:8443"], (Decisions{{"geolocation", "block"}}));

  f.open_tab_view("browser-tab-3", "https://private.test/");
  reply = answer_tab_permission_request(f.app(), "browser-tab-3", true, {PermissionKind::Camera});
  ASSERT_EQ(reply.answer, PermissionAnswer::Ask);
  // The question is put and answered as in a normal tab, but nothing may be written for it.
  reply.prompt.on_answer(true);
  // Checks for the absence of any entry for the origin, not just of a camera decision.
  EXPECT_FALSE(load_state(f.app()).site_permissions.contains("https://private.test"));
}

}  // namespace
}  // namespace orvi
