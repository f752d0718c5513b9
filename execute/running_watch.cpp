// Ostrel already running: the look for a running copy of the served executable (when
// the window starts and before Execute writes anything), and the wait for its end,
// after which the scan's rules apply again at once.
#include "mainwindow/uOstrelUSBLoader.h"

bool TfrmOstrelLoader::LookForRunningCopy() {
  // Its handle is waited on by the event loop: nothing is looked at while it runs. (No
  // path names no process.)
  wchOstrel.Watch(FPlatform.FindProcess(edtExecutable.Text()));
  const bool running = wchOstrel.Watched() != nullptr;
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
