// The program entry: the real services and the win32 toolkit, the one window, and
// the event loop until the program is done.
// Without the A/W macros that would rename the services' MessageBox and friends.
#include "platform/win32/windows_api.h"
// After <windows.h>: it needs its types.
#include <commctrl.h>

#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/win32/win32_platform.h"
#include "toolkit/win32/win32_application.h"

namespace {

// Technicians run the program from their Downloads folder, where a DLL of a common name
// may lie beside it. From here on every library loaded by name (ours or one a system
// DLL loads for us) comes from the system folder only. The call exists from Windows 8
// and on Windows 7 with KB2533623; without it Windows' own search order stays.
void LoadLibrariesFromSystemFolderOnly() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
  if (!kernel32) return;
  // A function pointer cast: GetProcAddress returns a generic one. It goes through
  // void (*)(), the pointer type that compilers accept for any function without a
  // warning; an object pointer (void*) is no place for a function's address.
  auto call = reinterpret_cast<SetDefaultDllDirectoriesFn>(
      reinterpret_cast<void (*)()>(::GetProcAddress(kernel32, "SetDefaultDllDirectories")));
  if (call) call(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  LoadLibrariesFromSystemFolderOnly();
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
  // A window that cannot be made ends the program with a box saying so, and exit code 1.
  return app.RunMainForm(frmOstrelLoader);
}
