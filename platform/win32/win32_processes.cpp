// The running processes of one executable name: one Toolhelp listing, and each process
// of that name opened just far enough to read its image's full path and wait for its end.
#include "platform/win32/handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
// After <windows.h>: it needs its types.
#include <tlhelp32.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace os {

namespace {

class Win32Process : public Process {
 public:
  Win32Process(win32::KernelHandle handle, std::string imagePath)
      : handle_(std::move(handle)), imagePath_(std::move(imagePath)) {}
  const std::string& ImagePath() const override { return imagePath_; }
  void* EndHandle() const override { return handle_.Get(); }
  bool Ended() override { return ::WaitForSingleObject(handle_.Get(), 0) == WAIT_OBJECT_0; }

 private:
  win32::KernelHandle handle_;
  std::string imagePath_;
};

// The process's image as a full Win32 path; null when it cannot be opened or read.
std::unique_ptr<Process> OpenByIdentity(DWORD id) {
  // The limited right is granted for other users' and elevated processes too, where
  // the full query is not; SYNCHRONIZE is what a wait for the end needs.
  win32::KernelHandle handle(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id));
  if (!handle) return nullptr;
  wchar_t path[MAX_PATH * 2];
  DWORD size = static_cast<DWORD>(std::size(path));
  if (!::QueryFullProcessImageNameW(handle.Get(), 0, path, &size)) return nullptr;
  return std::make_unique<Win32Process>(std::move(handle), win32::Narrow(path, size));
}

}  // namespace

std::vector<std::unique_ptr<Process>> Win32Platform::FindProcesses(const std::string& fileName) {
  std::vector<std::unique_ptr<Process>> found;
  // A snapshot fails as CreateFile does, with INVALID_HANDLE_VALUE: a file handle's owner.
  const win32::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return found;
  const win32::WideString wanted = win32::Widen(fileName);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    // The listing's name is the file name alone: only a process of that name is opened.
    if (::CompareStringOrdinal(entry.szExeFile, -1, wanted.c_str(), -1, TRUE) != CSTR_EQUAL) continue;
    if (std::unique_ptr<Process> process = OpenByIdentity(entry.th32ProcessID))
      found.push_back(std::move(process));
  }
  return found;
}

}  // namespace os
