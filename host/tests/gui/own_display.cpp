/*
 * Starts an Xvfb server at most once in the process, points DISPLAY at it and stops it at exit.
 * The caller is held until the server reports its display number through a pipe, so GTK can
 * connect as soon as the call returns.
 */
#include "own_display.h"

#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

extern char** environ;

namespace orvi::test {
namespace {

pid_t server_pid = 0;

void stop_server() {
  if (server_pid <= 0) return;
  kill(server_pid, SIGTERM);
  waitpid(server_pid, nullptr, 0);
}

// Starts Xvfb on a free display and answers its number, which the server
// writes to the pipe once it accepts connections.
std::string start_server() {
  int ready[2];
  if (pipe(ready) != 0) throw std::runtime_error("no pipe for Xvfb");
  std::string program = "Xvfb";
  std::string displayfd = "-displayfd";
  // The child inherits the pipe's write end under the same number, so that number can go on its
  // command line.
  std::string fd = std::to_string(ready[1]);
  std::string screen = "-screen";
  std::string zero = "0";
  std::string size = "1400x1000x24";
  std::string nolisten = "-nolisten";
  std::string tcp = "tcp";
  char* argv[] = {program.data(), displayfd.data(), fd.data(),  screen.data(), zero.data(),
                  size.data(),    nolisten.data(),  tcp.data(), nullptr};
  const int spawned = posix_spawnp(&server_pid, "Xvfb", nullptr, nullptr, argv, environ);
  // With this copy closed, a server that dies early ends the read below with an empty number; left
  // open, the read would wait forever.
  close(ready[1]);
  if (spawned != 0) throw std::runtime_error("Xvfb could not be started");
  std::atexit(stop_server);
  std::string number;
  char c = 0;
  while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) throw std::runtime_error("Xvfb gave no display");
  return number;
}

}  // namespace

void use_own_display() {
  static const bool started = [] {
    if (gdk_display_get_default() != nullptr) return false;
    setenv("DISPLAY", (":" + start_server()).c_str(), 1);
    return true;
  }();
  (void)started;
}

}  // namespace orvi::test
