/*
 * Checks the desktop-facing side of the shell against real D-Bus traffic and a real child process
 * instead of mocks. Notifications and reveal requests go to fake services on a private session
 * bus, and the tests then read back the recorded calls and compare their arguments. Opening is
 * checked through a small script registered as a URL handler, which dumps its environment to a
 * file that the test polls for. The fakes must exist before the call under test, since a missing
 * service is itself a tested case.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "common/c_ptr.h"
#include "fake_dbus_service.h"
#include "notification_daemon.h"
#include "session_bus.h"
#include "shell/gtk/gio_opener.h"
#include "shell/gtk/libnotify_notifier.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvi {
namespace {

using test::child_text;
using test::FakeDbusService;
using test::notification_daemon;
using test::TempDir;

constexpr const char* FILE_MANAGER_XML = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>)";

std::string file_uri(const std::filesystem::path& path) {
  // The path must be absolute: for a relative one g_filename_to_uri returns null, from which no
  // std::string can be built.
  const GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  return uri.get();
}

// Every test talks to the process's own session bus, never the desktop's.
class DesktopServices : public ::testing::Test {
 protected:
  void SetUp() override { (void)test::private_session_bus(); }
  TempDir dir_;
};

TEST_F(DesktopServices, NotificationCarriesTitleAndBodyOnly) {
  auto daemon = notification_daemon();
  shell::LibnotifyNotifier notifier("Orvi Browser");
  // A page's text: its markup shows as written.
  auto with_body = notifier.notify("Signed <b>in</b>", "Welcome back, <a href=\"x\">Ann</a> & <img src=x>");
  ASSERT_TRUE(with_body.ok()) << with_body.error();
  // An empty title and an absent body still make a call; both arrive as empty strings, as the last
  // two checks show.
  auto bare = notifier.notify("", std::nullopt);
  ASSERT_TRUE(bare.ok()) << bare.error();

  const auto calls = daemon->calls("Notify");
  ASSERT_EQ(calls.size(), 2u);
  // (app_name, replaces_id, app_icon, summary, body, actions, hints, timeout)
  GVariant* first = calls[0].parameters.get();
  EXPECT_EQ(child_text(first, 0), "Orvi Browser");
  EXPECT_EQ(child_text(first, 2), "");
  EXPECT_EQ(child_text(first, 3), "Signed <b>in</b>");  // plain text to every server
  // Unlike the summary, the body arrives escaped, so a quote becomes &quot; and a lone ampersand
  // becomes &amp;.
  EXPECT_EQ(child_text(first, 4), "Welcome back, &lt;a href=&quot;x&quot;&gt;Ann&lt;/a&gt; &amp; &lt;img src=x&gt;");
  // g_variant_get_child_value hands over a reference of its own, hence the unref below.
  GVariant* actions = g_variant_get_child_value(first, 5);
  EXPECT_EQ(g_variant_n_children(actions), 0u);
  g_variant_unref(actions);
  EXPECT_EQ(child_text(calls[1].parameters.get(), 3), "");
  EXPECT_EQ(child_text(calls[1].parameters.get(), 4), "");
}

TEST_F(DesktopServices, NotificationWithoutAServiceFails) {
  // No daemon is started here, so nothing on the private bus owns the notification service's name.
  shell::LibnotifyNotifier notifier("Orvi Browser");
  auto shown = notifier.notify("Nobody listens", "body");
  ASSERT_FALSE(shown.ok());
  // The bus's own text; which name it cites depends on whether libnotify has
  // seen an owner of the service earlier in this process.
  EXPECT_NE(shown.error().find("was not provided by any .service files"), std::string::npos) << shown.error();
}

TEST_F(DesktopServices, RevealShowsTheTargetOfALink) {
  const auto target = dir_.path() / "report.pdf";
  test::write_file(target, "pdf");
  // The link and its target have different names, so the URI received tells which of the two was
  // shown.
  const auto link = dir_.path() / "latest.pdf";
  std::filesystem::create_symlink(target, link);

  FakeDbusService file_manager("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", FILE_MANAGER_XML,
                               {{"ShowItems", nullptr}});
  shell::GioOpener opener;
  auto revealed = opener.reveal_path(link);
  ASSERT_TRUE(revealed.ok()) << revealed.error();

  const auto calls = file_manager.calls("ShowItems");
  ASSERT_EQ(calls.size(), 1u);
  const gchar** uris = nullptr;
  const gchar* startup_id = nullptr;
  // The strings point into the recorded call's variant, so `calls` has to outlive every use of
  // them.
  g_variant_get(calls[0].parameters.get(), "(^a&s&s)", &uris, &startup_id);
  const CPtr<const gchar*, g_free> owned_uris(uris);  // the array only: its strings are borrowed
  ASSERT_NE(uris, nullptr);
  ASSERT_NE(uris[0], nullptr);
  EXPECT_EQ(std::string(uris[0]), file_uri(std::filesystem::canonical(target)));
  // The array ends with a null, so a null in second place means exactly one item was passed.
  EXPECT_EQ(uris[1], nullptr);
  EXPECT_STREQ(startup_id, "");
}

TEST_F(DesktopServices, RevealAndOpenOfAMissingFileFail) {
  // Present only so that the empty call list below proves the failure came before the file manager
  // was asked.
  FakeDbusService file_manager("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", FILE_MANAGER_XML,
                               {{"ShowItems", nullptr}});
  shell::GioOpener opener;
  const auto gone = dir_.path() / "deleted.zip";

  auto revealed = opener.reveal_path(gone);
  ASSERT_FALSE(revealed.ok());
  EXPECT_EQ(revealed.error(), "No such file or directory");
  EXPECT_TRUE(file_manager.calls("ShowItems").empty());

  auto opened = opener.open_path(gone);
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().find("No such file or directory"), std::string::npos) << opened.error();
}

// A handler for a scheme of its own, registered in this process's fresh user
// folders, that writes the environment it was started with beside itself.
std::filesystem::path install_environment_probe(const std::filesystem::path& folder) {
  const auto probe = folder / "dump-environment";
  // The dump is written under a temporary name and then renamed, so a poller that sees the .out
  // file finds it complete.
  test::write_file(probe, "#!/bin/sh\nenv > \"$0.out.tmp\" && mv \"$0.out.tmp\" \"$0.out\"\n");
  std::filesystem::permissions(probe, std::filesystem::perms::owner_all);
  const auto applications = std::filesystem::path(g_get_user_data_dir()) / "applications";
  std::filesystem::create_directories(applications);
  test::write_file(applications / "orvi-environment-probe.desktop",
                   "[Desktop Entry]\nType=Application\nName=Probe\nExec=" + probe.string() +
                       " %u\nMimeType=x-scheme-handler/orvi-environment-probe;\n");
  std::filesystem::create_directories(g_get_user_config_dir());
  // Makes the probe the default handler for its scheme, which is how the opener's URL leads to it.
  test::write_file(std::filesystem::path(g_get_user_config_dir()) / "mimeapps.list",
                   "[Default Applications]\nx-scheme-handler/orvi-environment-probe=orvi-environment-probe.desktop\n");
  return probe.string() + ".out";
}

std::string environment_seen_by_opened_application(shell::GioOpener& opener, const std::filesystem::path& output) {
  // A dump left by an earlier call would end the wait at once and be taken for this one's.
  std::filesystem::remove(output);
  auto opened = opener.open_url("orvi-environment-probe://page");
  if (!opened.ok()) return "launch failed: " + opened.error();
  // Waits at most 10 seconds, in 500 steps of 20 ms; g_usleep counts in microseconds.
  for (int waited_ms = 0; waited_ms < 10'000 && !std::filesystem::exists(output); waited_ms += 20) {
    g_usleep(20'000);
  }
  // The leading newline lets a search for "\nNAME=" match the first variable too, and never the
  // tail of a longer name.
  return "\n" + test::read_file(output);
}

TEST_F(DesktopServices, AnOpenedApplicationDoesNotInheritWhatTheProgramSetForItself) {
  const auto output = install_environment_probe(dir_.path());
  g_setenv("GSK_RENDERER", "cairo", TRUE);

  shell::GioOpener plain;
  // The control case: without a withheld name the variable does reach the child, so its absence
  // below means something.
  EXPECT_NE(environment_seen_by_opened_application(plain, output).find("\nGSK_RENDERER=cairo\n"), std::string::npos);

  shell::GioOpener withholding({"GSK_RENDERER"});
  const auto seen = environment_seen_by_opened_application(withholding, output);
  // HOME shows that a real dump was read; a "launch failed" text would also lack GSK_RENDERER and
  // pass the next check.
  EXPECT_NE(seen.find("\nHOME="), std::string::npos) << seen;
  EXPECT_EQ(seen.find("GSK_RENDERER="), std::string::npos) << seen;
  // The variable belongs to the whole process, so it is removed before other tests run; the EXPECT
  // checks above don't return early and skip this.
  g_unsetenv("GSK_RENDERER");
}

}  // namespace
}  // namespace orvi
