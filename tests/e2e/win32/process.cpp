// Starting and ending the program under test, waiting with a deadline, and paths.
#include <windows.h>

#include <iostream>
#include <utility>

#include "e2e/driver.h"
#include "e2e/win32/text.h"
#include "platform/win32/handle.h"

namespace e2e {

namespace {
// Short enough that a wait ends soon after its condition holds, long enough not to
// keep a core busy while the program under test works.
constexpr DWORD kPollMs = 20;
constexpr int kStartAttempts = 3;
}  // namespace

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(kPollMs);
  }
}

std::string WindowsPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string out = "Z:" + path;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

Process::Process(Process&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), id_(std::exchange(other.id_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, nullptr);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

Process::~Process() { Release(); }

void Process::Release() {
  if (!handle_) return;
  os::win32::KernelHandle owned(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
  if (WaitForSingleObject(owned.Get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(owned.Get(), 1);
    WaitForSingleObject(owned.Get(), 5000);
  }
}

Process Process::Start(const std::string& exe, const std::string& arguments,
                       const std::string& workingFolder) {
  std::wstring application = Widen(WindowsPath(exe));
  std::wstring commandLine = L"\"" + application + L"\"";
  if (!arguments.empty()) commandLine += L" " + Widen(arguments);
  std::wstring folder = Widen(WindowsPath(workingFolder));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // Wine answers ERROR_INTERNAL_ERROR when the new process died inside Wine's own
  // start-up, before it reported itself started: none of the program's code has run
  // then (seen once in a CI run, among hundreds of starts). Another attempt
  // is a fresh start, so a few are allowed, each said on the output; any other
  // failure, or this one every time, fails the test.
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &startup, &info))
      break;
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == kStartAttempts)
      ThrowWin32("CreateProcess of " + exe, error);
    std::cout << "  CreateProcess of " << exe << " failed inside Wine's start-up (error "
              << ERROR_INTERNAL_ERROR << "), attempt " << attempt << " of " << kStartAttempts
              << "; starting it again" << std::endl;
  }
  os::win32::KernelHandle thread(info.hThread);
  Process p;
  p.handle_ = info.hProcess;
  p.id_ = info.dwProcessId;
  // Lets the caller look for windows at once: the program has taken its first message.
  WaitForInputIdle(info.hProcess, 10000);
  return p;
}

bool Process::Running() const {
  return handle_ && WaitForSingleObject(static_cast<HANDLE>(handle_), 0) == WAIT_TIMEOUT;
}

bool Process::WaitForExit(int timeoutMs) {
  if (!handle_) return true;
  return WaitForSingleObject(static_cast<HANDLE>(handle_), static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
}

std::uint32_t Process::ExitCode() const {
  DWORD code = 0;
  if (!handle_ || !GetExitCodeProcess(static_cast<HANDLE>(handle_), &code)) ThrowWin32("GetExitCodeProcess");
  return code;
}

void Process::Kill() {
  if (Running()) {
    TerminateProcess(static_cast<HANDLE>(handle_), 1);
    WaitForSingleObject(static_cast<HANDLE>(handle_), 5000);
  }
}

}  // namespace e2e
