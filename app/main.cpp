// The program entry: the real services and the win32 toolkit, the one window, and
// the event loop until the program is done.
// Without the A/W macros that would rename the services' MessageBox and friends.
#include "platform/win32/windows_api.h"
// After <windows.h>: it needs its types.
#include <commctrl.h>
#include <objbase.h>

#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/win32/system_function.h"
#include "platform/win32/win32_platform.h"
#include "toolkit/win32/win32_application.h"

namespace {

// COM for this thread, for as long as the program runs. The shell may hand a start
// or an open over to shell extensions (associations, mail links, web pages), which
// need an apartment-threaded COM on the calling thread; DDE over OLE 1 is not used.
class ComApartment {
 public:
  ComApartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  // Every successful call, S_FALSE (already initialised) included, is balanced.
  ~ComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT result_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Technicians run the program from their Downloads folder, where a DLL of a common
  // name may lie beside it.
  os::win32::LoadLibrariesFromSystemFolderOnly();
  // Before the first shell call, which may come as early as the window's creation.
  const ComApartment com;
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
