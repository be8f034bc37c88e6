/*
 * Turns one-shot synthetic clicks into steps a test can rely on: click, wait until a visible
 * effect holds, and click again if it does not come. Page elements are found by selector and
 * clicked at their centre through the view's coordinates, while the question bar is made of GTK
 * widgets and is read and clicked directly. Results come back as false, null or an empty list, so
 * the caller does the asserting.
 */
#include "click_until.h"

#include <chrono>
#include <iostream>

namespace orvi::test {

// The second click goes out whenever `taken` has not held within ten seconds, so `taken` should
// describe the click's own effect: a toggle that was merely slow would be flipped back.
bool click_until(GuiApp& gui, RealInput& input, std::string_view label, double x, double y,
                 const std::function<bool()>& taken) {
  if (!input.click(label, x, y)) return false;
  if (gui.run_until(taken, std::chrono::seconds(10))) return true;
  std::cerr << "click at " << x << "," << y << " in " << label << " not taken, clicking again\n";
  return input.click(label, x, y) && gui.run_until(taken);
}

bool click_element_until(GuiApp& gui, RealInput& input, std::string_view label, std::string_view selector,
                         const std::function<bool()>& taken) {
  // Dumping the selector as JSON makes it a quoted JavaScript literal, so quotes inside it
  // survive. An element at left 10 with width 40 gives x = 30.
  const Json centre = gui.value_of(label, "const e = document.querySelector(" + Json(std::string(selector)).dump() +
                                              "); if (!e) return null; const r = e.getBoundingClientRect(); "
                                              "return [r.left + r.width / 2, r.top + r.height / 2];");
  if (!centre.is_array()) {
    std::cerr << "no element " << selector << " to click in " << label << ": " << centre.dump() << "\n";
    return false;
  }
  return click_until(gui, input, label, centre[0].get<double>(), centre[1].get<double>(), taken);
}

bool open_side_menu(GuiApp& gui, RealInput& input, std::string_view tab_label) {
  const auto menu_shown = [&] {
    return gui.value_of("ui", "return !document.getElementById('side-menu').classList.contains('hidden');") == true;
  };
  if (!click_element_until(gui, input, "ui", "#options-btn", menu_shown)) return false;
  // Waits until the page no longer lies under the menu. The extra 1 absorbs fractional positions:
  // a page ending at 900 passes with the menu at 899.5.
  return gui.run_until([&] {
    const Json left = gui.value_of("ui", "return document.getElementById('side-menu').getBoundingClientRect().left;");
    const auto page = gui.shell().allocation(tab_label);
    return left.is_number() && (!page || page->x + page->width <= left.get<double>() + 1);
  });
}

std::vector<std::string> question_texts(GuiApp& gui, std::string_view label) {
  std::vector<std::string> texts;
  GtkWidget* bar = gui.shell().question_bar(label);
  for (GtkWidget* child = bar != nullptr ? gtk_widget_get_first_child(bar) : nullptr; child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_LABEL(child)) texts.emplace_back(gtk_label_get_text(GTK_LABEL(child)));
    if (GTK_IS_BUTTON(child)) texts.emplace_back(gtk_button_get_label(GTK_BUTTON(child)));
  }
  return texts;
}

GtkWidget* question_button(GuiApp& gui, std::string_view label, std::string_view button) {
  GtkWidget* bar = gui.shell().question_bar(label);
  for (GtkWidget* child = bar != nullptr ? gtk_widget_get_first_child(bar) : nullptr; child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_BUTTON(child) && gtk_button_get_label(GTK_BUTTON(child)) == button) return child;
  }
  return nullptr;
}

bool answer_question(GuiApp& gui, RealInput& input, std::string_view label, std::string_view button) {
  // A click that comes before the bar takes clicks is not taken: a person
  // clicks again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Looked up anew on each attempt, so no widget pointer is held across the wait.
    GtkWidget* target = question_button(gui, label, button);
    if (target == nullptr || !input.click(target)) return false;
    if (gui.run_until([&] { return gui.shell().question_bar(label) == nullptr; }, std::chrono::seconds(3))) {
      return true;
    }
  }
  return false;
}

}  // namespace orvi::test
