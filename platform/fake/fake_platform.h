// The in-memory stand-in for the Windows services, for tests: files and folders with
// read-only and locked flags, holds that end after a given wait, files the user may
// not write, and failures at a chosen byte, registry values of every type, a table of
// Ports-class devices, scripted message-box answers, a log of shell calls, a settable
// version and clock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/held_files.h"
#include "platform/platform.h"

namespace os {

class FakePlatform : public Platform {
 public:
  struct File {
    std::string bytes;
    bool readOnly = false;
    bool locked = false;  // held open by another program without sharing
    // Held open for reading by another program that shares reading and writing but
    // not deletion: it can be read and written in place, not replaced or deleted.
    bool heldWithoutDelete = false;
    // Held open for reading by another program that shares reading only: it can be
    // read, not written, replaced or deleted.
    bool heldSharingRead = false;
    // Held open for reading by a program that shares everything, deletion included:
    // written in place freely, replaced only by the POSIX rename (posixRename below).
    bool heldSharingAll = false;
    // When set, the four holds above end once the waits for held files have added up
    // to this many milliseconds (a scanner that lets the file go).
    std::optional<std::int64_t> releasedAfterMs;
    // Refusals that last, where Windows answers access denied. noWriteRights: the
    // user may read the file but not create it anew, write it or replace it (its
    // access rules, a program's folder); hiddenOrSystem: a hidden or system file,
    // which a create with normal attributes may not replace, while a write in place
    // or a replace may.
    bool noWriteRights = false;
    bool hiddenOrSystem = false;
    std::int64_t mtime = 0;        // a tick of the fake clock
    std::optional<size_t> failAt;  // a write stops after this many bytes
    // The next write stops after this many bytes, the ones after it go through (a
    // disk that filled as the file grew, with room again once the write gave up).
    std::optional<size_t> failOnceAt;
  };
  struct RegValue {
    std::string name;
    std::uint32_t type = reg::kSz;
    std::string data;                // the raw bytes, terminating NUL included when wanted
    bool vanishes = false;           // gone between listing and reading
    bool dataReadFails = false;      // its size can be read, its data cannot
    bool vanishesAfterSize = false;  // gone once its size was read, before its data
  };
  struct ShellCall {
    std::string kind;  // "open" or "execute"
    std::string target;
    std::string parameters;
    ShellPrompts prompts = ShellPrompts::kCaller;  // who would tell the user of a failure
    bool operator==(const ShellCall& o) const {
      return kind == o.kind && target == o.target && parameters == o.parameters && prompts == o.prompts;
    }
  };
  struct Box {
    std::string text;
    std::string caption;
    unsigned flags;
  };
  struct Answer {
    int button = mb::kIdOk;
    std::function<void()> whileOpen;  // events that run while the box is open
  };

  // --- set-up and inspection for tests ---
  void AddFolder(const std::string& path);                           // with every missing parent
  File& AddFile(const std::string& path, const std::string& bytes);  // parents too
  File* Find(const std::string& path);
  // Removes a file as a user deleting it would; false, keeping it, when it is
  // read-only, held open or in a sealed folder.
  bool RemoveFile(const std::string& path);
  bool HasFile(const std::string& path) { return Find(path) != nullptr; }
  std::string Contents(const std::string& path);
  // Every file path under a folder (one level), in sorted order.
  std::vector<std::string> FilesIn(const std::string& folder);
  std::set<std::string> failCreateFolder;  // lower-cased paths whose creation fails
  // Lower-cased folders whose entries cannot be created, deleted or renamed, while
  // the files in them stay writable (a folder the user may not change).
  std::set<std::string> sealedFolders;
  // A disk about to fill: any file created from now on stops after this many bytes.
  std::optional<size_t> newFilesFailAt;
  // The tokens of ReplaceFileInOneStep's new names, counted up from here, so that a
  // test can make the first name taken (os::ReplaceTempName(path, nextToken)).
  std::uint32_t nextToken = 1;
  // Registry: sub-key -> values in enumeration order. As on Windows, a sub-key is
  // found whatever its letter case and trailing backslashes.
  std::map<std::string, std::vector<RegValue>> registry;
  int openKeys = 0;                     // keys open right now, to prove every path closes them
  std::vector<std::string> openedKeys;  // every sub-key text passed to OpenLocalMachineKey
  // Ports-class devices, listed as they stand; devicesFail makes the listing fail.
  std::vector<PortDevice> devices;
  bool devicesFail = false;
  int deviceListings = 0;  // every ListPortDevices call, failed ones included
  // USB-enumerated devices of other classes. The USB listing gives these and, as
  // Windows does, every entry of `devices` whose instance id begins with "USB\" (a
  // Ports-class device). usbDevicesFail makes it fail.
  std::vector<UsbDevice> usbDevices;
  bool usbDevicesFail = false;
  int usbListings = 0;  // every ListUsbDevices call, failed ones included
  // Running processes, by their image's full path: FindProcess takes the first that is
  // running, can be opened and has the path; a test ends one by clearing `running`.
  struct RunningProcess {
    std::string imagePath;
    bool running = true;
    bool opens = true;  // false: of another user or protected, so it cannot be opened
  };
  std::deque<RunningProcess> processes;  // a deque: the processes found keep their place
  int processListings = 0;
  // Device Manager: whether a device's own properties can be opened, and the ids they
  // were opened for; the clipboard's text (nullopt: it cannot be taken).
  bool devicePropertiesOpen = true;
  std::vector<std::string> devicePropertiesOpened;
  std::optional<std::string> clipboard = std::string();
  std::vector<ShellCall> shellLog;
  bool shellResult = true;
  // What a failing shell call gives as its reason.
  std::string shellFailure = "The specified executable is not a valid application for this OS platform.";
  std::vector<Box> boxes;
  std::deque<Answer> answers;  // scripted; when empty a box answers OK
  std::optional<std::string> localAppData = std::string("C:\\Users\\tech\\AppData\\Local");
  std::map<std::string, std::string> env;
  std::uint16_t version[4] = {0, 9, 0, 0};
  bool versionReadable = true;
  std::int64_t clock = 1000;              // modification times come from here
  LocalTime now = {2026, 12, 18, 9, 30};  // what Now() says
  // The waits for held files: each pause asked for, their sum, and whether the wait
  // cursor shows (set by a pause, cleared by the end of the wait).
  std::vector<unsigned> heldFilePauses;
  // Whether the one-step replaces rename with POSIX semantics, as Windows 10 1607 and
  // later do on NTFS; false is an older system, FAT32 or Wine, where the classic
  // rename is refused by any program holding the target.
  bool posixRename = true;
  std::int64_t waitedMs = 0;
  bool waitCursor = false;

  // --- Platform ---
  ShellResult ShellOpen(const std::string& target, ShellPrompts prompts) override;
  ShellResult ShellExecute(const std::string& file, const std::string& parameters) override;
  bool LocalAppDataFolder(std::string& path) override;
  bool GetEnv(const std::string& name, std::string& value) override;
  bool OwnFileVersion(std::uint16_t& major, std::uint16_t& minor, std::uint16_t& release,
                      std::uint16_t& build) override;
  bool FileExists(const std::string& path) override;
  bool FolderExists(const std::string& path) override;
  void CreateFolder(const std::string& path) override;
  bool RenameFolder(const std::string& oldPath, const std::string& newPath) override;
  std::string ReadFile(const std::string& path) override;
  void WriteFile(const std::string& path, const std::string& bytes) override;
  void ReplaceFileAtomically(const std::string& path, const std::string& tempPath,
                             const std::string& bytes) override;
  bool ReplaceFileInOneStep(const std::string& path, const std::string& bytes) override;
  void OverwriteFileInPlace(const std::string& path, const std::string& bytes) override;
  std::string ReadFileDated(const std::string& path, std::int64_t& modified) override;
  void WriteFileDated(const std::string& path, const std::string& bytes, std::int64_t modified) override;
  std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::string& subKey) override;
  bool ListPortDevices(std::vector<PortDevice>& list) override;
  bool ListUsbDevices(std::vector<UsbDevice>& list, FunctionRef<bool(const UsbDevice&)> named) override;
  std::unique_ptr<Process> FindProcess(const std::string& imagePath) override;
  bool OpenDeviceProperties(const std::string& instanceId) override;
  bool CopyToClipboard(const std::string& text) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void PauseForHeldFile(unsigned ms) override;
  void EndHeldFileWait() override;
  LocalTime Now() override { return now; }
  // Reads the bytes as Windows-1252 (the code page of the tests' fixtures).
  std::string AnsiToUtf8(const std::string& bytes) override;

 private:
  static std::string Key(const std::string& path);
  static std::string ParentOf(const std::string& key);
  bool ParentExists(const std::string& key);
  bool InSealedFolder(const std::string& key) { return sealedFolders.count(ParentOf(key)) > 0; }
  // Held open by another program in any way: a write needing it fails as Held().
  static bool IsHeld(const File& f) {
    return f.locked || f.heldWithoutDelete || f.heldSharingRead || f.heldSharingAll;
  }
  // Held in a way that stops a rename over the file.
  bool StopsReplace(const File& f) const { return IsHeld(f) && !(posixRename && OnlySharingAll(f)); }
  static bool OnlySharingAll(const File& f) {
    return f.heldSharingAll && !f.locked && !f.heldWithoutDelete && !f.heldSharingRead;
  }
  // Creates or truncates a file for writing and writes as much as it lets through.
  void WriteBytes(const std::string& path, const std::string& bytes, std::int64_t mtime);
  std::map<std::string, File> files_;  // keyed by lower-cased path
  std::set<std::string> folders_;      // lower-cased paths
  friend class FakeRegistryKey;
};

}  // namespace os
