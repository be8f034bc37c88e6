#pragma once

#include <string>

#include "shell/shell.h"

namespace orvi {

class CommandTable;
class TaskRunner;
struct AuthState;
struct BrowserRuntime;
class PermissionSet;

// The application handle every command and handler receives. It lives for the
// whole run; the members it refers to outlive it.
struct App {
  shell::Shell& shell;
  shell::Notifier& notifier;
  shell::Opener& opener;
  shell::Paths& paths;
  TaskRunner& tasks;
  AuthState& auth;
  const CommandTable& commands;
  BrowserRuntime& browser;
  // The cloud service's base URL (https and a host). Compiled in for the
  // product; tests hand in the address of their fake service.
  std::string cloud_base_url;
  // Which plugin commands of the page API which pages may invoke.
  const PermissionSet& permissions;
};

}  // namespace orvi
