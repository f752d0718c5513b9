// One device's own properties in Device Manager, through devmgr.dll loaded from the
// system folder when asked, owned by the program's window; and the clipboard, where the
// caller leaves the device's instance id when those properties cannot be opened.
#include <cstring>
#include <string>

#include "platform/scope_exit.h"
#include "platform/win32/handle.h"
#include "platform/win32/system_function.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"

namespace os {

void* Win32Platform::OwnerWindow() const { return promptOwner_ ? promptOwner_() : ::GetActiveWindow(); }

bool Win32Platform::OpenDeviceProperties(const std::string& instanceId) {
  // No header declares it: devmgr.dll exports it for rundll32, in rundll32's shape.
  using RunDllFn = void(WINAPI*)(HWND, HINSTANCE, LPCWSTR, int);
  static const wchar_t kName[] = L"\\devmgr.dll";
  wchar_t path[MAX_PATH + sizeof kName / sizeof kName[0]];
  const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  std::memcpy(path + length, kName, sizeof kName);
  // By its full path: a DLL of that name in the program's folder is never taken. Its
  // absence (Wine has none) leaves the lookup below to answer.
  const win32::ModuleHandle devmgr(::LoadLibraryW(path));
  const auto open = win32::SystemFunction<RunDllFn>(L"devmgr.dll", "DeviceProperties_RunDLLW");
  if (!open) return false;
  std::string quoted = "/DeviceID \"";
  quoted += instanceId;
  quoted += '"';
  const win32::WideString commandLine = win32::Widen(quoted);
  // Modal over the owner until the user closes the properties.
  open(static_cast<HWND>(OwnerWindow()), nullptr, commandLine.c_str(), SW_SHOWNORMAL);
  return true;
}

bool Win32Platform::CopyToClipboard(const std::string& text) {
  const win32::WideString wide = win32::Widen(text);
  const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  win32::GlobalHandle memory(::GlobalAlloc(GMEM_MOVEABLE, bytes));
  if (!memory) return false;
  void* target = ::GlobalLock(memory.Get());
  if (!target) return false;
  std::memcpy(target, wide.c_str(), bytes);
  ::GlobalUnlock(memory.Get());
  // Taken for the program's window: without one, emptying the clipboard leaves it no
  // owner and Windows refuses the data.
  if (!::OpenClipboard(static_cast<HWND>(OwnerWindow()))) return false;
  const ScopeExit closed([] { ::CloseClipboard(); });
  if (!::EmptyClipboard() || !::SetClipboardData(CF_UNICODETEXT, memory.Get())) return false;
  memory.Release();  // the clipboard's from now on
  return true;
}

}  // namespace os
