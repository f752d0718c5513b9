// The real Windows services behind os::Platform: W functions only, UTF-8 paths and
// texts converted to UTF-16 at this boundary, file contents passed through as bytes.
#pragma once

#include <functional>
#include <memory>

#include "platform/platform.h"

namespace os {

namespace win32 {
class ComApartment;
}  // namespace win32

// Every call opens and closes what it needs; what is kept is the COM apartment that the
// first shell call enters, the cursor to give back after a wait for a held file, and
// whether the POSIX rename may be used. The methods are defined in win32_platform.cpp
// (shell, folders, version, text, box, waiting), win32_files.cpp, win32_registry.cpp,
// win32_devices.cpp, win32_processes.cpp and win32_device_manager.cpp.
class Win32Platform : public Platform {
 public:
  Win32Platform();
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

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
  bool ListPortDevices(std::vector<PortDevice>& devices) override;
  bool ListUsbDevices(std::vector<UsbDevice>& devices, FunctionRef<bool(const UsbDevice&)> named) override;
  std::unique_ptr<Process> FindProcess(const std::string& imagePath) override;
  bool OpenDeviceProperties(const std::string& instanceId) override;
  bool CopyToClipboard(const std::string& text) override;
  std::string AnsiToUtf8(const std::string& bytes) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void PauseForHeldFile(unsigned ms) override;
  void EndHeldFileWait() override;
  LocalTime Now() override;

  // The window that owns the shell's own prompts and a device's properties (an HWND as a
  // handle value; null for none), asked at each start: the program's window, which the prompt then keeps
  // disabled, so that the prompt cannot come up behind it and a second cannot be
  // opened from it. The platform knows no window of its own: the program wires this.
  void SetPromptOwner(std::function<void*()> owner) { promptOwner_ = std::move(owner); }

  // For tests on a system that has the POSIX rename: the one-step replaces then use
  // only the classic rename, the path older systems and other volumes take.
  void UseClassicRenameOnly() { posixRename_ = false; }

 private:
  void EnterComApartment();
  // The prompts' owner; without one, the active window (a test of these services).
  void* OwnerWindow() const;

  std::unique_ptr<win32::ComApartment> com_;  // from the first shell call on
  bool posixRename_ = true;
  std::function<void*()> promptOwner_;
  bool promptOpen_ = false;           // a start that may show the shell's prompt is under way
  void* cursorBeforeWait_ = nullptr;  // an HCURSOR; this header does without <windows.h>
  bool waiting_ = false;
};

}  // namespace os
