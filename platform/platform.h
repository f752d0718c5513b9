// The Windows services the logic uses, behind one interface: shell, folders, the own
// version, file and folder tests and operations, whole-file reads and writes, the
// serial-port registry key, the Ports-class and USB devices, the message box and the
// clock. Paths are UTF-8; file contents are bytes and never converted.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/function_ref.h"
#include "platform/msgbox.h"

namespace os {

// A failure of a file or folder operation; the message names the file. Held() says
// that another program had the file open (a virus scanner, an indexer, a sync
// client, an editor): the kind of failure that waiting may cure.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message, bool held = false)
      : std::runtime_error(message), held_(held) {}
  bool Held() const { return held_; }

 private:
  bool held_;
};

// "Unable to open file "C:\x\y.ini"" and the like.
std::string Quoted(const char* what, const std::string& path);

// The names of the new files of ReplaceFileInOneStep: the replaced file's own name,
// a token, a check value of the two, and ".ostrel-new", as in
// "ostrel.ini.5d2c01a7-9b3e6f10.ostrel-new". The check value is what proves a name
// ours: a user's file, or our new file of another INI file, does not carry it.
std::string ReplaceTempName(const std::string& path, std::uint32_t token);
// True when `name` (a file name, no folder) is one that ReplaceTempName gives `path`.
bool IsReplaceTempName(const std::string& path, const std::string& name);
// The pattern that finds every candidate beside `path`, for FindFirstFile.
std::string ReplaceTempPattern(const std::string& path);

// Registry value types, with the values Windows gives them.
namespace reg {
constexpr std::uint32_t kNone = 0;
constexpr std::uint32_t kSz = 1;
constexpr std::uint32_t kExpandSz = 2;
constexpr std::uint32_t kBinary = 3;
constexpr std::uint32_t kDword = 4;
constexpr std::uint32_t kMultiSz = 7;
constexpr std::uint32_t kQword = 11;
}  // namespace reg

// SPDRP_REMOVAL_POLICY, as Windows gives it (CM_REMOVAL_POLICY_*): a device it expects
// never to be removed is built into the machine (a laptop's own modem); 2 and 3 are the
// removable kinds. kRemovalUnknown where Windows gives none, as Wine does.
constexpr std::uint32_t kRemovalUnknown = 0;
constexpr std::uint32_t kRemovalExpectNone = 1;

// One present device of the Ports class, as SetupAPI describes it.
struct PortDevice {
  std::string portName;                  // "COM7": the device key's PortName
  std::string instanceId;                // "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&1"
  std::vector<std::string> hardwareIds;  // SPDRP_HARDWAREID, in order
  std::string friendlyName;              // SPDRP_FRIENDLYNAME, may be empty
  std::string deviceDesc;                // SPDRP_DEVICEDESC, may be empty
  std::uint32_t problemCode = 0;         // Windows' problem code: 0 works, 28 no driver, ...
  // SPDRP_REMOVAL_POLICY
  std::uint32_t removalPolicy = kRemovalUnknown;
};

// One present device enumerated by USB, of any class: what tells a serial converter
// that Windows gives no working port (no driver, a driver that refused it, disabled).
struct UsbDevice {
  std::string instanceId;                  // "USB\VID_1A86&PID_7523\5&2B3C4D5E&0&2"
  std::vector<std::string> hardwareIds;    // SPDRP_HARDWAREID, in order
  std::vector<std::string> compatibleIds;  // SPDRP_COMPATIBLEIDS, in order
  std::string friendlyName;                // SPDRP_FRIENDLYNAME, may be empty
  std::string deviceDesc;                  // SPDRP_DEVICEDESC, may be empty
  std::uint32_t problemCode = 0;           // 0 when it has none or it cannot be read
  bool portsClass = false;                 // of the Ports class (then ListPortDevices has it)
  // SPDRP_REMOVAL_POLICY
  std::uint32_t removalPolicy = kRemovalUnknown;
};

// A running process that FindProcess found, held open so that its end can be waited
// for; let go when released.
class Process {
 public:
  virtual ~Process() = default;
  // What an event loop waits on: a HANDLE that Windows signals when the process ends.
  // Null in the fake, where a test says that it ended.
  virtual void* EndHandle() const = 0;
  virtual bool Ended() = 0;
};

// A moment on the user's clock, to the minute: when something was done, for the user to
// read back (the converter memory says when each converter was last used).
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// One open registry key, read-only; closed when released.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  // Number of values and the length in characters of the longest value name.
  virtual bool QueryInfo(std::uint32_t& valueCount, std::uint32_t& maxNameLength) = 0;
  // The name of the value at `index`; false when the call failed (the caller ignores it).
  virtual bool EnumValueName(std::uint32_t index, std::uint32_t bufferChars, std::string& name) = 0;
  // Type and data size in bytes, without the data; false when the value is gone.
  virtual bool QueryValueInfo(const std::string& name, std::uint32_t& type, std::uint32_t& size) = 0;
  // The data into a buffer of `size` bytes; false when the read failed. `data`
  // holds exactly the bytes returned.
  virtual bool QueryValueData(const std::string& name, std::uint32_t size, std::string& data) = 0;
};

// Who tells the user when the shell cannot open something: the shell itself, with its
// own prompt ("how do you want to open this?", its error box), or the caller, with the
// reason ShellResult gives.
enum class ShellPrompts { kSystem, kCaller };

// What the shell said to a request to open or start something: whether it did, and
// when not, why, in the system's own words.
struct ShellResult {
  bool started = false;
  std::string reason;  // empty when started
  explicit operator bool() const { return started; }
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- shell ---
  // Opens a file, folder, console document or mailto: link with its associated
  // program; an empty target opens nothing. With kSystem the shell shows its own
  // prompt when it cannot open the target; with kCaller it shows nothing, the result
  // says why, and the caller decides what to tell.
  virtual ShellResult ShellOpen(const std::string& target, ShellPrompts prompts) = 0;
  // Starts `file` with `parameters` (default verb, no working folder, shown normally),
  // showing nothing of the system's own when it fails, as ShellOpen with kCaller.
  virtual ShellResult ShellExecute(const std::string& file, const std::string& parameters) = 0;

  // --- folders, environment, version ---
  // The local application-data folder without a trailing backslash; false when
  // Windows cannot tell it.
  virtual bool LocalAppDataFolder(std::string& path) = 0;
  // An environment variable; false when it is not set.
  virtual bool GetEnv(const std::string& name, std::string& value) = 0;
  // The fixed file version of the running program: false when it cannot be read.
  virtual bool OwnFileVersion(std::uint16_t& major, std::uint16_t& minor, std::uint16_t& release,
                              std::uint16_t& build) = 0;

  // --- file system ---
  // The writes (WriteFile, WriteFileDated, ReplaceFileAtomically,
  // OverwriteFileInPlace) throw a FileError that is Held() when Windows said the file
  // is in use (os::IsHeldRefusal in platform/held_files.h): a sharing or lock
  // violation or a file mapped by another program, at any step; access denied only
  // on the replace of an existing file that is not read-only and that its access
  // rules let this user replace (what a rename over a file open elsewhere gives). A
  // create or a write refused with access denied, a read-only file, a missing
  // folder, a folder that refuses new entries and a full disk are never Held().
  virtual bool FileExists(const std::string& path) = 0;    // a file, not a folder
  virtual bool FolderExists(const std::string& path) = 0;  // a folder only
  // Creates one level; throws FileError "Unable to create folder "%s"".
  virtual void CreateFolder(const std::string& path) = 0;
  // Renames a folder; false on failure, never throws.
  virtual bool RenameFolder(const std::string& oldPath, const std::string& newPath) = 0;
  // The whole file as bytes, read while other programs are denied write access.
  // Throws FileError "Unable to open file "%s"" or "Unable to read file "%s"".
  virtual std::string ReadFile(const std::string& path) = 0;
  // Creates or truncates `path` and writes `bytes`. Throws FileError
  // "Unable to create file "%s"" or "Unable to write to file "%s"".
  virtual void WriteFile(const std::string& path, const std::string& bytes) = 0;
  // Replaces `path` in one step: writes `bytes` to `tempPath` completely, flushes
  // it to disk, then moves it over `path`, keeping the replaced file's attributes.
  // The move is the POSIX rename where the system has it, so that a program reading
  // `path` while sharing deletion does not stop it; else the classic rename, which
  // any program holding `path` stops.
  // A failure at any point leaves `path` as it was and removes `tempPath`; throws
  // FileError "Unable to create file "%s"", "Unable to write to file "%s"" or
  // "Unable to replace file "%s"".
  virtual void ReplaceFileAtomically(const std::string& path, const std::string& tempPath,
                                     const std::string& bytes) = 0;
  // The same one-step replace through a new file of a name of its own beside `path`
  // (ReplaceTempName), created only where no file of that name exists. Leftovers of
  // an earlier run that was killed are removed first, only when IsReplaceTempName
  // proves them ours, nobody holds them open and they are a minute old. False,
  // touching nothing and leaving no new file, when the replace cannot be done: no
  // right to create a file beside `path` or to replace it, a read-only `path`, or
  // another program holding it without delete sharing (with it too, where only the
  // classic rename is at hand: see ReplaceFileAtomically). Throws FileError "Unable to
  // write to file "%s"" when the new file cannot be written in full (a full disk);
  // `path` is then as it was and the new file is gone.
  virtual bool ReplaceFileInOneStep(const std::string& path, const std::string& bytes) = 0;
  // Writes `bytes` over the existing file `path` itself, so that it keeps its
  // identity, attributes and access rules and needs no right on its folder: writes
  // from the start, cuts the rest, flushes, reads it all back and compares. Others
  // may read and write it meanwhile, as an editor may. Throws FileError "Unable to
  // open file "%s"" when it cannot be opened for writing (missing, read-only, held
  // without sharing: nothing written) or "Unable to write to file "%s"" when a write,
  // the flush or the comparison fails (it may then hold part of the bytes).
  virtual void OverwriteFileInPlace(const std::string& path, const std::string& bytes) = 0;
  // ReadFile that also gives the file's modification time, as an opaque number that
  // only WriteFileDated understands.
  virtual std::string ReadFileDated(const std::string& path, std::int64_t& modified) = 0;
  // WriteFile that then gives the file the modification time `modified` (from
  // ReadFileDated): with both, a file read once is copied exactly, time included.
  // A time that cannot be set leaves the right bytes with today's time, no error.
  virtual void WriteFileDated(const std::string& path, const std::string& bytes, std::int64_t modified) = 0;

  // --- waiting for a file another program holds ---
  // Waits `ms` milliseconds on the calling thread with the wait cursor showing; the
  // cursor stays until EndHeldFileWait puts the one from before back. The thread's
  // windows keep answering what cannot wait (messages sent to them, painting) while
  // timers and the user's input stay queued, so that no other handler runs inside
  // the action that waits.
  virtual void PauseForHeldFile(unsigned ms) = 0;
  virtual void EndHeldFileWait() = 0;

  // --- registry ---
  // Opens HKEY_LOCAL_MACHINE\<subKey> read-only; nullptr when it cannot be opened.
  // The key is never created.
  virtual std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::string& subKey) = 0;

  // --- devices ---
  // The present Ports-class devices (DIGCF_PRESENT); false when SetupAPI failed. Never
  // throws. Replaces what `devices` held; on failure it is left empty. A device whose
  // key or PortName cannot be read is kept with an empty port name.
  virtual bool ListPortDevices(std::vector<PortDevice>& devices) = 0;
  // The present devices enumerated by USB, of every class; false when SetupAPI
  // failed. Never throws; `devices` as for ListPortDevices. Each device is first read
  // for what decides whether it matters (instance id, hardware and compatible ids,
  // problem code, class), and only where `named` says so for its names and removal
  // policy too: among many devices (a dock's, a laptop's) few are ever named, and each
  // property is a registry read.
  virtual bool ListUsbDevices(std::vector<UsbDevice>& devices, FunctionRef<bool(const UsbDevice&)> named) = 0;

  // --- processes ---
  // A running process whose executable is `imagePath`, as os::SamePath compares them (the
  // same file name in another folder is another program); null when none runs. One
  // listing of the system's processes; only those of the path's file name are opened,
  // just to read their image's full path and to wait for the end (no administrator
  // rights needed): a process that cannot be opened is taken for none. Never throws.
  virtual std::unique_ptr<Process> FindProcess(const std::string& imagePath) = 0;

  // --- Device Manager ---
  // Opens the device's own properties in Device Manager, owned by the active window;
  // false, having shown nothing, where this Windows lacks what opens them.
  virtual bool OpenDeviceProperties(const std::string& instanceId) = 0;
  // Puts `text` on the clipboard; false when the clipboard could not be taken.
  virtual bool CopyToClipboard(const std::string& text) = 0;

  // --- text ---
  // Text in the ANSI code page (as older releases wrote their settings) as UTF-8.
  virtual std::string AnsiToUtf8(const std::string& bytes) = 0;

  // --- message box ---
  // Modal, no owner window; returns the button pressed (mb::kIdOk, mb::kIdCancel).
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;

  // --- clock ---
  // The date and time now in the user's time zone, as the taskbar's clock shows it.
  virtual LocalTime Now() = 0;
};

}  // namespace os
