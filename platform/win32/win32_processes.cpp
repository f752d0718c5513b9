// A running process of one executable: one Toolhelp listing, and each process of that
// file name opened just far enough to read its image's full path and wait for its end.
#include "platform/file_names.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
// After <windows.h>: it needs its types.
#include <tlhelp32.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace os {

namespace {

class Win32Process : public Process {
 public:
  explicit Win32Process(win32::KernelHandle handle) : handle_(std::move(handle)) {}
  void* EndHandle() const override { return handle_.Get(); }
  bool Ended() override { return ::WaitForSingleObject(handle_.Get(), 0) == WAIT_OBJECT_0; }

 private:
  win32::KernelHandle handle_;
};

}  // namespace

std::unique_ptr<Process> Win32Platform::FindProcess(const std::string& imagePath) {
  // A snapshot fails as CreateFile does, with INVALID_HANDLE_VALUE: a file handle's owner.
  const win32::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return nullptr;
  const win32::WideString fileName = win32::Widen(FileNamePart(imagePath));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    // The listing's name is the file name alone: only a process of that name is opened.
    if (::CompareStringOrdinal(entry.szExeFile, -1, fileName.c_str(), -1, TRUE) != CSTR_EQUAL) continue;
    // The limited right is granted for other users' and elevated processes too, where
    // the full query is not; SYNCHRONIZE is what a wait for the end needs.
    win32::KernelHandle process(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID));
    if (!process) continue;
    wchar_t path[MAX_PATH * 2];
    DWORD size = static_cast<DWORD>(std::size(path));
    if (::QueryFullProcessImageNameW(process.Get(), 0, path, &size) &&
        SamePath(win32::Narrow(path, size), imagePath))
      return std::make_unique<Win32Process>(std::move(process));
  }
  return nullptr;
}

}  // namespace os
