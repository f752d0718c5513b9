// The real program under Wine with its files on a full disk: a small tmpfs mounted by
// the test and mapped as drive X:. A settings save with no room left, a first INI
// backup with no room left, and an INI rewrite that only part of fits (the write comes
// back short) each report an error and leave the old files byte for byte; with room
// again the same actions succeed. Mounting needs root: without it the test reports
// itself skipped and why.
#include <iostream>
#include <optional>
#include <string>

#include "e2e/harness.h"
#include "e2e/reliability_common.h"
#include "ostrel_version.h"

using namespace reliability;

namespace {

const int kPage = 4096;

// A 256 KB tmpfs mounted for as long as this lives, reached from Windows as X:.
class FullDisk {
 public:
  FullDisk() {
    const char* prefix = std::getenv("WINEPREFIX");
    if (!prefix || *prefix != '/') {
      why_ = "WINEPREFIX does not name the prefix, so no drive can be mapped";
      return;
    }
    mountPoint_ = UnixTempFolder() + "/reliability-disk";
    link_ = std::string(prefix) + "/dosdevices/x:";
    const auto mounted =
        RunUnix("set -e\nmkdir -p '" + mountPoint_ + "'\n[ ! -e '" + link_ +
                "' ] || { echo 'drive X: is taken'; exit 1; }\nmount -t tmpfs -o size=256k tmpfs '" +
                mountPoint_ + "'\nln -s '" + mountPoint_ + "' '" + link_ + "'");
    if (!mounted || mounted->first != 0) {
      why_ = "a tmpfs could not be mounted and mapped as X: (" +
             (mounted ? TrimmedLine(mounted->second) : std::string("no answer from the shell")) + ")";
      RunUnix("rm -f '" + link_ + "'; rmdir '" + mountPoint_ + "' 2>/dev/null; true");
      return;
    }
    ready_ = true;
  }
  ~FullDisk() {
    // A destructor that threw while a failed check unwinds would end the test program
    // without its report; a cleanup that fails only leaves the mount behind.
    try {
      if (ready_) RunUnix("rm -f '" + link_ + "'; umount '" + mountPoint_ + "'; rmdir '" + mountPoint_ + "'");
    } catch (...) {
    }
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool Ready() const { return ready_; }
  const std::string& WhyNot() const { return why_; }

  // Fills the disk with a file of zeros, then gives back `pages` pages of it.
  void FillLeaving(int pages) {
    const auto done =
        RunUnix("rm -f '" + Filler() + "'\ndd if=/dev/zero of='" + Filler() + "' bs=4096 2>/dev/null\n" +
                "truncate -s -" + std::to_string(pages * kPage) + " '" + Filler() + "'");
    REQUIRE(done && done->first == 0);
    REQUIRE(FreeBytes() == pages * kPage);
  }
  void Empty() {
    const auto done = RunUnix("rm -f '" + Filler() + "'");
    REQUIRE(done && done->first == 0);
  }
  long FreeBytes() {
    const auto free = RunUnix("echo $(( $(stat -f -c '%a * %S' '" + mountPoint_ + "') ))");
    REQUIRE(free && free->first == 0);
    return std::stol(free->second);
  }

 private:
  static std::string TrimmedLine(const std::string& text) {
    const size_t end = text.find_last_not_of("\r\n");
    return end == std::string::npos ? "" : text.substr(0, end + 1);
  }
  std::string Filler() const { return mountPoint_ + "/filler"; }
  bool ready_ = false;
  std::string why_, mountPoint_, link_;
};

// Says why the case cannot run; ctest then marks the test as skipped.
bool SkippedFor(const FullDisk& disk) {
  if (disk.Ready()) return false;
  std::cout << "SKIPPED: " << disk.WhyNot() << std::endl;
  return true;
}

const std::string kServedFolder = "C:\\Velcor Disk";
const std::string kExe = kServedFolder + "\\ostrel.exe";

std::string Settings(const std::string& ini, bool autoExecute) {
  return ThisReleaseSettings(kExe, ini, autoExecute ? "5" : "0").Bytes();
}

const std::string kSaveFailed = "INI file cannot be saved!!!\r\n";

}  // namespace

TEST_CASE("a settings save on a full disk reports the error and leaves config.txt as it was") {
  FullDisk disk;
  if (SkippedFor(disk)) return;
  LocalAppDataAt local("X:\\AppData\\Local");
  const std::string folder = "X:\\AppData\\Local\\" + std::string(kFolderName);
  const std::string ini = kServedFolder + "\\ostrel.ini";
  WriteBytes(kExe, "MZ");
  WriteBytes(ini, "ser_port=COM1\r\n");
  WriteBytes(folder + "\\config.txt", Settings(ini, false));
  ClearSerialPorts();  // a checked box then only waits
  disk.FillLeaving(0);

  Session session("reliability-disk-settings");
  Process& program = session.Start();
  const Window top = ShownWindow(program);
  REQUIRE(top);
  const Window check = FindChild(top, "Button", "Auto-execute (seconds):");
  REQUIRE(check);
  Click(check);
  const auto box = WaitForMessageBox(program);
  REQUIRE(box);
  CHECK_EQ(box->caption, std::string("Ostrel USB Loader"));
  CHECK_EQ(box->text.find("Unable to write to file \"" + folder + "\\config-new.txt\""), size_t{0});
  CHECK_EQ(ReadBytes(folder + "\\config.txt"), Settings(ini, false));
  CHECK(!Exists(folder + "\\config-new.txt"));
  REQUIRE(Answer(*box, os::mb::kIdOk));
  CHECK(program.Running());

  // Room again: the next change saves.
  disk.Empty();
  REQUIRE(ClickUntil(check, 0));
  CHECK_EQ(ReadBytes(folder + "\\config.txt"), Settings(ini, false));
  REQUIRE(ClickUntil(check, 1));
  CHECK_EQ(ReadBytes(folder + "\\config.txt"), Settings(ini, true));
  CHECK(!FindMessageBox(program.Id()));
  Close(top);
  CHECK(program.WaitForExit());
}

TEST_CASE(
    "Execute with the INI file on a full disk: a failed backup, then a short write, leave it as it was") {
  FullDisk disk;
  if (SkippedFor(disk)) return;
  const std::string ini = "X:\\Ostrel\\ostrel.ini";
  // About 40 KB of LF lines: the rewritten text, with CR LF, needs more pages than the
  // one left free below.
  std::string oldIni = "[serial]\nser_port=COM1\n";
  while (oldIni.size() < std::size_t{40} * 1024) oldIni += "key" + std::to_string(oldIni.size()) + "=value\n";
  fs::create_directories(P(kServedFolder));
  fs::copy_file(Helper("e2e_served_standin.exe"), P(kExe), fs::copy_options::overwrite_existing);
  WriteBytes(ini, oldIni);
  WriteBytes(ConfigFolder() + "\\config.txt", Settings(ini, false));
  ClearSerialPorts();
  AddSerialPort("\\Device\\Serial0", "COM4");

  Session session("reliability-disk-ini");
  Process& program = session.Start();
  const Window top = ShownWindow(program);
  REQUIRE(top);
  const Window run = FindChild(top, "Button", "Execute");
  REQUIRE(run);
  REQUIRE(WaitUntil([&] { return IsEnabled(run); }));

  // No room at all and no backup yet: the first backup, beside the INI file, cannot be
  // written. The error names it, and the INI file is untouched.
  disk.FillLeaving(0);
  Click(run);
  auto box = WaitForMessageBox(program);
  REQUIRE(box);
  CHECK_EQ(box->caption, std::string("Ostrel USB Loader"));
  CHECK_EQ(box->text.find("Unable to write to file \"" + ini + ".bck\""), size_t{0});
  CHECK_EQ(ReadBytes(ini), oldIni);
  REQUIRE(Answer(*box, os::mb::kIdOk));

  // A backup from an earlier Execute and one page free: the backups fit over the old
  // ones, the new text does not, and its write comes back short. The save-failure box, and the INI file as it
  // was, with no temporary file left.
  disk.Empty();
  WriteBytes(ini + ".bck", oldIni);
  disk.FillLeaving(1);
  Click(run);
  box = WaitForMessageBox(program);
  REQUIRE(box);
  CHECK_EQ(box->caption, std::string("Ostrel USB Loader Error"));
  CHECK_EQ(box->text.substr(0, kSaveFailed.size()), kSaveFailed);
  CHECK_EQ(ReadBytes(ini), oldIni);
  CHECK_EQ(ReadBytes(ini + ".bck"), oldIni);
  CHECK_EQ(ReadBytes(ConfigFolder() + "\\ostrel.ini.bck"), oldIni);
  CHECK_EQ(ReplaceLeftovers(ini), 0);
  REQUIRE(Answer(*box, os::mb::kIdOk));
  CHECK(WaitUntil([&] { return IsEnabled(top); }));
  CHECK(program.Running());

  // Room again: Execute rewrites the INI file and starts the served program.
  disk.Empty();
  Click(run);
  REQUIRE(program.WaitForExit());
  CHECK_EQ(program.ExitCode(), 0u);
  std::string newIni;
  for (char c : oldIni) newIni += c == '\n' ? std::string("\r\n") : std::string(1, c);
  newIni.replace(newIni.find("ser_port=COM1"), 13, "ser_port=COM4");
  CHECK(ReadBytes(ini) == newIni);
  CHECK_EQ(ReplaceLeftovers(ini), 0);
}
