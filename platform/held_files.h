// Waiting for a file that another program holds for a moment: the virus scanner that
// opens every new file, the search indexer, a sync client, a backup tool. One schedule
// for every write of the program's files, and the loop that follows it.
#pragma once

#include "platform/function_ref.h"
#include "platform/platform.h"

namespace os {

// The pauses between the attempts at one file, in milliseconds: 10 attempts within
// 2.45 s. The first pauses are short, because a scanner that opens a new file lets
// it go within a few milliseconds (the first retry after 10 ms catches most of
// them); they grow so that an indexer or a sync client that reads the whole file is
// waited for too, and the sum stays below what a user waits after a click without
// wondering whether it was taken. A file still held after that is held by a program
// that will not let go soon (an editor), and the user is told.
inline constexpr unsigned kHeldFilePauses[] = {10, 20, 40, 80, 150, 250, 400, 600, 900};

// Runs `attempt`; while it throws a FileError that is Held(), pauses by the schedule
// (with the wait cursor) and runs it again. Any other error goes to the caller at
// once, and so does the held error of the last attempt. The cursor is given back
// however the loop ends.
void RetryWhileHeld(Platform& platform, FunctionRef<void()> attempt);

}  // namespace os
