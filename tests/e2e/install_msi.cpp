// The MSI packages under Wine's msiexec, silently, as an IT department deploys them, the
// 64-bit one and the 32-bit one alike: an older release installs, this one upgrades it in place (one product
// of the upgrade code, a new product code, the new version), an older one then refuses to replace it, and
// removal by product code takes everything away. Throughout, the installed exe is the exe as built, the
// Start-menu shortcut starts it with the program's icon, the Apps & features entry names the version and
// shows that icon, and the user's configuration folder stays as it was. The program under test (--app) is
// this release's 64-bit MSI; the 32-bit one, the older ones, the exes as built, the icon, the version and the
// upgrade code come in the environment.
#include <windows.h>
// After <windows.h>: they need its types.
#include <msi.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "e2e/driver.h"
#include "e2e/harness.h"
#include "support/testkit.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const char* kUninstallKey32 =
    "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr UINT kInstallFailure = 1603;  // ERROR_INSTALL_FAILURE: a launch condition said no

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Narrow(const std::wstring& text) { return fs::path(text).string(); }

// One package, and where it installs: the 32-bit one in the 32-bit programs' folder.
struct Package {
  std::string name;
  std::string msi;
  std::string older;  // the same package as release 0.0.1
  std::string builtExe;
  fs::path programFiles;
  fs::path ProgramFolder() const { return programFiles / "Ostrel USB Loader"; }
  fs::path InstalledExe() const { return ProgramFolder() / "OstrelUSBLoader.exe"; }
};

std::vector<Package> Packages() {
  return {{"x64", GetOptions().app, Env("OSTREL_OLDER_MSI"), Env("OSTREL_BUILT_EXE"), Env("ProgramFiles")},
          {"x86", Env("OSTREL_MSI_X86"), Env("OSTREL_OLDER_MSI_X86"), Env("OSTREL_BUILT_EXE_X86"),
           Env("ProgramFiles(x86)")}};
}

// Windows puts a per-machine shortcut in the common Start menu; Wine 8's msiexec puts it in
// the installing user's. Either is right here, and never both.
std::vector<fs::path> Shortcuts() {
  std::vector<fs::path> found;
  for (const char* root : {"ProgramData", "APPDATA"}) {
    const fs::path link =
        fs::path(Env(root)) / "Microsoft\\Windows\\Start Menu\\Programs\\Ostrel USB Loader.lnk";
    if (fs::exists(link)) found.push_back(link);
  }
  return found;
}

// msiexec with these arguments and /qn (no window at all); its exit code.
UINT Msiexec(const std::string& arguments) {
  Process msiexec = Process::Start("C:\\windows\\system32\\msiexec.exe", arguments + " /qn");
  REQUIRE(msiexec.WaitForExit(120000));
  return msiexec.ExitCode();
}

std::string Quoted(const std::string& path) { return "\"" + WindowsPath(path) + "\""; }

// The installed products of this program's upgrade code.
std::vector<std::wstring> InstalledReleases() {
  const std::wstring upgradeCode = fs::path(Env("OSTREL_UPGRADE_CODE")).wstring();
  std::vector<std::wstring> found;
  wchar_t product[39];
  for (DWORD i = 0; MsiEnumRelatedProductsW(upgradeCode.c_str(), 0, i, product) == ERROR_SUCCESS; ++i)
    found.emplace_back(product);
  return found;
}

std::string ProductInfo(const std::wstring& product, const wchar_t* property) {
  wchar_t value[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (MsiGetProductInfoW(product.c_str(), property, value, &size) != ERROR_SUCCESS) return "";
  return Narrow(std::wstring(value, size));
}

// A product's Apps & features entry; a 32-bit package's is in the 32-bit registry view.
std::map<std::string, std::string> Entry(const std::wstring& product, bool x86 = false) {
  std::map<std::string, std::string> entry;
  const std::string key = x86 ? kUninstallKey32 : kUninstallKey;
  for (const auto& [name, value] : RegistryStrings(Root::kLocalMachine, key + Narrow(product)))
    entry[name] = value;
  return entry;
}

struct Link {
  std::string target;
  std::string icon;
};

// Where a shortcut points and the file its icon comes from, as the shell reads them.
Link ReadShortcut(const fs::path& path) {
  Link link;
  IShellLinkW* shellLink = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&shellLink))))
    return link;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(path.wstring().c_str(), STGM_READ))) {
      wchar_t text[MAX_PATH] = {};
      if (SUCCEEDED(shellLink->GetPath(text, MAX_PATH, nullptr, 0))) link.target = Narrow(text);
      int index = 0;
      if (SUCCEEDED(shellLink->GetIconLocation(text, MAX_PATH, &index))) link.icon = Narrow(text);
    }
    file->Release();
  }
  shellLink->Release();
  return link;
}

// Everything one installed release must have put in place.
void CheckInstalled(const Package& package, const std::wstring& product, const std::string& version) {
  const std::string icon = ReadAll(WindowsPath(Env("OSTREL_ICON")));
  REQUIRE(!icon.empty());
  const std::string built = ReadAll(WindowsPath(package.builtExe));
  REQUIRE(!built.empty());
  CHECK_EQ_AT(package.name, ReadAll(package.InstalledExe()) == built, true);
  // Nothing else in the program's folder.
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(package.ProgramFolder())) files.push_back(item.path());
  CHECK_EQ_AT(package.name, files.size(), size_t{1});

  const std::vector<fs::path> shortcuts = Shortcuts();
  REQUIRE(shortcuts.size() == 1);
  const Link link = ReadShortcut(shortcuts[0]);
  CHECK_EQ_AT(package.name, fs::path(link.target), package.InstalledExe());
  CHECK(!link.icon.empty() && ReadAll(link.icon) == icon);

  std::map<std::string, std::string> entry = Entry(product, package.name == "x86");
  CHECK_EQ(entry["DisplayName"], std::string("Ostrel USB Loader"));
  CHECK_EQ(entry["DisplayVersion"], version);
  CHECK_EQ(entry["Publisher"], std::string("Alex Marin"));
  CHECK_EQ(ProductInfo(product, INSTALLPROPERTY_VERSIONSTRING), version);
  // Apps & features shows an installer's product by the icon it registered.
  const std::string productIcon = ProductInfo(product, INSTALLPROPERTY_PRODUCTICON);
  CHECK(!productIcon.empty() && ReadAll(productIcon) == icon);
}

// The installer (the setup program), silently in its all-users mode or its uninstaller;
// its exit code.
DWORD RunInstaller(const std::string& exe, const std::string& arguments) {
  Process setup = Process::Start(exe, arguments);
  REQUIRE(setup.WaitForExit(60000));
  return setup.ExitCode();
}

// An install with msiexec's basic window (/qb) that a launch condition refuses: the
// sentence of its box, which is answered, and msiexec's exit code.
std::pair<std::string, UINT> RefusedWithBox(const std::string& msi) {
  Process msiexec = Process::Start("C:\\windows\\system32\\msiexec.exe", "/i " + Quoted(msi) + " /qb");
  const auto box = WaitForMessageBox(msiexec, 60000);
  std::string text = box ? box->text : "";
  if (box) Answer(*box, os::mb::kIdOk);
  REQUIRE(msiexec.WaitForExit(60000));
  return {text, msiexec.ExitCode()};
}

void PlantUserFile() {
  fs::create_directories(ConfigFolder());
  std::ofstream(fs::path(ConfigFolder()) / "config.txt", std::ios::binary) << "kept\n";
}

void CheckUserFileKept() {
  CHECK_EQ(ReadAll(fs::path(ConfigFolder()) / "config.txt"), std::string("kept\n"));
}

}  // namespace

TEST_CASE(
    "each MSI installs silently for all users, upgrades an older release in place, refuses to be replaced by "
    "an older one, and uninstalls silently, leaving the settings") {
  Session session("install-msi");
  REQUIRE(!Env("ProgramFiles").empty());
  REQUIRE(!Env("ProgramFiles(x86)").empty());
  REQUIRE(!Env("LOCALAPPDATA").empty());
  const std::string version = Env("OSTREL_VERSION");
  REQUIRE(!version.empty());
  REQUIRE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  for (const Package& package : Packages()) {
    REQUIRE(!package.msi.empty());
    REQUIRE(!package.older.empty());
    CHECK_EQ_AT(package.name, InstalledReleases().empty(), true);

    CHECK_EQ_AT(package.name, Msiexec("/i " + Quoted(package.older)), 0u);
    const std::vector<std::wstring> before = InstalledReleases();
    REQUIRE(before.size() == 1);
    CheckInstalled(package, before[0], "0.0.1");
    PlantUserFile();

    CHECK_EQ_AT(package.name, Msiexec("/i " + Quoted(package.msi)), 0u);
    const std::vector<std::wstring> after = InstalledReleases();
    REQUIRE(after.size() == 1);
    CHECK_EQ_AT(package.name, after[0] != before[0], true);
    CHECK_EQ_AT(package.name, Entry(before[0], package.name == "x86").empty(), true);
    CheckInstalled(package, after[0], version);
    CheckUserFileKept();

    // An older release over a newer one: refused, and the newer one left as it was.
    CHECK_EQ_AT(package.name, Msiexec("/i " + Quoted(package.older)), kInstallFailure);
    CHECK_EQ_AT(package.name, InstalledReleases() == after, true);
    CheckInstalled(package, after[0], version);

    // As a management tool removes it: by product code.
    CHECK_EQ_AT(package.name, Msiexec("/x " + Narrow(after[0])), 0u);
    CHECK_EQ_AT(package.name, InstalledReleases().empty(), true);
    CHECK_EQ_AT(package.name, !fs::exists(package.ProgramFolder()), true);
    CHECK_EQ_AT(package.name, Shortcuts().empty(), true);
    CHECK_EQ_AT(package.name, Entry(after[0], package.name == "x86").empty(), true);
    CheckUserFileKept();
  }
  CoUninitialize();
}

TEST_CASE(
    "the MSI and the installer's all-users mode refuse each other, each with one sentence, and install once "
    "the other is gone") {
  Session session("msi-beside-installer");
  const std::string installer = Env("OSTREL_INSTALLER");
  REQUIRE(!installer.empty());
  const Package x64 = Packages()[0];
  REQUIRE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  const fs::path uninstaller = x64.ProgramFolder() / "Uninstall.exe";

  // The MSI's product installed: the installer's all-users mode stops, saying why.
  REQUIRE(Msiexec("/i " + Quoted(x64.msi)) == 0);
  REQUIRE(InstalledReleases().size() == 1);
  {
    Process setup = Process::Start(installer, "/AllUsers");
    const auto box = WaitForMessageBox(setup, 30000);
    REQUIRE(box);
    CHECK_EQ(box->text,
             std::string("Ostrel USB Loader is already installed for all users by its MSI package: "
                         "uninstall it in Apps & features first, or install just for you."));
    REQUIRE(Answer(*box, os::mb::kIdOk));
    REQUIRE(setup.WaitForExit(30000));
    CHECK_EQ(setup.ExitCode(), 3u);
  }
  // Silent, as a script runs it: the same refusal, by its exit code.
  CHECK_EQ(RunInstaller(installer, "/S /AllUsers"), 3u);
  CHECK(!fs::exists(uninstaller));
  CHECK(RegistryStrings(Root::kLocalMachine, std::string(kUninstallKey) + "Ostrel USB Loader").empty());
  CHECK(ReadAll(x64.InstalledExe()) == ReadAll(WindowsPath(x64.builtExe)));
  REQUIRE(Msiexec("/x " + Quoted(x64.msi)) == 0);
  REQUIRE(InstalledReleases().empty());

  // The installer's copy for all users: each MSI stops with its launch condition's sentence.
  REQUIRE(RunInstaller(installer, "/S /AllUsers") == 0);
  REQUIRE(fs::exists(uninstaller));
  for (const Package& package : Packages()) {
    const auto [text, result] = RefusedWithBox(package.msi);
    CHECK_EQ_AT(package.name, text,
                std::string("Ostrel USB Loader is already installed for all users by its setup program: "
                            "uninstall it in Apps & features first."));
    CHECK_EQ_AT(package.name, result, kInstallFailure);
    CHECK_EQ_AT(package.name, Msiexec("/i " + Quoted(package.msi)), kInstallFailure);
    CHECK_EQ_AT(package.name, InstalledReleases().empty(), true);
  }

  // Once the installer's copy is gone, the MSI installs.
  CHECK_EQ(RunInstaller(uninstaller.string(), "/AllUsers /S"), 0u);
  CHECK(WaitUntil([&] { return !fs::exists(uninstaller); }, 30000));
  CHECK(WaitUntil(
      [] {
        try {
          return RegistryStrings(Root::kLocalMachine, std::string(kUninstallKey) + "Ostrel USB Loader")
              .empty();
        } catch (const std::runtime_error&) {
          return false;  // deleted while being read
        }
      },
      10000));
  CHECK_EQ(Msiexec("/i " + Quoted(x64.msi)), 0u);
  CHECK_EQ(InstalledReleases().size(), size_t{1});
  CHECK_EQ(Msiexec("/x " + Quoted(x64.msi)), 0u);
  CoUninitialize();
}
