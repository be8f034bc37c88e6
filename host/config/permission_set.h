#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "config/glob.h"

namespace orvi {

// Who invoked a plugin command: the page's web view and window, and whether it
// shows a compiled-in page.
struct PluginCaller {
  std::string webview_label;
  std::string window_label;
  bool local_content = false;
};

// One granted plugin command. Every grant is for local content: no remote URL
// pattern is ever granted anything.
struct Grant {
  std::string command;  // "plugin:event|listen"
  std::vector<Glob> windows;
  std::vector<Glob> webviews;
};

// Which plugin commands of the page API which pages may invoke, and which URLs
// the opener may open for a page. Built once; never changes afterwards.
class PermissionSet {
 public:
  PermissionSet(std::vector<Grant> grants, std::vector<Glob> opener_url_scope);

  bool allows(std::string_view command, const PluginCaller& caller) const;
  bool opener_may_open(std::string_view url) const;

  const std::map<std::string, Grant, std::less<>>& grants() const { return grants_; }

 private:
  std::map<std::string, Grant, std::less<>> grants_;
  std::vector<Glob> opener_url_scope_;
};

// The permission set compiled into the program: the chrome's capability in
// the window "main", resolved into its grants, and the opener's URL scope.
Result<PermissionSet> build_permission_set();

}  // namespace orvi
