/*
 * Runs a dbus-daemon child process and hands out its address. The first call spawns it, waits for
 * the address it prints and exports that to the environment; later calls return the stored string.
 * Destruction of the static object at exit stops the child.
 */
#include "session_bus.h"

#include <gio/gio.h>
#include <sys/prctl.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "common/c_ptr.h"

namespace orvi::test {
namespace {

// The daemon goes with the test process, also when the process dies.
void die_with_parent(gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }

class Daemon {
 public:
  Daemon() {
    CPtr<GSubprocessLauncher, g_object_unref> launcher(g_subprocess_launcher_new(
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE)));
    g_subprocess_launcher_set_child_setup(launcher.get(), die_with_parent, nullptr, nullptr);
    // Nothing is activatable: a name has an owner only while a test owns it.
    const char* argv[] = {"dbus-daemon", "--config-file=" ORVI_SOURCE_DIR "/host/tests/fixtures/session-bus.conf",
                          "--print-address", "--nofork", nullptr};
    GError* raw = nullptr;
    process_.reset(g_subprocess_launcher_spawnv(launcher.get(), argv, &raw));
    if (!process_) throw std::runtime_error(std::string("dbus-daemon: ") + GErrorPtr(raw)->message);

    CPtr<GDataInputStream, g_object_unref> out(g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_.get())));
    // Blocks until the daemon prints its address; null without an error means its output ended
    // first.
    GCharPtr line(g_data_input_stream_read_line(out.get(), nullptr, nullptr, &raw));
    GErrorPtr failure(raw);
    if (!line) throw std::runtime_error("dbus-daemon printed no address");
    address_ = line.get();
    // The 1 replaces an inherited address, which would otherwise lead clients to the desktop's own
    // bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }

  ~Daemon() {
    g_subprocess_send_signal(process_.get(), SIGTERM);
    (void)g_subprocess_wait(process_.get(), nullptr, nullptr);
  }

  const std::string& address() const { return address_; }

 private:
  CPtr<GSubprocess, g_object_unref> process_;
  std::string address_;
};

}  // namespace

const std::string& private_session_bus() {
  // Concurrent first calls still start one daemon; if the constructor throws, the next call tries
  // again.
  static const Daemon daemon;
  return daemon.address();
}

}  // namespace orvi::test
