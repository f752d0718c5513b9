// File and folder services on the Windows file API: tests, folder creation and
// rename, block copy, whole-file reads and writes, and the atomic replace.
#include <string>
#include <vector>

#include "platform/win32/handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"

namespace os {

namespace {

using win32::FileHandle;
using win32::Widen;

// Large blocks: under Wine every ReadFile and WriteFile is a round trip to the
// server, and with 4 KB blocks a copy of a large INI file cost several times what
// the system's own copy does.
constexpr DWORD kCopyBlock = 1u << 20;

DWORD Attributes(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

bool IsFile(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// For reading: others may read along but not write, so what we read is one version.
FileHandle OpenForReading(const std::wstring& path) {
  return FileHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// Creates or truncates, with no sharing while we write it.
FileHandle CreateForWriting(const std::wstring& path) {
  return FileHandle(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Writes every byte or reports failure. A full disk under Wine shows up as TRUE with
// fewer bytes written than asked, so the count is what decides.
bool WriteAll(HANDLE file, const char* data, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(file, data, chunk, &written, nullptr) || written != chunk) return false;
    data += written;
    size -= written;
  }
  return true;
}

// Gives a replacement what the file it replaces carries beyond its bytes: the
// attributes a user may set and the access rules. A replacement that cannot take
// them is still the right text, so a failure here is no reason to refuse.
void CarryOver(const std::wstring& replaced, const std::wstring& replacement, DWORD attributes) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if ((attributes & kKept) != 0) ::SetFileAttributesW(replacement.c_str(), attributes & kKept);
  DWORD size = 0;
  ::GetFileSecurityW(replaced.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  if (size == 0) return;
  std::vector<BYTE> rules(size);
  if (::GetFileSecurityW(replaced.c_str(), DACL_SECURITY_INFORMATION, rules.data(), size, &size))
    ::SetFileSecurityW(replacement.c_str(), DACL_SECURITY_INFORMATION, rules.data());
}

}  // namespace

bool Win32Platform::FileExists(const std::string& path) { return IsFile(Attributes(Widen(path))); }

bool Win32Platform::FolderExists(const std::string& path) {
  const DWORD attributes = Attributes(Widen(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void Win32Platform::CreateFolder(const std::string& path) {
  if (!::CreateDirectoryW(Widen(path).c_str(), nullptr))
    throw FileError(Quoted("Unable to create folder", path));
}

bool Win32Platform::RenameFolder(const std::string& oldPath, const std::string& newPath) {
  // No replace flag: an existing target makes the rename fail instead of merging.
  return ::MoveFileExW(Widen(oldPath).c_str(), Widen(newPath).c_str(), 0) != FALSE;
}

void Win32Platform::CopyFile(const std::string& source, const std::string& dest, bool preserveTime) {
  FileHandle in = OpenForReading(Widen(source));
  if (!in) throw FileError(Quoted("Unable to open file", source));
  FileHandle out = CreateForWriting(Widen(dest));
  if (!out) throw FileError(Quoted("Unable to create file", dest));
  std::vector<char> block(kCopyBlock);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(in.Get(), block.data(), kCopyBlock, &got, nullptr))
      throw FileError(Quoted("Unable to read file", source));
    if (got == 0) break;
    if (!WriteAll(out.Get(), block.data(), got)) throw FileError(Quoted("Unable to write to file", dest));
  }
  if (preserveTime) {
    // Set after the last write, which would otherwise stamp the time again. A time
    // that cannot be carried over leaves a good copy with today's time; that is no
    // reason to fail the copy.
    FILETIME written;
    if (::GetFileTime(in.Get(), nullptr, nullptr, &written))
      ::SetFileTime(out.Get(), nullptr, nullptr, &written);
  }
}

bool Win32Platform::DeleteFile(const std::string& path) {
  return ::DeleteFileW(Widen(path).c_str()) != FALSE;
}

std::string Win32Platform::ReadFile(const std::string& path) {
  FileHandle in = OpenForReading(Widen(path));
  if (!in) throw FileError(Quoted("Unable to open file", path));
  std::string bytes;
  LARGE_INTEGER size;
  if (::GetFileSizeEx(in.Get(), &size) && size.QuadPart > 0)
    bytes.reserve(static_cast<size_t>(size.QuadPart));
  // Read to the end rather than to the size seen at open: the size is only a hint.
  std::vector<char> block(kCopyBlock);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(in.Get(), block.data(), kCopyBlock, &got, nullptr))
      throw FileError(Quoted("Unable to read file", path));
    if (got == 0) return bytes;
    bytes.append(block.data(), got);
  }
}

void Win32Platform::WriteFile(const std::string& path, const std::string& bytes) {
  FileHandle out = CreateForWriting(Widen(path));
  if (!out) throw FileError(Quoted("Unable to create file", path));
  if (!WriteAll(out.Get(), bytes.data(), bytes.size()))
    throw FileError(Quoted("Unable to write to file", path));
}

void Win32Platform::ReplaceFileAtomically(const std::string& path, const std::string& tempPath,
                                          const std::string& bytes) {
  const std::wstring target = Widen(path);
  const std::wstring temp = Widen(tempPath);

  // First make sure the target can be replaced at all, so that a refusal touches
  // nothing. Read-only is checked by hand because Wine running as root lets writes
  // through it; the open asks for what the replace will need (write and delete),
  // sharing everything ourselves, so a program that holds the file and denies either
  // makes it fail.
  const DWORD attributes = Attributes(target);
  const bool targetExists = attributes != INVALID_FILE_ATTRIBUTES;
  if (targetExists) {
    if (!IsFile(attributes) || (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      throw FileError(Quoted("Unable to replace file", path));
    }
    FileHandle probe(::CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe) throw FileError(Quoted("Unable to replace file", path));
  }

  // From here on every failure removes the temporary file.
  auto fail = [&](const char* what, const std::string& name) {
    ::DeleteFileW(temp.c_str());
    throw FileError(Quoted(what, name));
  };

  {
    FileHandle out = CreateForWriting(temp);
    if (!out) fail("Unable to create file", tempPath);
    // The data must be on disk before the rename makes it the file of record, or a
    // power cut could leave a renamed but empty file.
    if (!WriteAll(out.Get(), bytes.data(), bytes.size()) || !::FlushFileBuffers(out.Get())) {
      out.Reset();
      fail("Unable to write to file", tempPath);
    }
  }

  // One rename puts the new file in place, so that the target is the old file or the
  // new one at every moment, also when the process dies. ReplaceFileW is no such step
  // under Wine: it moves the target aside and then the new file in, and a process
  // killed in between left no file at all. What it would keep of the replaced file
  // is given to the new one first.
  if (targetExists) CarryOver(target, temp, attributes);
  if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    fail("Unable to replace file", path);
  }
}

}  // namespace os
