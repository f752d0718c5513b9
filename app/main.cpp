// The program entry: the real services and the win32 toolkit, the one window, and
// the event loop until the program is done.
// Without the A/W macros that would rename the services' MessageBox and friends.
#include "platform/win32/windows_api.h"
// After <windows.h>: it needs its types.
#include <commctrl.h>

#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/win32/system_function.h"
#include "platform/win32/win32_platform.h"
#include "toolkit/win32/win32_application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Technicians run the program from their Downloads folder, where a DLL of a common
  // name may lie beside it.
  os::win32::LoadLibrariesFromSystemFolderOnly();
  // The up-down, tooltip and themed classes must be registered before any window.
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  ::InitCommonControlsEx(&controls);

  os::Win32Platform platform;
  tk::win32::Win32Application app(instance);
  app.SetTitle("Ostrel USB Loader");
  app.SetMessageBox([&platform](const std::string& text, const std::string& caption, unsigned flags) {
    return platform.MessageBox(text, caption, flags);
  });

  TfrmOstrelLoader frmOstrelLoader(app, platform);
  // The shell's own prompts (no program for the help page, no mail program) belong to
  // the window: over it, and keeping it from starting a second one.
  platform.SetPromptOwner(
      [&app, &frmOstrelLoader] { return static_cast<void*>(app.WindowOf(frmOstrelLoader)); });
  // A window that cannot be made ends the program with a box saying so, and exit code 1.
  return app.RunMainForm(frmOstrelLoader);
}
