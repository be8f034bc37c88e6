// A page saves one file by itself and one more after each press of the
// user's; beyond that the user's answer decides, for the rest of its
// document.

#include "shell/download_allowance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvi::shell {
namespace {

using Verdict = DownloadAllowance::Verdict;

// Steps: "file" (a file the page saves: its verdict is noted), "link" (a
// file a press sent by itself: its verdict is noted), "press", "load" (the
// browser's), "document", "allow", "refuse".
std::vector<Verdict> run(const std::vector<std::string>& steps) {
  DownloadAllowance allowance;
  std::vector<Verdict> verdicts;
  for (const auto& step : steps) {
    if (step == "file") verdicts.push_back(allowance.take());
    if (step == "link") verdicts.push_back(allowance.take_sent_by_user());
    if (step == "press") allowance.user_input();
    if (step == "load") allowance.browser_load();
    if (step == "document") allowance.new_document();
    if (step == "allow") allowance.answer(true);
    if (step == "refuse") allowance.answer(false);
  }
  return verdicts;
}

TEST(DownloadAllowance, BoundsWhatAPageSavesWithoutTheUser) {
  using enum Verdict;
  const std::vector<std::pair<std::vector<std::string>, std::vector<Verdict>>> cases = {
      // No input at all: one file, then the question, however long it goes.
      {{"file", "file", "file"}, {Save, Ask, Ask}},
      // One press, one more file; presses do not add up.
      {{"file", "press", "file", "file"}, {Save, Save, Ask}},
      {{"press", "press", "press", "file", "file", "file"}, {Save, Save, Ask}},
      // The page reloading itself or moving on by script gains nothing.
      {{"file", "document", "file", "document", "file"}, {Save, Ask, Ask}},
      // A page the user opens from the browser may save its file.
      {{"file", "load", "document", "file", "file"}, {Save, Save, Ask}},
      // The answer holds for the document, and presses still count.
      {{"file", "allow", "file", "file"}, {Save, Save, Save}},
      {{"file", "refuse", "file", "press", "file", "file"}, {Save, Drop, Save, Drop}},
      {{"file", "refuse", "document", "file"}, {Save, Ask}},
      // Two quick presses whose links' files both come after them: each is
      // saved, and the presses are used up.
      {{"file", "press", "press", "link", "link", "file"}, {Save, Save, Save, Ask}},
      {{"file", "refuse", "press", "link", "file"}, {Save, Save, Drop}},
  };
  for (const auto& [steps, expected] : cases) {
    std::string text;
    for (const auto& step : steps) text += step + " ";
    EXPECT_EQ(run(steps), expected) << text;
  }
}

}  // namespace
}  // namespace orvi::shell
