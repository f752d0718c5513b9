// The retry loop of the held files' schedule, within one action's budget.
#include "platform/held_files.h"

#include <algorithm>

namespace os {

void HeldFileWait::End() {
  if (!cursorShown_) return;
  cursorShown_ = false;
  platform_.EndHeldFileWait();
}

bool HeldFileWait::Pause(std::size_t index) {
  if (index >= std::size(kHeldFilePauses) || waitedMs_ >= kHeldFileBudgetMs) return false;
  const unsigned pause = std::min(kHeldFilePauses[index], kHeldFileBudgetMs - waitedMs_);
  cursorShown_ = true;
  platform_.PauseForHeldFile(pause);
  waitedMs_ += pause;
  return true;
}

void RetryWhileHeld(HeldFileWait& wait, FunctionRef<void()> attempt) {
  for (std::size_t done = 0;; ++done) {
    try {
      return attempt();
    } catch (const FileError& e) {
      // The last attempt's error, held or not, is the caller's.
      if (!e.Held() || !wait.Pause(done)) throw;
    }
  }
}

}  // namespace os
