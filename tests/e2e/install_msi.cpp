// The MSI package under Wine's msiexec, silently, as an IT department deploys it: an older
// release installs, this one upgrades it in place (one product of the upgrade code, a new
// product code, the new version), an older one then refuses to replace it, and removal by
// product code takes everything away. Throughout, the installed exe is the exe as built,
// the Start-menu shortcut starts it with the program's icon, the Apps & features entry
// names the version and shows that icon, and the user's configuration folder stays as it
// was. The program under test (--app) is this release's MSI; the older one, the exe as
// built, the icon, the version and the upgrade code come in the environment.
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

fs::path ProgramFolder() { return fs::path(Env("ProgramFiles")) / "Ostrel USB Loader"; }
fs::path InstalledExe() { return ProgramFolder() / "OstrelUSBLoader.exe"; }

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

std::map<std::string, std::string> Entry(const std::wstring& product) {
  std::map<std::string, std::string> entry;
  for (const auto& [name, value] : RegistryStrings(Root::kLocalMachine, kUninstallKey + Narrow(product)))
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
void CheckInstalled(const std::wstring& product, const std::string& version) {
  const std::string icon = ReadAll(WindowsPath(Env("OSTREL_ICON")));
  REQUIRE(!icon.empty());
  const std::string built = ReadAll(WindowsPath(Env("OSTREL_BUILT_EXE")));
  REQUIRE(!built.empty());
  CHECK(ReadAll(InstalledExe()) == built);
  // Nothing else in the program's folder.
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(ProgramFolder())) files.push_back(item.path());
  CHECK_EQ(files.size(), size_t{1});

  const std::vector<fs::path> shortcuts = Shortcuts();
  REQUIRE(shortcuts.size() == 1);
  const Link link = ReadShortcut(shortcuts[0]);
  CHECK_EQ(fs::path(link.target), InstalledExe());
  CHECK(!link.icon.empty() && ReadAll(link.icon) == icon);

  std::map<std::string, std::string> entry = Entry(product);
  CHECK_EQ(entry["DisplayName"], std::string("Ostrel USB Loader"));
  CHECK_EQ(entry["DisplayVersion"], version);
  CHECK_EQ(entry["Publisher"], std::string("Alex Marin"));
  CHECK_EQ(ProductInfo(product, INSTALLPROPERTY_VERSIONSTRING), version);
  // Apps & features shows an installer's product by the icon it registered.
  const std::string productIcon = ProductInfo(product, INSTALLPROPERTY_PRODUCTICON);
  CHECK(!productIcon.empty() && ReadAll(productIcon) == icon);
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
    "the MSI installs silently for all users, upgrades an older release in place, refuses to be replaced by "
    "an older one, and uninstalls silently, leaving the settings") {
  Session session("install-msi");
  REQUIRE(!Env("ProgramFiles").empty());
  REQUIRE(!Env("LOCALAPPDATA").empty());
  const std::string version = Env("OSTREL_VERSION");
  REQUIRE(!version.empty());
  REQUIRE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  CHECK(InstalledReleases().empty());

  const std::string older = Env("OSTREL_OLDER_MSI");
  CHECK_EQ(Msiexec("/i " + Quoted(older)), 0u);
  const std::vector<std::wstring> before = InstalledReleases();
  REQUIRE(before.size() == 1);
  CheckInstalled(before[0], "0.0.1");
  PlantUserFile();

  CHECK_EQ(Msiexec("/i " + Quoted(GetOptions().app)), 0u);
  const std::vector<std::wstring> after = InstalledReleases();
  REQUIRE(after.size() == 1);
  CHECK(after[0] != before[0]);
  CHECK(Entry(before[0]).empty());
  CheckInstalled(after[0], version);
  CheckUserFileKept();

  // An older release over a newer one: refused, and the newer one left as it was.
  CHECK_EQ(Msiexec("/i " + Quoted(older)), kInstallFailure);
  CHECK(InstalledReleases() == after);
  CheckInstalled(after[0], version);

  // As a management tool removes it: by product code.
  CHECK_EQ(Msiexec("/x " + Narrow(after[0])), 0u);
  CHECK(InstalledReleases().empty());
  CHECK(!fs::exists(ProgramFolder()));
  CHECK(Shortcuts().empty());
  CHECK(Entry(after[0]).empty());
  CheckUserFileKept();
  CoUninitialize();
}
