#include "shell/gtk/context_menu.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace orvi::shell::gtk {
namespace {

// What an engine item that opens something in a new window becomes: the
// label of its new-tab item and the address that opens.
struct NewTabItem {
  const char* label;
  const char* uri;
};

std::optional<NewTabItem> new_tab_item_for(WebKitContextMenuAction action, WebKitHitTestResult* hit) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      return NewTabItem{"Open Link in New _Tab", webkit_hit_test_result_get_link_uri(hit)};
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
      return NewTabItem{"Open _Image in New Tab", webkit_hit_test_result_get_image_uri(hit)};
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
      return NewTabItem{"Open _Video in New Tab", webkit_hit_test_result_get_media_uri(hit)};
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      return NewTabItem{"Open _Audio in New Tab", webkit_hit_test_result_get_media_uri(hit)};
    default:
      return std::nullopt;
  }
}

bool has_scheme(const char* uri, std::initializer_list<std::string_view> schemes) {
  const char* scheme = uri != nullptr ? g_uri_peek_scheme(uri) : nullptr;  // lower case
  return scheme != nullptr && std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

// Tabs show http and https pages only: a data:, blob: or mailto: address
// would open nothing.
bool is_web_address(const char* uri) { return has_scheme(uri, {"http", "https"}); }

bool has_item(WebKitContextMenu* menu, WebKitContextMenuAction action) {
  for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
    if (webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(node->data)) == action) return true;
  }
  return false;
}

// Items of the engine's that can never do anything here.
bool does_nothing(WebKitContextMenuAction action, WebKitHitTestResult* hit, bool audio) {
  switch (action) {
    // Nothing names the frame's address.
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
      return true;
    // The engine shows no page for a mailto: or tel: address, only an error,
    // and refuses to show a data: one at the top.
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
      return !has_scheme(webkit_hit_test_result_get_link_uri(hit), {"http", "https", "blob", "javascript"});
    // The engine never enables it: style sheets have no outline fonts.
    case WEBKIT_CONTEXT_MENU_ACTION_OUTLINE:
      return true;
    // An audio element has no picture to fill the screen with.
    case WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN:
      return audio;
    // The engine fetches only these; a mailto: or tel: link would be listed
    // as a failed download.
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
      return !has_scheme(webkit_hit_test_result_get_link_uri(hit), {"http", "https", "data", "blob"});
    default:
      return false;
  }
}

// Drops the separators that the items taken out left at either end or side
// by side.
void tidy_separators(WebKitContextMenu* menu) {
  std::vector<WebKitContextMenuItem*> extra;
  WebKitContextMenuItem* last_separator = nullptr;
  bool item_before = false;
  for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
    if (!webkit_context_menu_item_is_separator(item)) {
      item_before = true;
      last_separator = nullptr;
    } else if (!item_before || last_separator != nullptr) {
      extra.push_back(item);
    } else {
      last_separator = item;
    }
  }
  if (last_separator != nullptr) extra.push_back(last_separator);
  for (auto* item : extra) webkit_context_menu_remove(menu, item);
}

}  // namespace

PageContextMenu::PageContextMenu(WebKitWebView* view, std::function<void(const std::string& url)> open_in_new_tab)
    : view_(GRef<WebKitWebView>::retain(view)),
      open_in_new_tab_action_(
          GRef<GSimpleAction>::adopt(g_simple_action_new("open-in-new-tab", G_VARIANT_TYPE_STRING))),
      open_in_new_tab_(std::move(open_in_new_tab)) {
  g_signal_connect(view_.get(), "context-menu", G_CALLBACK(on_context_menu), this);
  g_signal_connect(open_in_new_tab_action_.get(), "activate", G_CALLBACK(on_activate), this);
}

PageContextMenu::~PageContextMenu() {
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  g_signal_handlers_disconnect_by_data(open_in_new_tab_action_.get(), this);
}

gboolean PageContextMenu::on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult* hit,
                                          gpointer self) {
  static_cast<PageContextMenu*>(self)->edit(menu, hit);
  // A menu with nothing left in it is not shown at all.
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

void PageContextMenu::edit(WebKitContextMenu* menu, WebKitHitTestResult* hit) {
  const bool audio = has_item(menu, WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD);
  // Collected first: the menu's own list changes as items are replaced.
  std::vector<WebKitContextMenuItem*> items;
  for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
    items.push_back(WEBKIT_CONTEXT_MENU_ITEM(node->data));
  }
  bool removed = false;
  for (gint position = 0; auto* item : items) {
    if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item)) edit(submenu, hit);
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    const auto new_tab = new_tab_item_for(action, hit);
    if (!new_tab && !does_nothing(action, hit, audio)) {
      ++position;
      continue;
    }
    if (new_tab && open_in_new_tab_ && is_web_address(new_tab->uri)) {
      webkit_context_menu_insert(
          menu,
          webkit_context_menu_item_new_from_gaction(G_ACTION(open_in_new_tab_action_.get()), new_tab->label,
                                                    g_variant_new_string(new_tab->uri)),
          position++);
    } else {
      removed = true;
    }
    webkit_context_menu_remove(menu, item);
  }
  if (removed) tidy_separators(menu);
}

void PageContextMenu::on_activate(GSimpleAction*, GVariant* url, gpointer self) {
  auto* me = static_cast<PageContextMenu*>(self);
  if (url == nullptr || !me->open_in_new_tab_) return;
  me->open_in_new_tab_(g_variant_get_string(url, nullptr));
}

}  // namespace orvi::shell::gtk
