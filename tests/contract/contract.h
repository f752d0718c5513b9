// What the contract table needs from an implementation of the services besides the
// services themselves: a scratch folder and scratch registry key, and ways to make
// and inspect fixtures behind the services' back, so that no row checks a service
// with itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace contract {

class Subject {
 public:
  virtual ~Subject() = default;

  virtual os::Platform& Services() = 0;

  // --- files ---
  // A folder that exists and is empty, fresh for each row; no trailing backslash.
  virtual std::string Root() = 0;
  virtual void MakeFile(const std::string& path, const std::string& bytes) = 0;
  virtual void MakeFolder(const std::string& path) = 0;
  // The file's bytes; nothing when there is no such file.
  virtual std::optional<std::string> FileBytes(const std::string& path) = 0;
  virtual bool IsFolder(const std::string& path) = 0;
  // The modification time, comparable only with other times of the same subject.
  virtual std::int64_t ModifiedTime(const std::string& path) = 0;
  // Moves the modification time well into the past.
  virtual void MakeOld(const std::string& path) = 0;
  // Holds the file open with no sharing, as another program would, until the token
  // is released.
  virtual std::shared_ptr<void> Lock(const std::string& path) = 0;
  // Holds the file open for reading as an editor may: sharing reading and writing
  // with others, not deletion, until the token is released.
  virtual std::shared_ptr<void> HoldWithoutDeleteSharing(const std::string& path) = 0;
  // How another program shares the files it holds open for reading.
  enum class Sharing { kNone, kRead, kReadWrite, kAll };
  // Another program holds the files open for reading with this sharing until the
  // token is released, or with letGoAfterMs above 0 until that long after it took
  // hold (on the fake: once the waits for held files add up to that).
  virtual std::shared_ptr<void> HoldElsewhere(const std::vector<std::string>& paths, Sharing sharing,
                                              unsigned letGoAfterMs) = 0;
  // The file's own access rules refuse this user writing it (creating it anew,
  // writing into it, replacing it) while reading stays allowed, until the token is
  // released; nothing where this system cannot be made to (the row says so).
  virtual std::shared_ptr<void> DenyWriting(const std::string& path) = 0;
  // Whether the calling thread shows the wait cursor.
  virtual bool WaitCursorShown() = 0;
  // Whether the system and the scratch folder's volume rename with POSIX semantics.
  virtual bool PosixRenameHere() = 0;
  // The services use only the classic rename from now on.
  virtual void UseClassicRenameOnly() = 0;
  // The names of the files in a folder (one level, no folders), lower-cased, sorted.
  virtual std::vector<std::string> FileNames(const std::string& folder) = 0;
  virtual void SetReadOnly(const std::string& path, bool readOnly) = 0;
  virtual bool IsReadOnly(const std::string& path) = 0;
  // False where the system lets writes through a read-only file (Wine running as
  // root): rows about such writes are then skipped, and say so.
  virtual bool WritesRefuseReadOnly() = 0;

  // --- registry ---
  // A key under HKEY_LOCAL_MACHINE, as OpenLocalMachineKey takes it, that the hooks
  // below create on first use.
  virtual std::string ScratchKey() = 0;
  // Text types take UTF-8 with the NULs to store; other types take raw bytes.
  virtual void SetValue(const std::string& name, std::uint32_t type, const std::string& data) = 0;
  virtual void DeleteValue(const std::string& name) = 0;

  // --- devices ---
  // Makes a present Ports-class device as described (an empty port name: no PortName
  // value in its key), until the token is released.
  // With a problem code, as Windows gives one that its driver refused or disabled.
  virtual std::shared_ptr<void> AddPortDevice(const os::PortDevice& device) = 0;
  // Makes a present device of no driver's class (Windows' "Other devices"), enumerated
  // by USB, with its ids, names and problem code (portsClass is not read), until the
  // token is released.
  virtual std::shared_ptr<void> AddUsbDevice(const os::UsbDevice& device) = 0;

  // --- the rest ---
  virtual void SetEnv(const std::string& name, const std::string& value) = 0;
  // The file version the running program carries.
  virtual std::array<std::uint16_t, 4> ExpectedVersion() = 0;
  // True when the ANSI code page is Windows-1252, the one the text row knows.
  virtual bool AnsiIsWestern() = 0;
};

// One fresh subject per row; provided by contract_fake.cpp and contract_win32.cpp.
std::unique_ptr<Subject> NewSubject();

}  // namespace contract
