// Waiting for a file that another program holds for a moment: the virus scanner that
// opens every new file, the search indexer, a sync client, a backup tool. Which of
// Windows' refusals are such a hold, one schedule and one budget for every write of
// the program's files, and the loop that follows them.
#pragma once

#include <cstddef>
#include <iterator>

#include "platform/function_ref.h"
#include "platform/platform.h"

namespace os {

// What a write was doing when Windows refused it.
enum class FileStep {
  kCreate,   // creating or truncating a file (CREATE_ALWAYS, CREATE_NEW)
  kOpen,     // opening an existing file to write into it
  kWrite,    // writing, flushing or reading back an open file
  kReplace,  // the replace of an existing file in one step: its check and its rename
};

// Windows' refusals that the decision tells apart; every other error is kOther.
enum class FileRefusal { kSharingViolation, kLockViolation, kUserMappedFile, kAccessDenied, kOther };

// Whether a refusal at a step says that another program has the file open for a
// moment, so that the same call may succeed soon. A sharing or lock violation and a
// file mapped elsewhere are that at every step. Access denied is that only on the
// replace of a file that is there to be replaced (`replaceable`: it exists, is not
// read-only, and its access rules let this user replace it): Windows gives it for a
// rename over a file that another program holds open or still maps, and for a file
// that is being deleted. Access denied while creating or writing is a refusal that
// lasts (no rights in the folder, a hidden or system file that a create with normal
// attributes may not replace), and so is every other error.
constexpr bool IsHeldRefusal(FileRefusal refusal, FileStep step, bool replaceable) {
  switch (refusal) {
    case FileRefusal::kSharingViolation:
    case FileRefusal::kLockViolation:
    case FileRefusal::kUserMappedFile:
      return true;
    case FileRefusal::kAccessDenied:
      return step == FileStep::kReplace && replaceable;
    case FileRefusal::kOther:
      break;
  }
  return false;
}

// The pauses between the attempts at one file, in milliseconds: 10 attempts within
// 2.45 s. The first pauses are short, because a scanner that opens a new file lets
// it go within a few milliseconds (the first retry after 10 ms catches most of
// them); they grow so that an indexer or a sync client that reads the whole file is
// waited for too, and the sum stays below what a user waits after a click without
// wondering whether it was taken. A file still held after that is held by a program
// that will not let go soon (an editor), and the user is told.
inline constexpr unsigned kHeldFilePauses[] = {10, 20, 40, 80, 150, 250, 400, 600, 900};

// What one action (a save, an Execute, F1) may wait in all, however many files it
// writes: the whole schedule of one file. An Execute writes up to four files, and
// a wait per file would keep the user four times as long.
inline constexpr unsigned kHeldFileBudgetMs = [] {
  unsigned sum = 0;
  for (const unsigned pause : kHeldFilePauses) sum += pause;
  return sum;
}();

// One action's wait for the files it writes: the budget they share, and the wait
// cursor, which shows from the first pause until the action ends (End, or the end of
// this object's life), also between its files.
class HeldFileWait {
 public:
  explicit HeldFileWait(Platform& platform) : platform_(platform) {}
  ~HeldFileWait() { End(); }
  HeldFileWait(const HeldFileWait&) = delete;
  HeldFileWait& operator=(const HeldFileWait&) = delete;

  Platform& Services() const { return platform_; }
  // What the action has waited so far, in milliseconds.
  unsigned WaitedMs() const { return waitedMs_; }
  // The wait is over: the cursor from before comes back (before a box, say). A
  // later pause shows the wait cursor again.
  void End();

 private:
  friend void RetryWhileHeld(HeldFileWait& wait, FunctionRef<void()> attempt);
  // Pauses by the schedule's `index`-th pause, cut to what is left of the budget;
  // false, without pausing, when the schedule or the budget is spent.
  bool Pause(std::size_t index);

  Platform& platform_;
  unsigned waitedMs_ = 0;
  bool cursorShown_ = false;
};

// Runs `attempt`; while it throws a FileError that is Held(), pauses by the schedule
// (each file from its start) within what is left of the action's budget and runs it
// again. Any other error goes to the caller at once, and so does the held error of
// the last attempt.
void RetryWhileHeld(HeldFileWait& wait, FunctionRef<void()> attempt);

}  // namespace os
