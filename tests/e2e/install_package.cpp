// The installer under Wine, in both of its modes. Just for me: a silent install puts the
// program in the user's own programs folder with the user's Start-menu shortcut and an
// Apps & features entry in HKCU only; the wizard then upgrades it in place while it runs
// (asking to close it first), and its finish page starts the installed program. For all
// users: the silent install goes to Program Files with HKLM and the common Start menu.
// In both, the installed program opens its window, a silent uninstall (over the running
// program, for all users) takes everything away again, and the user's configuration
// folder stays as it was. Which exe it installs follows the machine, as a table of
// Windows through a stand-in for its run-time lookup of the machine functions. The
// program under test (--app) is the installer; the exes as built come in the environment,
// and the installed exe must be one of those very files.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e/driver.h"
#include "e2e/harness.h"
#include "ostrel_version.h"
#include "support/testkit.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrel USB Loader";
constexpr const char* kWizardCaption = "Ostrel USB Loader Setup";
constexpr const char* kProgramCaption = "Ostrel USB Loader v 0.9";
constexpr int kMessageTextId = 0xFFFF;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> Entry(Root root) {
  std::map<std::string, std::string> entry;
  for (const auto& [name, value] : RegistryStrings(root, kUninstallKey)) entry[name] = value;
  return entry;
}

std::optional<DWORD> EntryDword(Root root, const char* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  HKEY hive = root == Root::kLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  // The 64-bit view, where the 64-bit installer writes.
  HKEY key = nullptr;
  if (RegOpenKeyExA(hive, kUninstallKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
    return std::nullopt;
  const LONG status = RegGetValueA(key, nullptr, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return value;
}

// The folders one mode installs to, as the 64-bit installer sees them.
struct Layout {
  Root root;
  fs::path folder;
  fs::path startMenu;
  std::string mode;  // the switch that names the mode
  fs::path exe() const { return folder / "OstrelUSBLoader.exe"; }
  fs::path uninstaller() const { return folder / "Uninstall.exe"; }
  fs::path shortcut() const { return startMenu / "Ostrel USB Loader.lnk"; }
};

Layout JustForMe() {
  return {Root::kCurrentUser, fs::path(Env("LOCALAPPDATA")) / "Programs\\Ostrel USB Loader",
          fs::path(Env("APPDATA")) / "Microsoft\\Windows\\Start Menu\\Programs", "/CurrentUser"};
}

Layout ForAllUsers() {
  return {Root::kLocalMachine, fs::path(Env("ProgramFiles")) / "Ostrel USB Loader",
          fs::path(Env("ProgramData")) / "Microsoft\\Windows\\Start Menu\\Programs", "/AllUsers"};
}

// What the installer must leave: a file of the user's own in the configuration folder.
void PlantUserFile() {
  fs::create_directories(ConfigFolder());
  std::ofstream(fs::path(ConfigFolder()) / "config.txt", std::ios::binary) << "kept\n";
}

void CheckUserFileKept() {
  CHECK_EQ(ReadAll(fs::path(ConfigFolder()) / "config.txt"), std::string("kept\n"));
}

// A silent install into one mode's place (the arguments name the mode, or leave it to the
// installer), and everything it must have put there.
void InstallSilently(const Layout& at, const std::string& arguments) {
  {
    Session install("install" + at.mode.substr(1));
    Process& setup = install.Start(arguments);
    REQUIRE(setup.WaitForExit(60000));
    CHECK_EQ(setup.ExitCode(), 0u);
  }
  CHECK(fs::is_regular_file(at.exe()));
  CHECK(fs::is_regular_file(at.uninstaller()));
  CHECK(fs::is_regular_file(at.shortcut()));
  // What ships is what was built and measured: the same bytes, no symbols.
  const std::string built = ReadAll(WindowsPath(Env("OSTREL_BUILT_EXE")));
  REQUIRE(!built.empty());
  CHECK(ReadAll(at.exe()) == built);

  std::map<std::string, std::string> entry = Entry(at.root);
  const std::map<std::string, std::string> wanted = {
      {"DisplayName", "Ostrel USB Loader"},
      {"DisplayVersion", OSTREL_VERSION_TEXT},
      {"Publisher", "Alex Marin"},
      {"UninstallString", Quoted(at.uninstaller().string()) + " " + at.mode},
      {"QuietUninstallString", Quoted(at.uninstaller().string()) + " " + at.mode + " /S"},
      {"DisplayIcon", at.exe().string() + ",0"},
      {"InstallLocation", at.folder.string()},
  };
  for (const auto& [name, value] : wanted) CHECK_EQ_AT(name, entry[name], value);
  // Apps & features shows the size in KB: the two files, rounded either way.
  const std::uintmax_t kb = (fs::file_size(at.exe()) + fs::file_size(at.uninstaller())) / 1024;
  std::optional<DWORD> size = EntryDword(at.root, "EstimatedSize");
  REQUIRE(size.has_value());
  CHECK(*size >= kb && *size <= kb + 1);
}

Process StartInstalled(const Layout& at) {
  ClearSerialPorts();  // no port, no countdown: the program stays until it is closed
  Process program = Process::Start(at.exe().string());
  Window top = WaitForTopWindow(program, kProgramCaption);
  REQUIRE(top);
  CHECK(WaitUntil([&] { return IsVisible(top); }));
  return program;
}

// A silent uninstall (the arguments name the mode, or leave the uninstaller to find it).
// The uninstaller copies itself to the temporary folder, starts that copy and returns at
// once, so the files go a moment later (the shortcut after the folder).
void UninstallSilently(const Layout& at, const std::string& arguments) {
  Session uninstall("uninstall" + at.mode.substr(1));
  Process remover = Process::Start(at.uninstaller().string(), arguments);
  REQUIRE(remover.WaitForExit(30000));
  CHECK(WaitUntil(
      [&] {
        return !fs::exists(at.exe()) && !fs::exists(at.uninstaller()) && !fs::exists(at.folder) &&
               !fs::exists(at.shortcut());
      },
      30000));
  CHECK(WaitUntil(
      [&] {
        try {
          return RegistryStrings(at.root, kUninstallKey).empty();
        } catch (const std::runtime_error&) {
          return false;  // deleted while being read
        }
      },
      10000));
}

// A control of the wizard by class and text; none while the page is being replaced.
Window WizardControl(Window wizard, const std::string& className, const std::string& text) {
  try {
    return FindChild(wizard, className, text);
  } catch (const std::runtime_error&) {
    return {};
  }
}

Window WaitForWizardControl(Window wizard, const std::string& className, const std::string& text) {
  Window found;
  WaitUntil([&] { return static_cast<bool>(found = WizardControl(wizard, className, text)); }, 30000);
  return found;
}

// The wizard's own button of this id (Next, Install and Finish are 1).
void PressWizardButton(Window wizard, int id) {
  Window button;
  REQUIRE(WaitUntil([&] {
    for (Window w : Children(wizard))
      if (ControlId(w) == id && ClassName(w) == "Button" && IsVisible(w) && IsEnabled(w))
        return (button = w), true;
    return false;
  }));
  Click(button);
}

// A message box of the installer: a dialog with the text static, unlike the wizard.
std::optional<MessageBoxInfo> WaitForInstallerBox(const Process& setup) {
  std::optional<MessageBoxInfo> box;
  WaitUntil(
      [&] {
        for (Window w : TopWindows(setup.Id())) {
          try {
            HWND text = GetDlgItem(reinterpret_cast<HWND>(w.handle), kMessageTextId);
            if (!text || !IsVisible(w)) continue;
            box = MessageBoxInfo{w, Text(w), Text(Window{reinterpret_cast<std::uintptr_t>(text)}), {}};
            return true;
          } catch (const std::runtime_error&) {
            // Closed while being read: look again on the next poll.
          }
        }
        return false;
      },
      30000);
  return box;
}

// The program's window, whichever process started it, with the image it runs from.
std::pair<HWND, std::wstring> FindProgramWindow() {
  HWND window = FindWindowW(L"OstrelForm", nullptr);
  if (!window) return {nullptr, L""};
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  std::wstring image;
  if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
    wchar_t path[MAX_PATH];
    DWORD size = MAX_PATH;
    if (QueryFullProcessImageNameW(process, 0, path, &size)) image.assign(path, size);
    CloseHandle(process);
  }
  return {window, image};
}

// A module's resources read as data, without running it.
class Resources {
 public:
  explicit Resources(const std::string& path)
      : module_(LoadLibraryExW(fs::path(WindowsPath(path)).wstring().c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~Resources() {
    if (module_) FreeLibrary(module_);
  }
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  std::string Data(const wchar_t* type, const wchar_t* name) const {
    if (!module_) return {};
    HRSRC found = FindResourceW(module_, name, type);
    HGLOBAL loaded = found ? LoadResource(module_, found) : nullptr;
    if (!loaded) return {};
    return {static_cast<const char*>(LockResource(loaded)), SizeofResource(module_, found)};
  }

  // The images of every icon it carries.
  std::set<std::string> IconImages() const {
    std::pair<const Resources*, std::set<std::string>> found{this, {}};
    if (module_)
      EnumResourceNamesW(module_, MAKEINTRESOURCEW(3), CollectIcon, reinterpret_cast<LONG_PTR>(&found));
    return found.second;
  }

 private:
  static BOOL CALLBACK CollectIcon(HMODULE, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    auto* found = reinterpret_cast<std::pair<const Resources*, std::set<std::string>>*>(param);
    found->second.insert(found->first->Data(type, name));
    return TRUE;
  }

  HMODULE module_;
};

// The installer and its uninstaller show the program's own icon: each image they carry
// is one of the program's.
void CheckProgramIcon(const std::string& path, const std::set<std::string>& programImages) {
  const std::set<std::string> images = Resources(path).IconImages();
  CHECK(!images.empty());
  for (const std::string& image : images) CHECK_EQ_AT(path, programImages.count(image), size_t{1});
}

}  // namespace

TEST_CASE("the installer starts without asking for administrator rights") {
  // Elevation, when wanted, is asked for by a second, elevated start in the all-users mode.
  // The manifest makensis wrote: what Windows reads before it starts the installer.
  const std::string manifest = Resources(GetOptions().app).Data(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
  REQUIRE(!manifest.empty());
  CHECK(manifest.find("level=\"asInvoker\"") != std::string::npos);
  CHECK(manifest.find("requireAdministrator") == std::string::npos);
  CHECK(manifest.find("highestAvailable") == std::string::npos);
}

TEST_CASE(
    "just for me: installs silently into the user's folders, upgrades the running program from the wizard, "
    "runs it from the finish page, and uninstalls leaving the settings") {
  const Layout me = JustForMe();
  const Layout all = ForAllUsers();
  REQUIRE(!Env("LOCALAPPDATA").empty());
  REQUIRE(!Env("APPDATA").empty());
  REQUIRE(!Env("ProgramFiles").empty());

  InstallSilently(me, "/S /CurrentUser");
  const std::set<std::string> programImages = Resources(me.exe().string()).IconImages();
  REQUIRE(!programImages.empty());
  CheckProgramIcon(GetOptions().app, programImages);
  CheckProgramIcon(me.uninstaller().string(), programImages);
  // Nothing of the machine's: no HKLM entry, nothing in Program Files or the common menu.
  CHECK(RegistryStrings(Root::kLocalMachine, kUninstallKey).empty());
  CHECK(!fs::exists(all.folder));
  CHECK(!fs::exists(all.shortcut()));

  PlantUserFile();
  Process running = StartInstalled(me);

  {
    // The wizard over the running copy: the mode of the installed copy is offered, the
    // folder is where it is, and the program is closed only after asking.
    Session wizardRun("install-wizard");
    Process& setup = wizardRun.Start();
    Window wizard = WaitForTopWindow(setup, kWizardCaption, 30000);
    REQUIRE(wizard);
    PressWizardButton(wizard, 1);  // welcome
    Window justMe = WaitForWizardControl(wizard, "Button", "Just for &me");
    REQUIRE(justMe);
    CHECK_EQ(CheckState(justMe), 1);
    CHECK_EQ(CheckState(WizardControl(wizard, "Button", "For &all users of this computer")), 0);
    PressWizardButton(wizard, 1);
    CHECK(WaitForWizardControl(wizard, "Edit", me.folder.string()));
    PressWizardButton(wizard, 1);  // Install

    std::optional<MessageBoxInfo> box = WaitForInstallerBox(setup);
    REQUIRE(box.has_value());
    CHECK(box->text.find("Ostrel USB Loader is running") != std::string::npos);
    CHECK(running.Running());
    REQUIRE(Answer(*box, os::mb::kIdOk));
    REQUIRE(running.WaitForExit(20000));
    CHECK_EQ(running.ExitCode(), 0u);

    Window runBox = WaitForWizardControl(wizard, "Button", "Run Ostrel USB Loader");
    REQUIRE(runBox);
    CHECK_EQ(CheckState(runBox), 1);
    Repaint(wizard);
    const std::string picture = GetOptions().artifacts + "/install-finish-page.bmp";
    CHECK(SaveScreenshot(picture));
    std::cout << "  finish page: " << picture << std::endl;

    PressWizardButton(wizard, 1);  // Finish
    REQUIRE(setup.WaitForExit(30000));
    CHECK_EQ(setup.ExitCode(), 0u);
    std::pair<HWND, std::wstring> started;
    REQUIRE(WaitUntil([&] { return (started = FindProgramWindow()).first != nullptr; }, 30000));
    CHECK_EQ(fs::path(started.second), me.exe());
    Close(Window{reinterpret_cast<std::uintptr_t>(started.first)});
    CHECK(WaitUntil([&] { return !IsWindow(started.first); }));
  }
  CHECK(fs::is_regular_file(me.exe()));
  std::map<std::string, std::string> upgraded = Entry(Root::kCurrentUser);
  CHECK_EQ(upgraded["InstallLocation"], me.folder.string());
  CheckUserFileKept();

  UninstallSilently(me, "/CurrentUser /S");
  CheckUserFileKept();
}

TEST_CASE(
    "for all users: installs silently into Program Files, upgrades it in place, and uninstalls over the "
    "running "
    "program leaving the settings") {
  const Layout me = JustForMe();
  const Layout all = ForAllUsers();
  REQUIRE(!Env("ProgramFiles").empty());
  REQUIRE(!Env("ProgramData").empty());

  InstallSilently(all, "/S /AllUsers");
  CHECK(RegistryStrings(Root::kCurrentUser, kUninstallKey).empty());
  CHECK(!fs::exists(me.folder));
  CHECK(!fs::exists(me.shortcut()));
  PlantUserFile();

  // An upgrade that names no mode (as a script written for the older, all-users-only
  // installer would run it) goes where the installed copy is, for all users again.
  InstallSilently(all, "/S");
  CHECK(RegistryStrings(Root::kCurrentUser, kUninstallKey).empty());
  CHECK(!fs::exists(me.folder));
  CheckUserFileKept();

  Process running = StartInstalled(all);
  // Silent: the uninstaller closes the program without asking, then removes it. Started
  // without a mode, as from the older installer's entry, it finds the mode by itself.
  UninstallSilently(all, "/S");
  CHECK(running.WaitForExit(20000));
  CHECK_EQ(running.ExitCode(), 0u);
  CheckUserFileKept();
}

TEST_CASE(
    "the installer chooses the exe by the machine: the 32-bit one on ARM unless x64 programs run there") {
  // The installer's test build looks the machine functions up through the stand-in, which
  // answers as the row's Windows; it loads the stand-in from the installer's own folder.
  const fs::path folder = fs::path(Env("TEMP")) / "machine-installer";
  fs::create_directories(folder);
  const fs::path setup = folder / "setup.exe";
  fs::copy_file(WindowsPath(Env("OSTREL_MACHINE_INSTALLER")), setup, fs::copy_options::overwrite_existing);
  fs::copy_file(WindowsPath(Env("OSTREL_MACHINE_LOOKUP")), folder / "e2e_machine_lookup.dll",
                fs::copy_options::overwrite_existing);
  const std::string exe64 = ReadAll(WindowsPath(Env("OSTREL_BUILT_EXE")));
  const std::string exe32 = ReadAll(WindowsPath(Env("OSTREL_BUILT_EXE_X86")));
  REQUIRE(!exe64.empty() && !exe32.empty() && exe64 != exe32);
  const Layout me = JustForMe();

  struct Row {
    const char* windows;
    const char* machine;  // the stand-in's OSTREL_MACHINE: native machine, x64 programs
    bool x64;
  };
  const Row rows[] = {
      {"Windows 7 or 8, x64: no IsWow64Process2", "none,none", true},
      {"Windows 10 or 11 on an x64 processor", "8664,none", true},
      {"Windows 10 on ARM: no GetMachineTypeAttributes", "AA64,none", false},
      {"Windows 11 on ARM, which runs x64 programs", "AA64,1", true},
      {"Windows on ARM that runs no x64 program", "AA64,0", false},
  };
  for (const Row& row : rows) {
    REQUIRE(SetEnvironmentVariableA("OSTREL_MACHINE", row.machine));
    // Over the row before: the installer replaces the exe in place.
    Process install = Process::Start(setup.string(), "/S /CurrentUser");
    REQUIRE(install.WaitForExit(60000));
    CHECK_EQ_AT(row.windows, install.ExitCode(), 0u);
    const std::string installed = ReadAll(me.exe());
    CHECK_EQ_AT(row.windows,
                std::string(installed == exe64   ? "64-bit"
                            : installed == exe32 ? "32-bit"
                                                 : "neither"),
                std::string(row.x64 ? "64-bit" : "32-bit"));
  }
  SetEnvironmentVariableA("OSTREL_MACHINE", nullptr);
  UninstallSilently(me, "/CurrentUser /S");
}
