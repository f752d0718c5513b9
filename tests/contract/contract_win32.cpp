// Runs the contract table against the Windows services (under Wine in our builds),
// with fixtures made by plain Win32 calls in a scratch folder under %TEMP%, a volatile
// scratch key under HKLM\Software\OstrelContract, Ports-class devices made through
// SetupAPI and files held by a second process (e2e_file_holder.exe), all removed
// afterwards.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "contract/contract.h"
#include "e2e/driver.h"
#include "e2e/reliability_common.h"
#include "e2e/win32/devices.h"
#include "platform/scope_exit.h"
#include "platform/win32/handle.h"
#include "platform/win32/system_function.h"
#include "platform/win32/win32_platform.h"
#include "support/testkit.h"

namespace {

using os::win32::FileHandle;
using os::win32::KeyHandle;

constexpr const wchar_t* kKey = L"Software\\OstrelContract";

// Converted here rather than with the services' own helpers, so that a fault in
// those cannot make a fixture and a service agree by accident.
std::wstring W(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int n = static_cast<int>(utf8.size());
  std::wstring out(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, nullptr, 0)), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, &out[0], static_cast<int>(out.size()));
  return out;
}

std::string U(const std::wstring& utf16) {
  if (utf16.empty()) return std::string();
  const int n = static_cast<int>(utf16.size());
  std::string out(
      static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), n, nullptr, 0, nullptr, nullptr)),
      '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), n, &out[0], static_cast<int>(out.size()), nullptr, nullptr);
  return out;
}

DWORD Attributes(const std::string& path) { return ::GetFileAttributesW(W(path).c_str()); }

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  os::win32::FindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &entry));
  if (find) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        ::DeleteFileW(path.c_str());
      }
    } while (::FindNextFileW(find.Get(), &entry));
  }
  find.Reset();
  ::RemoveDirectoryW(folder.c_str());
}

// The scratch folders of this run live under one folder, removed when the run ends.
struct RunFolder {
  std::wstring path;
  RunFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    path = std::wstring(temp) + L"ostrel-contract-" + std::to_wstring(::GetCurrentProcessId());
    RemoveTree(path);
    ::CreateDirectoryW(path.c_str(), nullptr);
  }
  ~RunFolder() { RemoveTree(path); }
};

RunFolder& Run() {
  static RunFolder run;
  return run;
}

// The holder helper is built beside this program.
std::string HolderExe() {
  wchar_t own[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring path(own, n);
  return U(path.substr(0, path.find_last_of(L'\\') + 1) + L"e2e_file_holder.exe");
}

// FILE_RENAME_INFO as FileRenameInfoEx (class 22) takes it, for asking the system
// directly rather than through the services.
struct RenameInfoEx {
  DWORD flags;
  HANDLE rootDirectory;
  DWORD fileNameLength;
  WCHAR fileName[1];
};

// Asks once whether a rename with POSIX semantics works here, and says what came back:
// the answer decides which of the replace's two ways the rows expect.
bool MeasurePosixRename() {
  const std::wstring from = Run().path + L"\\posix-from", to = Run().path + L"\\posix-to";
  for (const std::wstring& name : {from, to}) {
    FileHandle made(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  bool renamed = false;
  DWORD error = ERROR_SUCCESS;
  {
    FileHandle file(::CreateFileW(from.c_str(), DELETE | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::vector<BYTE> record(sizeof(RenameInfoEx) + to.size() * sizeof(WCHAR));
    auto* info = reinterpret_cast<RenameInfoEx*>(record.data());
    info->flags = 0x1 | 0x2;  // replace if it exists, POSIX semantics
    info->fileNameLength = static_cast<DWORD>(to.size() * sizeof(WCHAR));
    std::memcpy(info->fileName, to.c_str(), (to.size() + 1) * sizeof(WCHAR));
    renamed = ::SetFileInformationByHandle(file.Get(), static_cast<FILE_INFO_BY_HANDLE_CLASS>(22), info,
                                           static_cast<DWORD>(record.size())) != FALSE;
    if (!renamed) error = ::GetLastError();
  }
  std::cout << "  SetFileInformationByHandle(FileRenameInfoEx, replace | POSIX) here: "
            << (renamed ? std::string("renamed") : "failed with error " + std::to_string(error)) << std::endl;
  ::DeleteFileW(from.c_str());
  ::DeleteFileW(to.c_str());
  return renamed;
}

// What both kinds of listed device say of themselves, as a device for SetupAPI to make.
template <typename Device>
e2e::DeviceToMake ToMake(const Device& device) {
  e2e::DeviceToMake wanted;
  wanted.instanceId = device.instanceId;
  wanted.hardwareIds = device.hardwareIds;
  wanted.friendlyName = device.friendlyName;
  wanted.deviceDesc = device.deviceDesc;
  wanted.problemCode = device.problemCode;
  return wanted;
}

class Win32Subject : public contract::Subject {
 public:
  Win32Subject() {
    static int rows = 0;
    root_ = Run().path + L"\\" + std::to_wstring(++rows);
    REQUIRE(::CreateDirectoryW(root_.c_str(), nullptr));
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKey);
  }
  ~Win32Subject() override {
    RemoveTree(root_);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKey);
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
    for (auto& name : envSet_) ::SetEnvironmentVariableW(name.c_str(), nullptr);
  }

  os::Platform& Services() override { return services_; }

  std::string Root() override { return U(root_); }

  void MakeFile(const std::string& path, const std::string& bytes) override {
    MakeParents(path);
    const std::wstring w = W(path);
    ::SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
    FileHandle f(
        ::CreateFileW(w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    REQUIRE(f);
    DWORD written = 0;
    REQUIRE(bytes.empty() ||
            (::WriteFile(f.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
             written == bytes.size()));
  }

  void MakeFolder(const std::string& path) override {
    MakeParents(path);
    ::CreateDirectoryW(W(path).c_str(), nullptr);
    REQUIRE(IsFolder(path));
  }

  std::optional<std::string> FileBytes(const std::string& path) override {
    const DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    FileHandle f(::CreateFileW(W(path).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    REQUIRE(f);  // a row inspects a file only after releasing its locks
    std::string bytes;
    char block[8192];
    DWORD got = 0;
    while (::ReadFile(f.Get(), block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
    return bytes;
  }

  bool IsFolder(const std::string& path) override {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  std::int64_t ModifiedTime(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    REQUIRE(::GetFileAttributesExW(W(path).c_str(), GetFileExInfoStandard, &data));
    return (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
  }

  void MakeOld(const std::string& path) override {
    SYSTEMTIME when = {};
    when.wYear = 2001;
    when.wMonth = 2;
    when.wDay = 3;
    when.wHour = 4;
    FILETIME old;
    REQUIRE(::SystemTimeToFileTime(&when, &old));
    FileHandle f(::CreateFileW(W(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    REQUIRE(f);
    REQUIRE(::SetFileTime(f.Get(), nullptr, nullptr, &old));
  }

  // Share mode 0 in this process: the check is the system's, made per open, so it
  // refuses our own later opens as it would refuse another program's.
  std::shared_ptr<void> Lock(const std::string& path) override {
    FileHandle f(::CreateFileW(W(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    REQUIRE(f);
    return std::make_shared<FileHandle>(std::move(f));
  }

  std::shared_ptr<void> HoldWithoutDeleteSharing(const std::string& path) override {
    FileHandle f(::CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    REQUIRE(f);
    return std::make_shared<FileHandle>(std::move(f));
  }

  // A second process, as a scanner or an editor would be: its holds are checked by
  // the system as another program's, and it lets go on its own time while this one waits.
  std::shared_ptr<void> HoldElsewhere(const std::vector<std::string>& paths, Sharing sharing,
                                      unsigned letGoAfterMs) override {
    static const char* const kSharing[] = {"none", "r", "rw", "rwd"};
    static int holds = 0;
    const std::string marker = U(Run().path) + "\\held-" + std::to_string(++holds);
    std::string arguments =
        "\"" + marker + "\" " + kSharing[static_cast<int>(sharing)] + " " + std::to_string(letGoAfterMs);
    for (const std::string& path : paths) arguments += " \"" + path + "\"";
    auto holder = std::make_shared<e2e::Process>(e2e::Process::Start(HolderExe(), arguments));
    REQUIRE(e2e::WaitUntil([&] { return Attributes(marker) != INVALID_FILE_ATTRIBUTES; }));
    ::DeleteFileW(W(marker).c_str());
    return std::shared_ptr<void>(nullptr, [holder](void*) {
      if (holder->Running()) holder->Kill();
      holder->WaitForExit();
    });
  }

  // The immutable flag on the file's Unix side: Wine running as root answers a write,
  // a create and a replace's check with access denied, as Windows does for a file
  // whose rules keep the user from writing it, while the file still opens for reading
  // and for its attributes. Nothing on Windows, or where chattr is refused.
  std::shared_ptr<void> DenyWriting(const std::string& path) override {
    using UnixNameFn = char*(CDECL*)(const wchar_t*);
    const auto unixName = os::win32::SystemFunction<UnixNameFn>(L"kernel32.dll", "wine_get_unix_file_name");
    if (!unixName) return nullptr;
    char* name = unixName(W(path).c_str());
    if (!name) return nullptr;
    const std::string unixPath = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    const auto sealed = reliability::RunUnix("chattr +i '" + unixPath + "'");
    if (!sealed || sealed->first != 0) return nullptr;
    auto allow = [unixPath] {
      // A clear that fails only leaves the flag behind; no error may leave the token's end.
      try {
        reliability::RunUnix("chattr -i '" + unixPath + "'");
      } catch (...) {  // NOLINT(bugprone-empty-catch)
      }
    };
    return std::make_shared<os::ScopeExit<decltype(allow)>>(std::move(allow));
  }

  bool WaitCursorShown() override { return ::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT); }

  bool PosixRenameHere() override {
    static const bool here = MeasurePosixRename();
    return here;
  }

  void UseClassicRenameOnly() override { services_.UseClassicRenameOnly(); }

  std::vector<std::string> FileNames(const std::string& folder) override {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    os::win32::FindHandle find(::FindFirstFileW((W(folder) + L"\\*").c_str(), &entry));
    if (!find) return names;
    do {
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      std::string name = U(entry.cFileName);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      names.push_back(name);
    } while (::FindNextFileW(find.Get(), &entry));
    std::sort(names.begin(), names.end());
    return names;
  }

  void SetReadOnly(const std::string& path, bool readOnly) override {
    const DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    const DWORD wanted = readOnly ? (attributes | FILE_ATTRIBUTE_READONLY)
                                  : (attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    REQUIRE(::SetFileAttributesW(W(path).c_str(), wanted));
  }

  bool IsReadOnly(const std::string& path) override {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  }

  // Asked of the system once: Windows refuses, Wine running as root does not.
  bool WritesRefuseReadOnly() override {
    static std::optional<bool> refuses;
    if (!refuses) {
      const std::string probe = Root() + "\\read-only probe";
      MakeFile(probe, "x");
      SetReadOnly(probe, true);
      FileHandle f(::CreateFileW(W(probe).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
      refuses = !f;
      f.Reset();
      SetReadOnly(probe, false);
      ::DeleteFileW(W(probe).c_str());
    }
    return *refuses;
  }

  std::string ScratchKey() override { return U(kKey); }

  void SetValue(const std::string& name, std::uint32_t type, const std::string& data) override {
    KeyHandle key;
    // Volatile: whatever a crashed run leaves behind is gone with the next server start.
    const LSTATUS created = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, REG_OPTION_VOLATILE,
                                              KEY_SET_VALUE, nullptr, key.Put(), nullptr);
    if (created != ERROR_SUCCESS) key.Release();  // after a failure the out-value is nothing we may close
    REQUIRE(created == ERROR_SUCCESS);
    std::vector<BYTE> stored;
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      const std::wstring text = W(data);
      const BYTE* p = reinterpret_cast<const BYTE*>(text.data());
      stored.assign(p, p + text.size() * sizeof(wchar_t));
    } else {
      stored.assign(data.begin(), data.end());
    }
    const BYTE none = 0;
    REQUIRE(::RegSetValueExW(key.Get(), W(name).c_str(), 0, type, stored.empty() ? &none : stored.data(),
                             static_cast<DWORD>(stored.size())) == ERROR_SUCCESS);
  }

  void DeleteValue(const std::string& name) override {
    KeyHandle key;
    const LSTATUS opened = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, key.Put());
    if (opened != ERROR_SUCCESS) key.Release();  // as above
    REQUIRE(opened == ERROR_SUCCESS);
    REQUIRE(::RegDeleteValueW(key.Get(), W(name).c_str()) == ERROR_SUCCESS);
  }

  std::shared_ptr<void> AddPortDevice(const os::PortDevice& device) override {
    e2e::DeviceToMake wanted = ToMake(device);
    wanted.portName = device.portName;
    return std::make_shared<e2e::PortDeviceEntry>(e2e::CreateDevice(wanted));
  }

  std::shared_ptr<void> AddUsbDevice(const os::UsbDevice& device) override {
    e2e::DeviceToMake wanted = ToMake(device);
    wanted.portsClass = false;
    wanted.compatibleIds = device.compatibleIds;
    return std::make_shared<e2e::PortDeviceEntry>(e2e::CreateDevice(wanted));
  }

  void SetEnv(const std::string& name, const std::string& value) override {
    envSet_.push_back(W(name));
    REQUIRE(::SetEnvironmentVariableW(envSet_.back().c_str(), W(value).c_str()));
  }

  // As in contract_version.rc, whose product version differs on purpose.
  std::array<std::uint16_t, 4> ExpectedVersion() override { return {3, 14, 159, 26535}; }

  bool AnsiIsWestern() override { return ::GetACP() == 1252; }

 private:
  // Creates the missing folders between the scratch root and `path`.
  void MakeParents(const std::string& path) {
    const std::wstring w = W(path);
    for (size_t at = w.find(L'\\', root_.size() + 1); at != std::wstring::npos; at = w.find(L'\\', at + 1)) {
      ::CreateDirectoryW(w.substr(0, at).c_str(), nullptr);
    }
  }

  os::Win32Platform services_;
  std::wstring root_;
  std::vector<std::wstring> envSet_;
};

}  // namespace

std::unique_ptr<contract::Subject> contract::NewSubject() { return std::make_unique<Win32Subject>(); }

TESTKIT_MAIN
