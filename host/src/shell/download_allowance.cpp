#include "shell/download_allowance.h"

namespace orvi::shell {

DownloadAllowance::Verdict DownloadAllowance::take() {
  // Presses do not add up: typing a long text into a form of the page lets
  // it save one file, not one for each key.
  if (input_) {
    input_ = false;
    return Verdict::Save;
  }
  if (unprompted_) {
    unprompted_ = false;
    return Verdict::Save;
  }
  if (answer_) return *answer_ ? Verdict::Save : Verdict::Drop;
  return Verdict::Ask;
}

}  // namespace orvi::shell
