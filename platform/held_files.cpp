// The retry loop of the held files' schedule.
#include "platform/held_files.h"

#include <cstddef>
#include <iterator>

namespace os {

namespace {

// Gives the cursor back once the loop has paused at all, also when it ends by an error.
class HeldWait {
 public:
  explicit HeldWait(Platform& platform) : platform_(platform) {}
  ~HeldWait() {
    if (paused_) platform_.EndHeldFileWait();
  }
  HeldWait(const HeldWait&) = delete;
  HeldWait& operator=(const HeldWait&) = delete;
  void Pause(unsigned ms) {
    paused_ = true;
    platform_.PauseForHeldFile(ms);
  }

 private:
  Platform& platform_;
  bool paused_ = false;
};

}  // namespace

void RetryWhileHeld(Platform& platform, FunctionRef<void()> attempt) {
  HeldWait wait(platform);
  for (std::size_t done = 0;; ++done) {
    // The last attempt's error, held or not, is the caller's.
    if (done == std::size(kHeldFilePauses)) return attempt();
    try {
      return attempt();
    } catch (const FileError& e) {
      if (!e.Held()) throw;
    }
    wait.Pause(kHeldFilePauses[done]);
  }
}

}  // namespace os
