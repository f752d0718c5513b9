// Which running process is the served executable.
#include "execute/running_copy.h"

#include "platform/file_names.h"

namespace execute {

int RunningCopyIndex(const std::string& exePath, const std::vector<std::string>& imagePaths) {
  if (exePath.empty()) return -1;
  for (size_t i = 0; i < imagePaths.size(); ++i) {
    if (os::SamePath(exePath, imagePaths[i])) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace execute
