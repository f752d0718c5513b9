// The Windows services that are one call each: shell open and execute (in the COM
// apartment the first of them enters), the local application-data folder, environment
// variables, the own file version, the clock, ANSI text, the message box and the wait
// for a held file, during which the thread's windows keep answering.
#include "platform/win32/win32_platform.h"

#include <memory>
#include <vector>

#include "platform/scope_exit.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"
// After <windows.h>: it needs its types.
#include <shlobj.h>

namespace os {

namespace {

// The Windows error for the shell's own code of a failure (hInstApp), for the rare
// case where the call fails without setting the thread's last error.
DWORD ErrorOfShellCode(HINSTANCE code) {
  switch (reinterpret_cast<INT_PTR>(code)) {
    case SE_ERR_SHARE:
      return ERROR_SHARING_VIOLATION;
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC:
      return ERROR_NO_ASSOCIATION;
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY:
      return ERROR_DDE_FAIL;
    case SE_ERR_DLLNOTFOUND:
      return ERROR_DLL_NOT_FOUND;
    default:
      // The others (file or path not found, access denied, out of memory, bad
      // format) have the Windows error's own number.
      return static_cast<DWORD>(reinterpret_cast<INT_PTR>(code));
  }
}

// The shell's start with the default or given verb, shown normally. With the caller
// reporting, SEE_MASK_FLAG_NO_UI, or the shell would show a box of its own before we
// could tell the user in ours; without it the shell offers its own help (choosing a
// program, its error box). SEE_MASK_NOASYNC because a successful start of the served
// program ends this program at once, and the shell must be done with the request by then.
ShellResult ShellStart(const wchar_t* verb, const win32::WideString& file, const wchar_t* parameters,
                       ShellPrompts prompts, HWND owner) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = owner;
  info.fMask = SEE_MASK_NOASYNC | (prompts == ShellPrompts::kCaller ? SEE_MASK_FLAG_NO_UI : 0);
  info.lpVerb = verb;
  info.lpFile = file.c_str();
  info.lpParameters = parameters;
  info.nShow = SW_SHOWNORMAL;
  ::SetLastError(ERROR_SUCCESS);
  if (::ShellExecuteExW(&info)) return {true, ""};
  DWORD error = ::GetLastError();
  if (error == ERROR_SUCCESS) error = ErrorOfShellCode(info.hInstApp);
  return {false, win32::SystemMessage(error, win32::Narrow(file))};
}

// The full path of the running program; empty when Windows cannot tell it.
win32::WideString OwnModulePath() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return win32::WideString();
    // A path that filled the buffer has been cut short: try again with more room.
    if (n < buf.size()) return win32::WideString(buf.data(), n);
    if (buf.size() >= 32768) return win32::WideString();  // past the longest path Windows has
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

Win32Platform::Win32Platform() = default;
Win32Platform::~Win32Platform() = default;

void Win32Platform::EnterComApartment() {
  if (!com_) com_ = std::make_unique<win32::ComApartment>();
}

ShellResult Win32Platform::ShellOpen(const std::string& target, ShellPrompts prompts) {
  if (target.empty()) return {false, "Nothing to open."};
  if (prompts == ShellPrompts::kCaller) {
    EnterComApartment();
    return ShellStart(L"open", win32::Widen(target), nullptr, prompts, nullptr);
  }
  // The shell's prompt runs its own message loop inside this call: a second start
  // from the window meanwhile (F1 again, a shortcut) would stack a second prompt.
  if (promptOpen_) return {false, "Windows is already asking about an earlier request."};
  promptOpen_ = true;
  const ScopeExit closed([this] { promptOpen_ = false; });
  EnterComApartment();
  return ShellStart(L"open", win32::Widen(target), nullptr, prompts,
                    static_cast<HWND>(promptOwner_ ? promptOwner_() : nullptr));
}

ShellResult Win32Platform::ShellExecute(const std::string& file, const std::string& parameters) {
  const win32::WideString wideParams = win32::Widen(parameters);
  EnterComApartment();
  return ShellStart(nullptr, win32::Widen(file), wideParams.c_str(), ShellPrompts::kCaller, nullptr);
}

bool Win32Platform::LocalAppDataFolder(std::string& path) {
  wchar_t buf[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buf)))
    return false;
  win32::WideString folder(buf);
  // Callers append "\name" themselves.
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  path = win32::Narrow(folder);
  return true;
}

bool Win32Platform::GetEnv(const std::string& name, std::string& value) {
  const win32::WideString wideName = win32::Widen(name);
  std::vector<wchar_t> buf(256);
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
    // 0 is both "not set" and "set to nothing"; only the error code tells them apart.
    if (n == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
      value.clear();
      return true;
    }
    // Too small a buffer: n is the size needed, terminating NUL included.
    if (n >= buf.size()) {
      buf.resize(n);
      continue;
    }
    value = win32::Narrow(buf.data(), n);
    return true;
  }
}

bool Win32Platform::OwnFileVersion(std::uint16_t& major, std::uint16_t& minor, std::uint16_t& release,
                                   std::uint16_t& build) {
  const win32::WideString path = OwnModulePath();
  if (path.empty()) return false;
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return false;  // no version resource
  std::vector<BYTE> block(size);
  if (!::GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return false;
  void* root = nullptr;
  UINT rootSize = 0;
  if (!::VerQueryValueW(block.data(), L"\\", &root, &rootSize) || root == nullptr ||
      rootSize < sizeof(VS_FIXEDFILEINFO)) {
    return false;
  }
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(root);
  if (info->dwSignature != 0xFEEF04BD) return false;  // not a fixed file-version record
  major = HIWORD(info->dwFileVersionMS);
  minor = LOWORD(info->dwFileVersionMS);
  release = HIWORD(info->dwFileVersionLS);
  build = LOWORD(info->dwFileVersionLS);
  return true;
}

LocalTime Win32Platform::Now() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute};
}

std::string Win32Platform::AnsiToUtf8(const std::string& bytes) { return win32::AnsiCodePageToUtf8(bytes); }

void Win32Platform::PauseForHeldFile(unsigned ms) {
  // Set at every pause: no input is taken from the queue meanwhile, so nothing else
  // asks for the cursor before the wait is over.
  HCURSOR before = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  if (!waiting_) {
    waiting_ = true;
    cursorBeforeWait_ = before;
  }
  // A Sleep would leave every window of the thread unanswered, and after 5 s Windows
  // greys the window as not responding. So the pause answers what cannot wait: the
  // messages other programs send (PeekMessage handles them itself) and painting.
  // Timers, posted messages and the user's input stay queued for the loop once the
  // action is over, so that no scan, countdown tick, second Execute or save runs
  // inside the action that waits.
  const DWORD start = ::GetTickCount();
  for (;;) {
    const DWORD elapsed = ::GetTickCount() - start;  // unsigned: right across the wrap
    if (elapsed >= ms) return;
    if (::MsgWaitForMultipleObjectsEx(0, nullptr, ms - elapsed, QS_SENDMESSAGE | QS_PAINT,
                                      MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT) {
      return;
    }
    MSG msg;
    // Bounded by the pause too: a window that never validates its paint must not
    // keep the loop here past it.
    while (::GetTickCount() - start < ms &&
           ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_SENDMESSAGE | PM_QS_PAINT)) {
      ::DispatchMessageW(&msg);
    }
  }
}

void Win32Platform::EndHeldFileWait() {
  if (!waiting_) return;
  waiting_ = false;
  ::SetCursor(static_cast<HCURSOR>(cursorBeforeWait_));
}

int Win32Platform::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  const win32::WideString wideText = win32::Widen(text);
  const win32::WideString wideCaption = win32::Widen(caption);
  return ::MessageBoxW(nullptr, wideText.c_str(), wideCaption.c_str(), flags);
}

}  // namespace os
