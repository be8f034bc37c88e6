#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/g_ref.h"
#include "shell/shell.h"

namespace orvi::shell::gtk {

// GTK's key name for an accelerator text such as "Alt+CmdOrCtrl+Left"
// ("<Control><Alt>Left"), or none when it cannot be read.
std::optional<std::string> gtk_accelerator(const std::string& text);

// Runs the editing command of a standard item (undo, copy...) in `view`;
// other items do nothing.
void run_editing(WebKitWebView* view, StandardAction action);

// The application's menu bar and the actions behind its items, for as long
// as this object lives. Standard items without an action on this desktop
// are left out, and so are the separators they leave doubled or at an end.
//
// The keys of the custom items are not the application's accelerators: GTK
// runs those as soon as a key is pressed, ahead of the key presses that a
// web view has taken before and not yet handed to its page. The windows look
// the keys up here instead and choose the item when its turn has come.
class MenuBar {
 public:
  MenuBar(GtkApplication* application, const std::vector<Submenu>& menu,
          std::function<void(const std::string& id)> on_item);
  ~MenuBar();
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // The custom item that a key press chooses, by any of its keys.
  std::optional<std::string> item_for_key(GdkEvent* event) const;
  // The editing item (undo, redo) whose key a key press is: the focused web
  // view has it first.
  std::optional<StandardAction> editing_for_key(GdkEvent* event) const;
  // Chooses a custom item, as a click on it does.
  void choose(const std::string& id) const;

 private:
  struct Key {
    GRef<GtkShortcutTrigger> trigger;
    std::string id;
  };
  struct EditingKey {
    GRef<GtkShortcutTrigger> trigger;
    StandardAction action;
  };

  void add_key(const std::string& text, const std::string& id);
  static void on_custom(GSimpleAction*, GVariant* id, gpointer self);
  static void on_standard(GSimpleAction* action, GVariant*, gpointer self);

  void add_action(GRef<GSimpleAction> action);
  GRef<GMenu> submenu(const Submenu& submenu);
  GRef<GMenuItem> standard_item(StandardAction action);

  GtkApplication* application_;
  std::function<void(const std::string&)> on_item_;
  std::vector<std::string> action_names_;
  std::vector<Key> keys_;
  std::vector<EditingKey> editing_keys_;
};

}  // namespace orvi::shell::gtk
