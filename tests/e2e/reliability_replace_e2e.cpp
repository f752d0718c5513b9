// The real program under Wine replacing the served program's INI file: a hidden,
// archived file with access rules of its own keeps all three through the one-step
// replace (a new file renamed over it), and in a folder where no file may be created
// or deleted (the Linux immutable flag, which Wine maps to refusals) Execute still
// succeeds by writing the file in place. Setting the flag needs root and a file
// system that has it: without them the case reports itself skipped and why.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include "e2e/harness.h"
#include "e2e/reliability_common.h"
#include "ostrel_version.h"

using namespace reliability;

namespace {

constexpr std::uint32_t kHidden = 0x2, kArchive = 0x20;

const std::string kServedFolder = "C:\\Velcor Replace";
const std::string kExe = kServedFolder + "\\ostrel.exe";
const std::string kOldIni = "[serial]\nser_port=COM1\nbaud=9600\n";
const std::string kNewIni = "[serial]\r\nser_port=COM4\r\nbaud=9600\r\n";

// The served program (the stand-in), the settings naming it and `ini` with auto-execute
// after 2 s, and one port, COM4.
void Prepare(const std::string& ini) {
  fs::create_directories(P(kServedFolder));
  // Copied once: the stand-in started by an earlier case may still be running.
  if (!Exists(kExe)) fs::copy_file(Helper("e2e_served_standin.exe"), P(kExe));
  WriteBytes(ConfigFolder() + "\\config.txt", ThisReleaseSettings(kExe, ini, "2").Bytes());
  ClearSerialPorts();
  AddSerialPort("\\Device\\Serial0", "COM4");
}

// Runs the program until the countdown's Execute ends it; fails the case with the text
// of any box it shows instead.
void ExecuteByCountdown(const char* name) {
  Session session(name);
  Process& program = session.Start();
  REQUIRE(ShownWindow(program));
  if (!program.WaitForExit(30000)) {
    const auto box = FindMessageBox(program.Id());
    CHECK_EQ(box ? box->text : std::string("no box either"), std::string("the program ended"));
    REQUIRE(false);
  }
  CHECK_EQ(program.ExitCode(), 0u);
}

// A folder with the immutable flag for as long as this lives: no entry in it can be
// created, deleted or renamed, while its files stay writable. The flag is cleared
// whatever happens, or the run's folder could never be removed.
class SealedFolder {
 public:
  explicit SealedFolder(const std::string& unixPath) : path_(unixPath) {
    const auto sealed = RunUnix("chattr +i '" + path_ + "'");
    if (!sealed || sealed->first != 0) {
      why_ = "chattr +i is refused on " + path_ + " (" +
             (sealed ? sealed->second.substr(0, sealed->second.find('\n')) : std::string("no answer")) +
             "): not root, or a file system without the flag";
      return;
    }
    ready_ = true;
  }
  ~SealedFolder() {
    // A destructor that threw while a failed check unwinds would end the test program
    // without its report; a clear that fails only leaves the flag behind.
    try {
      RunUnix("chattr -i '" + path_ + "'");
    } catch (...) {
    }
  }
  SealedFolder(const SealedFolder&) = delete;
  SealedFolder& operator=(const SealedFolder&) = delete;

  bool Ready() const { return ready_; }
  const std::string& WhyNot() const { return why_; }

 private:
  std::string path_, why_;
  bool ready_ = false;
};

}  // namespace

TEST_CASE("a hidden, archived INI file with its own access rules keeps them through the replace") {
  const std::string ini = kServedFolder + "\\ostrel.ini";
  Prepare(ini);
  WriteBytes(ini, kOldIni);
  ChangeFileAttributes(ini, kHidden | kArchive);
  // Full control for everyone: not what a new file in the folder gets. (Wine keeps
  // access rules as the Unix mode, so a rule it can show must change the mode.)
  const std::string rules = "D:P(A;;FA;;;SY)(A;;FA;;;WD)";
  SetFileAccessRules(ini, rules);
  const std::string before = FileAccessRules(ini);
  WriteBytes(kServedFolder + "\\fresh.txt", "x");
  REQUIRE(FileAccessRules(kServedFolder + "\\fresh.txt") != before);
  const std::uint64_t identity = FileIndex(ini);

  ExecuteByCountdown("reliability-replace-attributes");
  CHECK_EQ(ReadBytes(ini), kNewIni);
  // The one-step replace was the way taken: another file now bears the name.
  CHECK(FileIndex(ini) != identity);
  CHECK_EQ(FileAttributes(ini) & (kHidden | kArchive), kHidden | kArchive);
  CHECK_EQ(FileAccessRules(ini), before);
  CHECK_EQ(ReadBytes(ini + ".bck"), kOldIni);
  CHECK_EQ(ReplaceLeftovers(ini), 0);
}

TEST_CASE("in a folder where no file may be created or deleted, Execute writes the INI file in place") {
  // A folder on the Unix side, so that the flag can be set on it by path.
  const std::string unixFolder = UnixTempFolder() + "/reliability-sealed";
  const std::string folder = WindowsPath(unixFolder);
  const std::string ini = folder + "\\ostrel.ini";
  fs::remove_all(P(folder));
  Prepare(ini);
  WriteBytes(ini, kOldIni);
  WriteBytes(ini + ".bck", "a backup of an earlier day");  // the backup beside it must exist
  SealedFolder sealed(unixFolder);
  if (!sealed.Ready()) {
    std::cout << "SKIPPED: " << sealed.WhyNot() << std::endl;
    return;
  }
  // The flag holds as the program will meet it: no new file, the old ones writable.
  CHECK_THROWS_WITH(WriteBytes(folder + "\\probe.txt", "x"), "cannot write " + folder + "\\probe.txt");
  const std::uint64_t identity = FileIndex(ini);

  ExecuteByCountdown("reliability-replace-sealed");
  CHECK_EQ(ReadBytes(ini), kNewIni);
  CHECK_EQ(FileIndex(ini), identity);  // the same file, written in place
  CHECK_EQ(ReadBytes(ini + ".bck"), kOldIni);
  CHECK_EQ(ReadBytes(ConfigFolder() + "\\ostrel.ini.bck"), kOldIni);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(P(folder)))
    names.push_back(entry.path().filename().u8string());
  std::sort(names.begin(), names.end());
  CHECK(names == std::vector<std::string>({"ostrel.ini", "ostrel.ini.bck"}));
}
