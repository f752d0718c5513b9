// The retry loop of the held files' schedule.
#include "platform/held_files.h"

#include <cstddef>
#include <iterator>

#include "platform/scope_exit.h"

namespace os {

void RetryWhileHeld(Platform& platform, FunctionRef<void()> attempt) {
  // Gives the cursor back once the loop has paused at all, also when it ends by an error.
  bool paused = false;
  const ScopeExit endWait([&] {
    if (paused) platform.EndHeldFileWait();
  });
  for (std::size_t done = 0;; ++done) {
    // The last attempt's error, held or not, is the caller's.
    if (done == std::size(kHeldFilePauses)) return attempt();
    try {
      return attempt();
    } catch (const FileError& e) {
      if (!e.Held()) throw;
    }
    paused = true;
    platform.PauseForHeldFile(kHeldFilePauses[done]);
  }
}

}  // namespace os
