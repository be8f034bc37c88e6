/*
 * Turns a toolkit-neutral menu description into a GMenu model and registers the application
 * actions its items trigger. Building the model also fills two key tables, one for custom items
 * and one for editing items, which the windows query with their key events. All custom items share
 * one action whose string parameter is the item's id, while each standard role has an action of
 * its own. Clicks arrive through the action handlers, and keys looked up by a window come back
 * through choose or run_editing. The actions hold a raw pointer to the menu bar, so its destructor
 * detaches them from the application.
 */
#include "shell/gtk/menu_bar.h"

#include <webkit/webkit.h>

#include <map>
#include <sstream>

namespace orvi::shell::gtk {
namespace {

constexpr const char* CUSTOM_ACTION = "menu-item";

struct StandardRole {
  const char* action;  // an application action of that name
  // Null for About alone, whose label standard_item builds from the application's name.
  const char* label;
  const char* accelerator;  // none for nullptr
  // Keys that choose the item once the focused web view has left them alone;
  // the menu shows the first.
  std::vector<const char*> editing_keys = {};
};

// Only what this desktop has. The editing items take no accelerator:
// application keys come before the focused view, so binding Ctrl+C or Ctrl+Z
// here would take those keys from every page and text field. The engine
// binds no key to undo and redo, so the window takes theirs once the page has
// had them (see GtkShell::route_editing_key).
const std::map<StandardAction, StandardRole>& standard_roles() {
  static const std::map<StandardAction, StandardRole> roles{
      {StandardAction::About, {"standard-about", nullptr, nullptr}},
      {StandardAction::Quit, {"standard-quit", "Quit", "<Control>q"}},
      {StandardAction::Undo, {"standard-undo", "Undo", nullptr, {"<Control>z"}}},
      {StandardAction::Redo, {"standard-redo", "Redo", nullptr, {"<Control><Shift>z", "<Control>y"}}},
      {StandardAction::Cut, {"standard-cut", "Cut", nullptr}},
      {StandardAction::Copy, {"standard-copy", "Copy", nullptr}},
      {StandardAction::Paste, {"standard-paste", "Paste", nullptr}},
      {StandardAction::SelectAll, {"standard-select-all", "Select All", nullptr}},
      {StandardAction::Minimize, {"standard-minimize", "Minimize", nullptr}},
      {StandardAction::Maximize, {"standard-maximize", "Maximize", nullptr}},
      // Ctrl+W closes the tab: the window keeps its close button's way only.
      {StandardAction::CloseWindow, {"standard-close-window", "Close Window", nullptr}},
  };
  return roles;
}

// GLib may have no name set; the empty string stands in, since a std::string cannot be built from
// null.
std::string application_name() {
  const char* name = g_get_application_name();
  return name != nullptr ? name : "";
}

// Looks in the table of named keys first, then takes a single ASCII letter or digit in lower case:
// "T" gives "t", "F5" stays "F5", and "F13" or an empty text gives none.
std::optional<std::string> gtk_key_name(const std::string& key) {
  static const std::map<std::string, std::string> named = [] {
    std::map<std::string, std::string> names{{"=", "equal"},        {"-", "minus"},   {"[", "bracketleft"},
                                             {"]", "bracketright"}, {"Left", "Left"}, {"Right", "Right"},
                                             {"Up", "Up"},          {"Down", "Down"}, {"Tab", "Tab"}};
    for (int number = 1; number <= 12; ++number) {
      const std::string function_key = "F" + std::to_string(number);
      names.emplace(function_key, function_key);
    }
    return names;
  }();
  if (auto it = named.find(key); it != named.end()) return it->second;
  if (key.size() == 1 && g_ascii_isalnum(key[0])) return std::string(1, g_ascii_tolower(key[0]));
  return std::nullopt;
}

// Editing commands go to the web view that has the keyboard, page or chrome;
// a page's inspector, a view of the engine's own inside the page's, takes
// none.
WebKitWebView* focused_web_view(GtkApplication* application) {
  GtkWindow* window = gtk_application_get_active_window(application);
  if (window == nullptr) return nullptr;
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window));
  if (focus == nullptr) return nullptr;
  // The focus may be a widget inside the view, so the search climbs to the nearest base view and
  // only then asks whether that is a full web view. An inspector's view therefore ends the search
  // with null, instead of passing the command on to the page around it.
  GtkWidget* view = WEBKIT_IS_WEB_VIEW_BASE(focus) ? focus : gtk_widget_get_ancestor(focus, WEBKIT_TYPE_WEB_VIEW_BASE);
  return view != nullptr && WEBKIT_IS_WEB_VIEW(view) ? WEBKIT_WEB_VIEW(view) : nullptr;
}

void run_standard(GtkApplication* application, StandardAction action) {
  // Null when the application has no active window. The window cases below check for that; the
  // About dialog merely goes without a parent.
  GtkWindow* window = gtk_application_get_active_window(application);
  switch (action) {
    case StandardAction::About:
      gtk_show_about_dialog(window, "program-name", application_name().c_str(), "logo-icon-name",
                            gtk_window_get_default_icon_name(), nullptr);
      return;
    case StandardAction::Quit:
      g_application_quit(G_APPLICATION(application));
      return;
    case StandardAction::Undo:
    case StandardAction::Redo:
    case StandardAction::Cut:
    case StandardAction::Copy:
    case StandardAction::Paste:
    case StandardAction::SelectAll:
      if (WebKitWebView* view = focused_web_view(application)) run_editing(view, action);
      return;
    case StandardAction::Minimize:
      if (window != nullptr) gtk_window_minimize(window);
      return;
    case StandardAction::Maximize:
      if (window == nullptr) return;
      // The one item works both ways: a window already maximized is restored.
      if (gtk_window_is_maximized(window)) {
        gtk_window_unmaximize(window);
      } else {
        gtk_window_maximize(window);
      }
      return;
    case StandardAction::CloseWindow:
      // This asks the window to close, so its close-request handlers still run and can refuse.
      if (window != nullptr) gtk_window_close(window);
      return;
    // standard_roles has no entry for these four, so no action here carries them.
    case StandardAction::Services:
    case StandardAction::Hide:
    case StandardAction::HideOthers:
    case StandardAction::ShowAll:
      return;
  }
}

}  // namespace

void run_editing(WebKitWebView* view, StandardAction action) {
  static const std::map<StandardAction, const char*> commands{
      {StandardAction::Undo, WEBKIT_EDITING_COMMAND_UNDO},
      {StandardAction::Redo, WEBKIT_EDITING_COMMAND_REDO},
      {StandardAction::Cut, WEBKIT_EDITING_COMMAND_CUT},
      {StandardAction::Copy, WEBKIT_EDITING_COMMAND_COPY},
      {StandardAction::Paste, WEBKIT_EDITING_COMMAND_PASTE},
      {StandardAction::SelectAll, WEBKIT_EDITING_COMMAND_SELECT_ALL},
  };
  // The engine checks for itself that the command applies: with nothing to
  // undo, an undo does nothing.
  if (auto command = commands.find(action); command != commands.end()) {
    webkit_web_view_execute_editing_command(view, command->second);
  }
}

// The last piece between plus signs is the key and those before it are modifiers, kept in the
// order written: "Ctrl+Shift+T" becomes "<Control><Shift>t". One unknown modifier rejects the
// whole text, so a shortcut is never bound with fewer modifiers than it names.
std::optional<std::string> gtk_accelerator(const std::string& text) {
  std::vector<std::string> pieces;
  std::stringstream parts(text);
  for (std::string part; std::getline(parts, part, '+');) pieces.push_back(part);
  if (pieces.empty()) return std::nullopt;
  std::string modifiers;
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    const std::string& modifier = pieces[i];
    if (modifier == "CmdOrCtrl" || modifier == "CommandOrControl" || modifier == "Ctrl" || modifier == "Control") {
      modifiers += "<Control>";
    } else if (modifier == "Shift") {
      modifiers += "<Shift>";
    } else if (modifier == "Alt") {
      modifiers += "<Alt>";
    } else {
      return std::nullopt;
    }
  }
  const auto key = gtk_key_name(pieces.back());
  if (!key) return std::nullopt;
  std::string accelerator = modifiers + *key;
  guint keyval = 0;
  GdkModifierType mods{};
  // GTK has the last word: a string it cannot parse, or that yields no key value, counts as
  // unreadable too.
  if (!gtk_accelerator_parse(accelerator.c_str(), &keyval, &mods) || keyval == 0) return std::nullopt;
  return accelerator;
}

MenuBar::MenuBar(GtkApplication* application, const std::vector<Submenu>& menu,
                 std::function<void(const std::string& id)> on_item)
    : application_(application), on_item_(std::move(on_item)) {
  // The declared string type makes GIO accept activation only with a string parameter, which
  // on_custom relies on when it reads the id.
  auto custom = GRef<GSimpleAction>::adopt(g_simple_action_new(CUSTOM_ACTION, G_VARIANT_TYPE_STRING));
  g_signal_connect(custom.get(), "activate", G_CALLBACK(on_custom), this);
  add_action(std::move(custom));
  // Every role gets its action, and its accelerator if it has one, whether or not the menu lists
  // it: Ctrl+Q quits even with an empty menu.
  for (const auto& [action, role] : standard_roles()) {
    auto standard = GRef<GSimpleAction>::adopt(g_simple_action_new(role.action, nullptr));
    // Stored one higher than the enumerator, because an enumerator of 0 would become a null
    // pointer and look like missing data. on_standard takes the one off again.
    g_object_set_data(G_OBJECT(standard.get()), "orvi-standard-action", GINT_TO_POINTER(static_cast<int>(action) + 1));
    g_signal_connect(standard.get(), "activate", G_CALLBACK(on_standard), this);
    if (role.accelerator != nullptr) {
      const std::string name = std::string("app.") + role.action;
      const char* accels[] = {role.accelerator, nullptr};
      gtk_application_set_accels_for_action(application_, name.c_str(), accels);
    }
    add_action(std::move(standard));
  }

  auto bar = GRef<GMenu>::adopt(g_menu_new());
  for (const auto& entry : menu) {
    // The model takes its own reference to the submenu, so the temporary may go at the end of this
    // statement. The submenu call also records the keys of its items.
    g_menu_append_submenu(bar.get(), entry.title.c_str(), G_MENU_MODEL(submenu(entry).get()));
  }
  gtk_application_set_menubar(application_, G_MENU_MODEL(bar.get()));
}

// The menu goes first, so that no item is left pointing at a removed action. The handlers are then
// disconnected before each removal, since someone else may still hold a reference to an action and
// activate it after this object is gone.
MenuBar::~MenuBar() {
  gtk_application_set_menubar(application_, nullptr);
  for (const auto& name : action_names_) {
    if (GAction* action = g_action_map_lookup_action(G_ACTION_MAP(application_), name.c_str())) {
      g_signal_handlers_disconnect_by_data(action, this);
    }
    g_action_map_remove_action(G_ACTION_MAP(application_), name.c_str());
  }
}

void MenuBar::add_action(GRef<GSimpleAction> action) {
  // The name is kept for the destructor; the action map holds its own reference to the action.
  action_names_.emplace_back(g_action_get_name(G_ACTION(action.get())));
  g_action_map_add_action(G_ACTION_MAP(application_), G_ACTION(action.get()));
}

GRef<GMenuItem> MenuBar::standard_item(StandardAction action) {
  auto role = standard_roles().find(action);
  // An empty reference tells submenu to leave the item out.
  if (role == standard_roles().end()) return {};
  const std::string label = role->second.label != nullptr ? role->second.label : "About " + application_name();
  const std::string name = std::string("app.") + role->second.action;
  auto item = GRef<GMenuItem>::adopt(g_menu_item_new(label.c_str(), name.c_str()));
  const auto& keys = role->second.editing_keys;
  if (!keys.empty()) g_menu_item_set_attribute(item.get(), "accel", "s", keys.front());
  // Keys are recorded only here, so an editing item that the menu does not list has no key. Redo
  // adds two triggers, and either one finds it.
  for (const char* key : keys) {
    auto trigger = GRef<GtkShortcutTrigger>::adopt(gtk_shortcut_trigger_parse_string(key));
    if (trigger) editing_keys_.push_back({std::move(trigger), action});
  }
  return item;
}

// Separators are the borders between sections; an empty section shows none.
GRef<GMenu> MenuBar::submenu(const Submenu& submenu) {
  auto model = GRef<GMenu>::adopt(g_menu_new());
  auto section = GRef<GMenu>::adopt(g_menu_new());
  // Ends the current section and starts a fresh one. For Copy, Separator, Separator, Paste the
  // second separator finds an empty section and appends nothing, which leaves two sections and one
  // border.
  const auto close_section = [&] {
    if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) > 0) {
      g_menu_append_section(model.get(), nullptr, G_MENU_MODEL(section.get()));
    }
    section = GRef<GMenu>::adopt(g_menu_new());
  };
  for (const auto& entry : submenu.entries) {
    switch (entry.kind) {
      case MenuEntry::Kind::Separator:
        close_section();
        break;
      case MenuEntry::Kind::Standard:
        if (auto item = standard_item(entry.action)) g_menu_append_item(section.get(), item.get());
        break;
      case MenuEntry::Kind::Custom: {
        const std::string action = std::string("app.") + CUSTOM_ACTION;
        // A new variant is floating; sinking it gives this pointer a reference of its own to
        // release, apart from the one the item takes.
        const CPtr<GVariant, g_variant_unref> target(g_variant_ref_sink(g_variant_new_string(entry.id.c_str())));
        auto item = GRef<GMenuItem>::adopt(g_menu_item_new(entry.label.c_str(), nullptr));
        g_menu_item_set_action_and_target_value(item.get(), action.c_str(), target.get());
        // The windows take these keys themselves (see item_for_key), so they
        // are not the application's accelerators: the item only shows one.
        std::optional<std::string> shown;
        // The first platform accelerator is shown if it can be read, otherwise the general one;
        // with neither, the item shows no key.
        if (!entry.platform_accelerators.empty()) shown = gtk_accelerator(entry.platform_accelerators.front());
        if (!shown) shown = gtk_accelerator(entry.accelerator);
        if (shown) g_menu_item_set_attribute(item.get(), "accel", "s", shown->c_str());
        g_menu_append_item(section.get(), item.get());
        // Every readable text becomes a key, including those the menu does not show. Insertion
        // order matters: item_for_key takes the first match, so an item earlier in the menu wins a
        // key that two items share.
        for (const auto* texts : {&entry.platform_accelerators, &entry.unlisted_accelerators}) {
          for (const auto& text : *texts) add_key(text, entry.id);
        }
        add_key(entry.accelerator, entry.id);
        break;
      }
    }
  }
  // The entries after the last separator have not been appended yet.
  close_section();
  return model;
}

void MenuBar::add_key(const std::string& text, const std::string& id) {
  const auto accelerator = gtk_accelerator(text);
  // Unreadable text, the empty string included, adds no key and leaves the item usable by click.
  if (!accelerator) return;
  auto trigger = GRef<GtkShortcutTrigger>::adopt(gtk_shortcut_trigger_parse_string(accelerator->c_str()));
  if (trigger) keys_.push_back({std::move(trigger), id});
}

std::optional<std::string> MenuBar::item_for_key(GdkEvent* event) const {
  if (event == nullptr || gdk_event_get_event_type(event) != GDK_KEY_PRESS) return std::nullopt;
  for (const auto& key : keys_) {
    // GTK can also report a partial match; only an exact one chooses an item.
    if (gtk_shortcut_trigger_trigger(key.trigger.get(), event, FALSE) == GDK_KEY_MATCH_EXACT) return key.id;
  }
  return std::nullopt;
}

std::optional<StandardAction> MenuBar::editing_for_key(GdkEvent* event) const {
  // Key releases and other events match nothing, so one keystroke runs a command once, on its
  // press.
  if (event == nullptr || gdk_event_get_event_type(event) != GDK_KEY_PRESS) return std::nullopt;
  for (const auto& key : editing_keys_) {
    if (gtk_shortcut_trigger_trigger(key.trigger.get(), event, FALSE) == GDK_KEY_MATCH_EXACT) return key.action;
  }
  return std::nullopt;
}

// Calls the callback directly, without going through the shared action.
void MenuBar::choose(const std::string& id) const {
  if (on_item_) on_item_(id);
}

void MenuBar::on_custom(GSimpleAction*, GVariant* id, gpointer self) {
  auto* me = static_cast<MenuBar*>(self);
  // The callback gets a std::string built from the variant's text, so it does not depend on how
  // long the variant lives.
  if (id != nullptr && me->on_item_) me->on_item_(g_variant_get_string(id, nullptr));
}

void MenuBar::on_standard(GSimpleAction* action, GVariant*, gpointer self) {
  const int tagged = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(action), "orvi-standard-action"));
  // Zero means the action carries no tag, as no stored value is below one.
  if (tagged == 0) return;
  run_standard(static_cast<MenuBar*>(self)->application_, static_cast<StandardAction>(tagged - 1));
}

}  // namespace orvi::shell::gtk
