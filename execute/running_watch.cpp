// Ostrel already running: the look for a running copy of the served executable (when
// the window starts and before Execute writes anything), and the wait for its end,
// after which the scan's rules apply again at once.
#include <memory>
#include <string>
#include <vector>

#include "execute/running_copy.h"
#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/file_names.h"

bool TfrmOstrelLoader::LookForRunningCopy() {
  const std::string exe = edtExecutable.Text();
  // One listing of the processes; only those of the executable's name are opened.
  std::vector<std::unique_ptr<os::Process>> found;
  if (!exe.empty()) found = FPlatform.FindProcesses(os::FileNamePart(exe));
  std::vector<std::string> images;
  images.reserve(found.size());
  for (const auto& process : found) images.push_back(process->ImagePath());
  const int index = execute::RunningCopyIndex(exe, images);
  // Its handle is waited on by the event loop: nothing is looked at while it runs.
  wchOstrel.Watch(index < 0 ? nullptr : std::move(found[static_cast<size_t>(index)]));
  const bool running = index >= 0;
  if (running != FOstrelRunning) {
    FOstrelRunning = running;
    ShowConverterProblems();
    ScanPorts(false);
  }
  return running;
}

// Another copy of the same executable may still run: the look says, and while none
// does, the scan arms the count again.
void TfrmOstrelLoader::wchOstrelEnd(tk::Control*) { LookForRunningCopy(); }
