// File and folder services on the Windows file API: tests, folder creation and
// rename, whole-file reads and writes, the atomic replaces and the checked write in
// place.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/held_files.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"

namespace os {

namespace {

using win32::FileHandle;
using win32::FindHandle;
using win32::Narrow;
using win32::Widen;

// Windows' error as the held-file decision knows it.
FileRefusal RefusalOf(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
      return FileRefusal::kSharingViolation;
    case ERROR_LOCK_VIOLATION:
      return FileRefusal::kLockViolation;
    case ERROR_USER_MAPPED_FILE:
      return FileRefusal::kUserMappedFile;
    case ERROR_ACCESS_DENIED:
      return FileRefusal::kAccessDenied;
    default:
      return FileRefusal::kOther;
  }
}

// Whether `file` is there to be replaced: a file, not read-only. Asked only after
// access denied, so it costs nothing on the ordinary path.
bool Replaceable(const win32::WideString& file) {
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

// Whether the call that just failed at `step` on `file` found it held: the last error
// is read first, before anything else can change it.
bool LastErrorHeld(FileStep step, const win32::WideString& file) {
  const FileRefusal refusal = RefusalOf(::GetLastError());
  return IsHeldRefusal(refusal, step, refusal == FileRefusal::kAccessDenied && Replaceable(file));
}

// The error of a call that just failed at `step` on `file`, naming `name`.
FileError Failure(const char* what, const std::string& name, FileStep step, const win32::WideString& file) {
  const bool held = LastErrorHeld(step, file);
  return FileError(Quoted(what, name), held);
}

// The block of the reads (a whole file, the read-back of a write in place): large,
// because under Wine every ReadFile is a round trip to the server, and with 4 KB
// blocks a large INI file cost several times what the system's own copy does.
constexpr DWORD kReadBlock = 1u << 20;

DWORD Attributes(const win32::WideString& path) { return ::GetFileAttributesW(path.c_str()); }

bool IsFile(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// For reading: others may read along but not write, so what we read is one version.
FileHandle OpenForReading(const win32::WideString& path) {
  return FileHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// Creates or truncates, with no sharing while we write it.
FileHandle CreateForWriting(const win32::WideString& path, DWORD access = GENERIC_WRITE) {
  return FileHandle(
      ::CreateFileW(path.c_str(), access, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// What the new file of a replace is opened with: beyond writing, taking the replaced
// file's access rules and its own rename through this one handle, so that none of
// them opens the file again by its name.
constexpr DWORD kReplacementAccess = GENERIC_WRITE | WRITE_DAC | DELETE;

// Writes every byte or reports failure. A full disk under Wine shows up as TRUE with
// fewer bytes written than asked, so the count is what decides.
bool WriteAll(HANDLE file, const char* data, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(file, data, chunk, &written, nullptr)) return false;
    if (written != chunk) {
      ::SetLastError(ERROR_DISK_FULL);  // the call said nothing; the caller reads the error
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// The access rules of the file to be replaced, from the handle that found it
// replaceable (GENERIC_WRITE includes READ_CONTROL). Empty when there are none to
// give: a replacement without them is still the right text.
std::vector<BYTE> RulesOf(HANDLE replaced) {
  std::vector<BYTE> rules(512);  // a file's DACL rarely needs more; asked again if it does
  DWORD size = 0;
  if (::GetKernelObjectSecurity(replaced, DACL_SECURITY_INFORMATION, rules.data(),
                                static_cast<DWORD>(rules.size()), &size))
    return rules;
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
  rules.resize(size);
  if (!::GetKernelObjectSecurity(replaced, DACL_SECURITY_INFORMATION, rules.data(), size, &size)) return {};
  return rules;
}

// Gives a replacement, through its open handle, what the file it replaces carries
// beyond its bytes: the attributes a user may set and the access rules. A
// replacement that cannot take them is still the right text, so a failure here is
// no reason to refuse.
void CarryOver(HANDLE replacement, DWORD attributes, const std::vector<BYTE>& rules) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if ((attributes & kKept) != 0) {
    FILE_BASIC_INFO basic{};  // times of zero stay as they are
    basic.FileAttributes = attributes & kKept;
    ::SetFileInformationByHandle(replacement, FileBasicInfo, &basic, sizeof basic);
  }
  if (!rules.empty())
    ::SetKernelObjectSecurity(replacement, DACL_SECURITY_INFORMATION, const_cast<BYTE*>(rules.data()));
}

// The whole rest of an open file from where it stands, read straight into the
// string: sized from the file's size and one byte more, an ordinary file takes one
// read and one that answers nothing. The size is only a hint, so the reads go on to
// the end whatever it said. (A block of its own, copied from, cost a small file more
// than all of its reading under Wine: a megabyte mapped, zeroed and given back.)
std::string ReadToEnd(HANDLE in, const std::string& path) {
  LARGE_INTEGER size;
  const bool sized = ::GetFileSizeEx(in, &size) && size.QuadPart > 0;
  std::string bytes(sized ? static_cast<size_t>(size.QuadPart) + 1 : 4096, '\0');
  size_t have = 0;
  for (;;) {
    if (have == bytes.size()) bytes.resize(bytes.size() + kReadBlock);
    const auto want = static_cast<DWORD>(std::min<size_t>(bytes.size() - have, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(in, &bytes[have], want, &got, nullptr))
      throw FileError(Quoted("Unable to read file", path));
    if (got == 0) break;
    have += got;
  }
  bytes.resize(have);
  return bytes;
}

std::int64_t FromFileTime(const FILETIME& t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

FILETIME ToFileTime(std::int64_t value) {
  FILETIME t;
  t.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);
  t.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(value) >> 32);
  return t;
}

std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A leftover of a run killed between creating its new file and renaming it: removed
// only when its name carries the check value of this file's name, it is a minute old
// (no run of ours keeps one that long), and nobody has it open. The removal goes
// through a handle that shares nothing, so a file that another instance is still
// writing cannot be taken from under it.
void RemoveOurLeftovers(const std::string& path) {
  WIN32_FIND_DATAW entry;
  FindHandle find(::FindFirstFileW(Widen(ReplaceTempPattern(path)).c_str(), &entry));
  if (!find) return;
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  constexpr std::int64_t kMinute = 60LL * 10000000LL;  // in the 100 ns units of FILETIME
  const std::string folder = FolderOf(path);
  do {
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) continue;
    const std::string name = Narrow(entry.cFileName, std::wcslen(entry.cFileName));
    if (!IsReplaceTempName(path, name)) continue;
    if (FromFileTime(now) - FromFileTime(entry.ftLastWriteTime) < kMinute) continue;
    FileHandle doomed(::CreateFileW(Widen(folder + name).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  } while (::FindNextFileW(find.Get(), &entry));
}

// A token for the next new file's name: different in every process and every call.
std::uint32_t NextToken() {
  static std::uint32_t next = [] {
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<std::uint32_t>(counter.QuadPart) ^ (::GetCurrentProcessId() * 2654435761u);
  }();
  next = next * 1664525u + 1013904223u;
  return next;
}

// Creates the new file under a name no file has yet: CREATE_NEW fails on any existing
// file, and the next try takes another name. Stays invalid when the folder refuses.
FileHandle CreateNewBeside(const std::string& path, win32::WideString& created) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    created = Widen(ReplaceTempName(path, NextToken()));
    FileHandle out(::CreateFileW(created.c_str(), kReplacementAccess, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (out) return out;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  created.clear();
  return FileHandle();
}

// The rename with POSIX semantics (Windows 10 1607 and later, on NTFS): the target's
// name is the new file's at once, while a program that had the old file open sharing
// deletion (a scanner, an indexer) keeps reading the old one. The class and the
// record as FileRenameInfoEx takes them, declared here because Debian's MinGW headers
// keep them behind a version number the program is not built for.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;
struct RenameInfoEx {
  DWORD flags;
  HANDLE rootDirectory;
  DWORD fileNameLength;  // in bytes, without the terminating NUL
  WCHAR fileName[1];
};

// What a system or volume without the POSIX rename answers (older Windows, FAT32,
// some network volumes; Wine 8 gives ERROR_INVALID_PARAMETER). The kernel's "invalid
// information class" reaches Win32 as ERROR_INVALID_PARAMETER too.
bool PosixRenameUnsupported(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED;
}

// The POSIX rename of the open new file, through its own handle (opened with DELETE).
bool PosixRename(HANDLE file, const win32::WideString& to) {
  std::vector<BYTE> record(sizeof(RenameInfoEx) + to.size() * sizeof(WCHAR));
  auto* info = reinterpret_cast<RenameInfoEx*>(record.data());
  info->flags = kRenameReplaceIfExists | kRenamePosixSemantics;
  info->rootDirectory = nullptr;
  info->fileNameLength = static_cast<DWORD>(to.size() * sizeof(WCHAR));
  std::memcpy(info->fileName, to.c_str(), (to.size() + 1) * sizeof(WCHAR));
  return ::SetFileInformationByHandle(file, kFileRenameInfoEx, info, static_cast<DWORD>(record.size())) !=
         FALSE;
}

// Puts the new file `from`, open as `file` (kReplacementAccess), in place of `to` in
// one rename: the POSIX one where the system and the volume have it, else the classic
// one, which a program holding `to` open refuses even when it shares deletion. The
// handle is closed on the way (the classic rename needs it closed). On failure the
// last error is the rename's. A test may take the POSIX rename away to run the
// fallback where Windows has both.
bool RenameOver(FileHandle& file, const win32::WideString& from, const win32::WideString& to,
                bool posixAllowed) {
  if (posixAllowed) {
    const bool renamed = PosixRename(file.Get(), to);
    file.Reset();  // keeps the last error
    if (renamed) return true;
    if (!PosixRenameUnsupported(::GetLastError())) return false;
  }
  file.Reset();
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

// Opened for replacing: write and delete access while sharing everything ourselves,
// so a program that holds the file and denies either makes it fail. Closed before
// the rename, which a file open even by us would refuse.
FileHandle OpenForReplacing(const win32::WideString& target) {
  return FileHandle(::CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The error of an OpenForReplacing that just failed. Access denied from a file that still
// opens for its attributes comes from its access rules: this user may not replace
// it, and no wait changes that. A file that refuses even that is being deleted, or
// is mapped, and a moment may cure it.
FileError ReplaceRefused(const std::string& path, const win32::WideString& target) {
  const FileRefusal refusal = RefusalOf(::GetLastError());
  bool replaceable = false;
  if (refusal == FileRefusal::kAccessDenied && Replaceable(target)) {
    const FileHandle attributesOnly(::CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    replaceable = !attributesOnly;
  }
  return FileError(Quoted("Unable to replace file", path),
                   IsHeldRefusal(refusal, FileStep::kReplace, replaceable));
}

// WriteFile's work; the file stays open for what the caller does after the last write.
FileHandle CreateAndWrite(const std::string& path, const std::string& bytes) {
  const win32::WideString target = Widen(path);
  FileHandle out = CreateForWriting(target);
  if (!out) throw Failure("Unable to create file", path, FileStep::kCreate, target);
  if (!WriteAll(out.Get(), bytes.data(), bytes.size()))
    throw Failure("Unable to write to file", path, FileStep::kWrite, target);
  return out;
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

std::string Win32Platform::ReadFile(const std::string& path) {
  FileHandle in = OpenForReading(Widen(path));
  if (!in) throw FileError(Quoted("Unable to open file", path));
  return ReadToEnd(in.Get(), path);
}

std::string Win32Platform::ReadFileDated(const std::string& path, std::int64_t& modified) {
  FileHandle in = OpenForReading(Widen(path));
  if (!in) throw FileError(Quoted("Unable to open file", path));
  // Taken from the handle the bytes come from, so time and bytes are of one version.
  FILETIME written{};
  ::GetFileTime(in.Get(), nullptr, nullptr, &written);
  modified = FromFileTime(written);
  return ReadToEnd(in.Get(), path);
}

void Win32Platform::WriteFile(const std::string& path, const std::string& bytes) {
  CreateAndWrite(path, bytes);
}

void Win32Platform::WriteFileDated(const std::string& path, const std::string& bytes, std::int64_t modified) {
  const FileHandle out = CreateAndWrite(path, bytes);
  // After the last write, which would otherwise stamp the time again.
  const FILETIME written = ToFileTime(modified);
  ::SetFileTime(out.Get(), nullptr, nullptr, &written);
}

void Win32Platform::OverwriteFileInPlace(const std::string& path, const std::string& bytes) {
  const win32::WideString target = Widen(path);
  // Read-only is checked by hand because Wine running as root lets writes through it.
  const DWORD attributes = Attributes(target);
  if (!IsFile(attributes) || (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    throw FileError(Quoted("Unable to open file", path));
  // Sharing reading and writing: an editor that has the file open must not stop a
  // write it would allow itself; the comparison below notices a write that crossed ours.
  FileHandle file(::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) throw Failure("Unable to open file", path, FileStep::kOpen, target);
  const auto fail = [&] { throw FileError(Quoted("Unable to write to file", path)); };
  if (!WriteAll(file.Get(), bytes.data(), bytes.size()) || !::SetEndOfFile(file.Get()) ||
      !::FlushFileBuffers(file.Get()))
    fail();
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN)) fail();
  std::vector<char> block(kReadBlock);
  size_t at = 0;
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.Get(), block.data(), kReadBlock, &got, nullptr)) fail();
    if (got == 0) break;
    if (got > bytes.size() - at || std::memcmp(block.data(), bytes.data() + at, got) != 0) fail();
    at += got;
  }
  if (at != bytes.size()) fail();
}

void Win32Platform::ReplaceFileAtomically(const std::string& path, const std::string& tempPath,
                                          const std::string& bytes) {
  const win32::WideString target = Widen(path);
  const win32::WideString temp = Widen(tempPath);

  // First make sure the target can be replaced at all, so that a refusal touches
  // nothing. Read-only is checked by hand because Wine running as root lets writes
  // through it; OpenForReplacing asks for what the replace will need, and the access
  // rules that go to the new file are read from its handle.
  const DWORD attributes = Attributes(target);
  const bool targetExists = attributes != INVALID_FILE_ATTRIBUTES;
  std::vector<BYTE> rules;
  if (targetExists) {
    if (!IsFile(attributes) || (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      throw FileError(Quoted("Unable to replace file", path));
    }
    const FileHandle probe = OpenForReplacing(target);
    // The failed open's error is still the thread's last one for Failure to read.
    if (!probe) throw ReplaceRefused(path, target);
    rules = RulesOf(probe.Get());
  }

  // From here on every failure removes the temporary file.
  auto fail = [&](const char* what, const std::string& name, FileStep step, const win32::WideString& file) {
    const bool held = LastErrorHeld(step, file);  // before the removal sets another error
    ::DeleteFileW(temp.c_str());
    throw FileError(Quoted(what, name), held);
  };

  FileHandle out = CreateForWriting(temp, kReplacementAccess);
  if (!out) fail("Unable to create file", tempPath, FileStep::kCreate, temp);
  // The data must be on disk before the rename makes it the file of record, or a
  // power cut could leave a renamed but empty file.
  if (!WriteAll(out.Get(), bytes.data(), bytes.size()) || !::FlushFileBuffers(out.Get())) {
    out.Reset();  // closed before the removal; the write's error stays the last one
    fail("Unable to write to file", tempPath, FileStep::kWrite, temp);
  }

  // One rename puts the new file in place, so that the target is the old file or the
  // new one at every moment, also when the process dies (RenameOver). ReplaceFileW is
  // no such step under Wine: it moves the target aside and then the new file in, and
  // a process killed in between left no file at all. What it would keep of the
  // replaced file is given to the new one first.
  if (targetExists) CarryOver(out.Get(), attributes, rules);
  if (!RenameOver(out, temp, target, posixRename_))
    fail("Unable to replace file", path, FileStep::kReplace, target);
}

bool Win32Platform::ReplaceFileInOneStep(const std::string& path, const std::string& bytes) {
  const win32::WideString target = Widen(path);
  const DWORD attributes = Attributes(target);
  // Read-only by hand, as above; and only an existing file is replaced here.
  if (!IsFile(attributes) || (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  std::vector<BYTE> rules;
  {
    const FileHandle probe = OpenForReplacing(target);
    if (!probe) return false;
    rules = RulesOf(probe.Get());
  }
  RemoveOurLeftovers(path);

  win32::WideString temp;
  FileHandle out = CreateNewBeside(path, temp);
  if (!out) return false;
  // On disk before the rename makes it the file of record (see above).
  if (!WriteAll(out.Get(), bytes.data(), bytes.size()) || !::FlushFileBuffers(out.Get())) {
    out.Reset();
    ::DeleteFileW(temp.c_str());
    throw FileError(Quoted("Unable to write to file", Narrow(temp)));
  }
  CarryOver(out.Get(), attributes, rules);
  // One rename, as above. A refusal here (the file was taken by another program since
  // the probe) leaves the old file, and the new one goes.
  if (!RenameOver(out, temp, target, posixRename_)) {
    ::DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace os
