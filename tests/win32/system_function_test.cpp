// The functions newer than Windows 7 SP1 that the program calls: found by name, and each
// with a fallback where this Windows lacks it. Wine has them all, so a stand-in lookup
// plays the older Windows (the function absent), the newer one (a stand-in whose answer
// is known) and a newer one whose call fails.
#include "platform/win32/windows_api.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/system_function.h"
#include "platform/win32/win32_platform.h"
#include "support/testkit.h"
#include "toolkit/win32/dpi.h"

using os::win32::AnyFunction;
using os::win32::FunctionLookup;

namespace {

// Puts a lookup in place for one case, and the one before back after it.
class StandInLookup {
 public:
  explicit StandInLookup(FunctionLookup lookup) : before_(os::win32::ReplaceFunctionLookup(lookup)) {}
  ~StandInLookup() { os::win32::ReplaceFunctionLookup(before_); }
  StandInLookup(const StandInLookup&) = delete;
  StandInLookup& operator=(const StandInLookup&) = delete;

 private:
  FunctionLookup before_;
};

// What the stand-ins were asked, for the cases to check.
std::vector<std::string>& Asked() {
  static std::vector<std::string> asked;
  return asked;
}
DWORD& DirectoryFlags() {
  static DWORD flags = 0;
  return flags;
}

UINT WINAPI Dpi144() { return 144; }
UINT WINAPI Dpi144ForWindow(HWND) { return 144; }
BOOL WINAPI Adjust144(LPRECT rect, DWORD, BOOL, DWORD, UINT dpi) {
  rect->right += static_cast<LONG>(dpi);  // a mark only this stand-in leaves
  return TRUE;
}
UINT WINAPI DpiNone() { return 0; }
UINT WINAPI DpiNoneForWindow(HWND) { return 0; }
BOOL WINAPI AdjustFails(LPRECT, DWORD, BOOL, DWORD, UINT) { return FALSE; }
BOOL WINAPI SetDirectories(DWORD flags) {
  DirectoryFlags() = flags;
  return TRUE;
}

AnyFunction Absent(const wchar_t*, const char* name) {
  Asked().emplace_back(name);
  return nullptr;
}

AnyFunction Answers144(const wchar_t* module, const char* name) {
  Asked().emplace_back(name);
  if (std::wstring(module) != L"user32.dll") return nullptr;
  if (std::strcmp(name, "GetDpiForSystem") == 0) return reinterpret_cast<AnyFunction>(&Dpi144);
  if (std::strcmp(name, "GetDpiForWindow") == 0) return reinterpret_cast<AnyFunction>(&Dpi144ForWindow);
  if (std::strcmp(name, "AdjustWindowRectExForDpi") == 0) return reinterpret_cast<AnyFunction>(&Adjust144);
  return nullptr;
}

AnyFunction Fails(const wchar_t*, const char* name) {
  Asked().emplace_back(name);
  if (std::strcmp(name, "GetDpiForSystem") == 0) return reinterpret_cast<AnyFunction>(&DpiNone);
  if (std::strcmp(name, "GetDpiForWindow") == 0) return reinterpret_cast<AnyFunction>(&DpiNoneForWindow);
  if (std::strcmp(name, "AdjustWindowRectExForDpi") == 0) return reinterpret_cast<AnyFunction>(&AdjustFails);
  return nullptr;
}

AnyFunction HasSetDirectories(const wchar_t* module, const char* name) {
  Asked().emplace_back(name);
  if (std::wstring(module) == L"kernel32.dll" && std::strcmp(name, "SetDefaultDllDirectories") == 0)
    return reinterpret_cast<AnyFunction>(&SetDirectories);
  return nullptr;
}

// What Device Manager's stand-in was called with.
struct PropertiesCall {
  HWND owner = nullptr;
  std::wstring commandLine;
  int show = -1;
  int calls = 0;
};
PropertiesCall& Properties() {
  static PropertiesCall call;
  return call;
}
void WINAPI RunDllProperties(HWND owner, HINSTANCE, LPCWSTR commandLine, int show) {
  Properties().owner = owner;
  Properties().commandLine = commandLine;
  Properties().show = show;
  ++Properties().calls;
}
AnyFunction HasDeviceProperties(const wchar_t* module, const char* name) {
  Asked().emplace_back(name);
  if (std::wstring(module) == L"devmgr.dll" && std::strcmp(name, "DeviceProperties_RunDLLW") == 0)
    return reinterpret_cast<AnyFunction>(&RunDllProperties);
  return nullptr;
}

int ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi;
}

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

RECT ClientRect() { return RECT{0, 0, 400, 300}; }

RECT Adjusted(FunctionLookup lookup, int dpi) {
  const StandInLookup standIn(lookup);
  RECT rect = ClientRect();
  tk::win32::AdjustForDpi(rect, kStyle, kExStyle, dpi);
  return rect;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST_CASE("the real lookup finds a function Windows has and answers null for one it lacks") {
  CHECK(os::win32::FindSystemFunction(L"user32.dll", "GetWindowRect") != nullptr);
  CHECK(os::win32::FindSystemFunction(L"user32.dll", "GetWindowRectOfAWindowsToCome") == nullptr);
  CHECK(os::win32::FindSystemFunction(L"no-such-module.dll", "GetWindowRect") == nullptr);
}

TEST_CASE("DPI: the newer calls when Windows has them, the screen's DPI and the classic frame otherwise") {
  const int screen = ScreenDpi();
  REQUIRE(screen > 0);
  RECT classic = ClientRect();
  REQUIRE(::AdjustWindowRectEx(&classic, kStyle, FALSE, kExStyle));
  RECT marked = ClientRect();
  marked.right += 144;

  struct Row {
    const char* name;
    FunctionLookup lookup;
    int systemDpi;
    int windowDpi;
    RECT frame;  // of a 400 x 300 client area at 144 DPI
  };
  const Row rows[] = {
      {"Windows 7: the calls are absent", &Absent, screen, screen, classic},
      {"Windows 10: the calls answer", &Answers144, 144, 144, marked},
      {"the calls are there but fail", &Fails, screen, screen, classic},
  };
  for (const Row& row : rows) {
    Asked().clear();
    {
      const StandInLookup standIn(row.lookup);
      CHECK_EQ_AT(row.name, tk::win32::SystemDpi(), row.systemDpi);
      CHECK_EQ_AT(row.name, tk::win32::WindowDpi(::GetDesktopWindow()), row.windowDpi);
    }
    CHECK_EQ_AT(row.name, Same(Adjusted(row.lookup, 144), row.frame), true);
    // Each call was looked up by its name: a lookup cached from another Windows would
    // not have asked.
    CHECK_EQ_AT(row.name, Asked(),
                (std::vector<std::string>{"GetDpiForSystem", "GetDpiForWindow", "AdjustWindowRectExForDpi"}));
  }
}

TEST_CASE("DLLs from the system folder only: asked for where Windows can, left alone where it cannot") {
  {
    const StandInLookup standIn(&HasSetDirectories);
    DirectoryFlags() = 0;
    CHECK(os::win32::LoadLibrariesFromSystemFolderOnly());
    CHECK_EQ(DirectoryFlags(), static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32));
  }
  {
    const StandInLookup standIn(&Absent);
    Asked().clear();
    CHECK(!os::win32::LoadLibrariesFromSystemFolderOnly());
    CHECK_EQ(Asked(), std::vector<std::string>{"SetDefaultDllDirectories"});
  }
}

TEST_CASE(
    "a device's properties: devmgr.dll's call with the device and the active window; false without it") {
  const std::string id = "USB\\VID_1A86&PID_7523\\5&2B3C4D5E&0&2";
  HWND window = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr);
  REQUIRE(window);
  ::SetActiveWindow(window);
  os::Win32Platform platform;
  {
    const StandInLookup standIn(&HasDeviceProperties);
    Properties() = {};
    CHECK(platform.OpenDeviceProperties(id));
    CHECK_EQ(Properties().calls, 1);
    CHECK(Properties().commandLine == L"/DeviceID \"USB\\VID_1A86&PID_7523\\5&2B3C4D5E&0&2\"");
    CHECK(Properties().owner == window);
    CHECK_EQ(Properties().show, SW_SHOWNORMAL);
  }
  {
    // As on Wine, which has neither the DLL nor the call: nothing shown, false.
    const StandInLookup standIn(&Absent);
    Properties() = {};
    Asked().clear();
    CHECK(!platform.OpenDeviceProperties(id));
    CHECK_EQ(Properties().calls, 0);
    CHECK_EQ(Asked(), std::vector<std::string>{"DeviceProperties_RunDLLW"});
  }
  // The real lookup under Wine: no devmgr.dll, so the caller's fallback runs.
  CHECK(!platform.OpenDeviceProperties(id));
  // And the fallback's clipboard holds the id.
  CHECK(platform.CopyToClipboard(id));
  REQUIRE(::OpenClipboard(nullptr));
  const auto* text = static_cast<const wchar_t*>(::GlobalLock(::GetClipboardData(CF_UNICODETEXT)));
  CHECK(text && std::wstring(text) == L"USB\\VID_1A86&PID_7523\\5&2B3C4D5E&0&2");
  ::GlobalUnlock(::GetClipboardData(CF_UNICODETEXT));
  ::CloseClipboard();
  ::DestroyWindow(window);
}

TESTKIT_MAIN
