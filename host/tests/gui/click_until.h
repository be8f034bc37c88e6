#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui_app.h"
#include "real_input.h"

namespace orvi::test {

// Clicks a point of a web view and waits until the click has had its effect.
// On a loaded display a click now and then never arrives; a person clicks
// again, and so does this, once, saying which click was lost.
bool click_until(GuiApp& gui, RealInput& input, std::string_view label, double x, double y,
                 const std::function<bool()>& taken);

// The same at the centre of the first element that `selector` matches in the
// page of `label`; false when there is none.
bool click_element_until(GuiApp& gui, RealInput& input, std::string_view label, std::string_view selector,
                         const std::function<bool()>& taken);

// Opens the chrome's side menu with the real mouse and waits until the page
// of `tab_label` has made room for it: until then the page lies over the
// menu, and a click meant for one of its buttons lands in the page, which
// closes the menu.
bool open_side_menu(GuiApp& gui, RealInput& input, std::string_view tab_label);

// What the question over the page of `label` says: its text, then its
// buttons' labels; nothing when none is asked.
std::vector<std::string> question_texts(GuiApp& gui, std::string_view label);

// The button labelled `button` of the question over the page of `label`;
// null when none is asked or it has no such button.
GtkWidget* question_button(GuiApp& gui, std::string_view label, std::string_view button);

// Clicks that button with the real mouse until the question goes; false when
// there is no such button or the question stays.
bool answer_question(GuiApp& gui, RealInput& input, std::string_view label, std::string_view button);

}  // namespace orvi::test
