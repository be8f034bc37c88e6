#pragma once

// How many files a tab's page may save by itself. A script can click a
// download link as often as it likes: without a bound, a page left open
// fills the download folder. A page saves one file without any input of the
// user's, and one more after each press of a key or a mouse button of the
// user's in it; beyond that the user is asked whether the site may save
// several files, and the answer holds for the rest of the page's document.

#include <optional>

namespace orvi::shell {

class DownloadAllowance {
 public:
  enum class Verdict {
    Save,
    Ask,   // wait for the user's answer
    Drop,  // the user said no for this document
  };

  // A press of the user's in the page.
  void user_input() { input_ = true; }
  // The browser loads a page of the user's choosing in the tab: it may save
  // its one file again ("your download starts shortly"). A page's own moves
  // to other pages do not renew it, or reloading itself would.
  void browser_load() { unprompted_ = true; }
  // The tab shows a new document: an answer given for the one before does
  // not hold for it.
  void new_document() { answer_.reset(); }
  // A file the page is about to save: whether it may.
  Verdict take();
  // A file that a press of the user's sent by itself, a download link it
  // clicked: it is saved, and uses up the press. Two quick presses may both
  // come before the engine starts the first one's file, and would otherwise
  // count as one.
  Verdict take_sent_by_user() {
    input_ = false;
    return Verdict::Save;
  }
  // The user's answer to whether the page may save several files.
  void answer(bool allowed) { answer_ = allowed; }

 private:
  bool unprompted_ = true;  // the one file without input is still to come
  bool input_ = false;      // input since the last file saved
  std::optional<bool> answer_;
};

}  // namespace orvi::shell
