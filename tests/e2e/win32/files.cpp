// File attributes and access rules as the tests set and read them, beside the program
// under test: what a replaced INI file must keep.
#include <windows.h>
// After <windows.h>: it needs its types.
#include <sddl.h>

#include <memory>

#include "e2e/driver.h"
#include "e2e/win32/text.h"
#include "platform/win32/handle.h"

namespace e2e {

namespace {

// What the SDDL conversions allocate, released with LocalFree.
struct LocalFreer {
  // The deleter that lets LocalMemory free what the SDDL conversions return when it goes out of
  // scope.
  void operator()(void* memory) const { LocalFree(memory); }
};
template <typename T>
using LocalMemory = std::unique_ptr<T, LocalFreer>;

}  // namespace

std::uint32_t FileAttributes(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  // INVALID_FILE_ATTRIBUTES becomes a throw, so callers only ever get real attribute bits.
  if (attributes == INVALID_FILE_ATTRIBUTES) ThrowWin32("GetFileAttributes " + path);
  return attributes;
}

void ChangeFileAttributes(const std::string& path, std::uint32_t attributes) {
  // Replaces the whole attribute set with `attributes`; it does not add to them.
  if (!SetFileAttributesW(Widen(path).c_str(), attributes)) ThrowWin32("SetFileAttributes " + path);
}

std::uint64_t FileIndex(const std::string& path) {
  // Access 0 only reads metadata, and full sharing lets this open succeed while another process
  // holds the file.
  const os::win32::FileHandle file(CreateFileW(Widen(path).c_str(), 0,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) ThrowWin32("CreateFile " + path);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.Get(), &info)) ThrowWin32("GetFileInformationByHandle " + path);
  // The 64-bit index from its two halves (high 1, low 2 gives 0x100000002). A file replaced by a
  // new one gets a different index, while one rewritten in place keeps it.
  return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

std::string FileAccessRules(const std::string& path) {
  const std::wstring wide = Widen(path);
  DWORD size = 0;
  // This first call asks only for the size and fails by design, so it is an error only when no
  // size comes back.
  GetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  if (size == 0) ThrowWin32("GetFileSecurity " + path);
  std::string buffer(size, '\0');
  if (!GetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, buffer.data(), size, &size))
    ThrowWin32("GetFileSecurity " + path);
  LPWSTR raw = nullptr;
  // Only the DACL part is put into the SDDL text, matching what SetFileAccessRules writes back.
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(buffer.data(), SDDL_REVISION_1,
                                                            DACL_SECURITY_INFORMATION, &raw, nullptr))
    ThrowWin32("ConvertSecurityDescriptorToStringSecurityDescriptor");
  const LocalMemory<wchar_t> text(raw);
  return Narrow(text.get());
}

void SetFileAccessRules(const std::string& path, const std::string& sddl) {
  // Only the DACL is applied, so the owner, the group and the audit rules stay as they were.
  PSECURITY_DESCRIPTOR raw = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(Widen(sddl).c_str(), SDDL_REVISION_1, &raw,
                                                            nullptr))
    ThrowWin32("ConvertStringSecurityDescriptorToSecurityDescriptor " + sddl);
  const LocalMemory<void> descriptor(raw);
  if (!SetFileSecurityW(Widen(path).c_str(), DACL_SECURITY_INFORMATION, descriptor.get()))
    ThrowWin32("SetFileSecurity " + path);
}

}  // namespace e2e
