// Files another program holds for a moment: the schedule of the waits, and every write
// of the program's files on the window held shorter than the wait (it goes through, no
// box) and longer (the report of today for the INI file and the backups, a box that
// says what to do for the settings), with what cannot be cured by waiting failing at once.
#include <functional>
#include <iterator>
#include <numeric>
#include <string>

#include "platform/held_files.h"
#include "ports/converter_memory.h"
#include "support/fake_profile.h"
#include "support/fake_version.h"
#include "support/testkit.h"
#include "support/window_fixture.h"

namespace {

const std::string kExe = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe";
const std::string kIni = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini";
const std::string kDir = fake_profile::kConfigFolder;
const std::string kCfg = kDir + "\\config.txt";
const std::string kOldIni = "ser_port=COM1\r\n";
const std::string kNewIni = "ser_port=COM4\r\n";
const std::string kOldCfg = std::string("VERSION=") + kFakeFileVersion + "\r\nCONFIGURATION=1\r\n\r\n";

const std::int64_t kWholeWait =
    std::accumulate(std::begin(os::kHeldFilePauses), std::end(os::kHeldFilePauses), std::int64_t{0});

const char kIniBoxStart[] = "INI file cannot be saved!!!";

// The window with the default paths in place, the configuration folder, config.txt
// and an INI file, port COM4 selected and "Standard" chosen; FormCreate is not run, so
// only the user's action touches the files.
struct HeldFixture : WindowFixture {
  HeldFixture() {
    os.AddFolder(kDir);
    Access::ConfigDir(w) = kDir;
    Access::ProgramVersion(w) = kFakeFileVersion;  // no settings read: F1 writes the page
    os.AddFile(kExe, "MZ");
    os.AddFile(kIni, kOldIni);
    os.AddFile(kCfg, kOldCfg);
    w.cbbPorts.SetItems({"COM4"});
    w.cbbPorts.SetItemIndex(0);
    w.cmbConfig.SetItemIndex(1);
    w.Show();
  }
};

enum class Action { kSaveSetting, kExecute, kHelp };

void Act(HeldFixture& f, Action action) {
  switch (action) {
    case Action::kSaveSetting:
      f.w.cmbConfig.UserSelect(0);
      break;
    case Action::kExecute:
      f.w.btnrun.UserClick();
      break;
    case Action::kHelp:
      f.w.UserShortcut({tk::keys::kF1, false});
      break;
  }
}

}  // namespace

TEST_CASE("the waits grow, stay within 2.5 s, and a failure waiting cannot cure is not waited for") {
  CHECK(kWholeWait <= 2500);
  for (std::size_t i = 1; i < std::size(os::kHeldFilePauses); ++i)
    CHECK_EQ_AT(std::to_string(i), os::kHeldFilePauses[i] > os::kHeldFilePauses[i - 1], true);

  struct Case {
    const char* name;
    int heldAttempts;  // attempts that fail as held before the outcome below
    bool thenOtherError;
    std::size_t pauses;
    const char* outcome;
  } cases[] = {
      {"free at once", 0, false, 0, "done"},
      {"held for two attempts", 2, false, 2, "done"},
      {"held at every attempt", 100, false, std::size(os::kHeldFilePauses), "held"},
      {"refused at once", 0, true, 0, "refused"},
      {"held, then refused", 3, true, 3, "refused"},
  };
  for (const Case& c : cases) {
    os::FakePlatform platform;
    int attempts = 0;
    std::string outcome = "done";
    try {
      os::RetryWhileHeld(platform, [&] {
        ++attempts;
        if (attempts <= c.heldAttempts) throw os::FileError("Unable to create file \"x\"", true);
        if (c.thenOtherError) throw os::FileError("Unable to create file \"x\"");
      });
    } catch (const os::FileError& e) {
      outcome = e.Held() ? "held" : "refused";
    }
    CHECK_EQ_AT(c.name, outcome, std::string(c.outcome));
    CHECK_EQ_AT(c.name, platform.heldFilePauses.size(), c.pauses);
    for (std::size_t i = 0; i < platform.heldFilePauses.size(); ++i)
      CHECK_EQ_AT(c.name, platform.heldFilePauses[i], os::kHeldFilePauses[i]);
    CHECK_EQ_AT(c.name, platform.waitCursor, false);  // given back however it ended
  }
}

TEST_CASE("every write of the program's files waits for a file held a moment, and reports one held on") {
  struct Row {
    const char* name;
    Action action;
    std::string file;
    void (*hold)(os::FakePlatform::File&);
    // Held on past the wait: the start of the one box, or "" when nothing is shown.
    std::string boxStart;
  };
  const auto noDelete = [](os::FakePlatform::File& f) { f.heldWithoutDelete = true; };
  const auto readShared = [](os::FakePlatform::File& f) { f.heldSharingRead = true; };
  const auto noSharing = [](os::FakePlatform::File& f) { f.locked = true; };
  const Row rows[] = {
      {"config.txt, shared but for deletion", Action::kSaveSetting, kCfg, noDelete,
       "The setting could not be saved: another program is using the file\r\n\"" + kCfg + "\""},
      {"config-new.txt left and held", Action::kSaveSetting, kDir + "\\config-new.txt", noSharing,
       "The setting could not be saved: another program is using the file\r\n\"" + kCfg + "\""},
      {"the INI file, read shared only", Action::kExecute, kIni, readShared, kIniBoxStart},
      {"the INI file's backup beside it", Action::kExecute, kIni + ".bck", noSharing,
       "Unable to create file \"" + kIni + ".bck\""},
      {"the INI file's backup in the folder", Action::kExecute, kDir + "\\ostrel.ini.bck", noSharing,
       "Unable to create file \"" + kDir + "\\ostrel.ini.bck\""},
      {"index.html", Action::kHelp, kDir + "\\index.html", noSharing,
       "Unable to create file \"" + kDir + "\\index.html\""},
      {"h.jpg", Action::kHelp, kDir + "\\h.jpg", noSharing, "Unable to create file \"" + kDir + "\\h.jpg\""},
  };
  for (const Row& r : rows) {
    for (const bool letGo : {true, false}) {
      const std::string note = std::string(r.name) + (letGo ? ", let go after 0.3 s" : ", held on");
      HeldFixture f;
      const std::string before = f.os.HasFile(r.file) ? f.os.Contents(r.file) : "old " + r.file;
      os::FakePlatform::File& held = f.os.HasFile(r.file) ? *f.os.Find(r.file) : f.os.AddFile(r.file, before);
      r.hold(held);
      if (letGo) held.releasedAfterMs = 300;
      Act(f, r.action);

      CHECK_EQ_AT(note, f.os.waitCursor, false);
      if (letGo) {
        CHECK_EQ_AT(note, f.os.waitedMs >= 300 && f.os.waitedMs < kWholeWait, true);
        CHECK_EQ_AT(note, f.os.boxes.size(), size_t{0});
      } else {
        CHECK_EQ_AT(note, f.os.waitedMs, kWholeWait);  // one whole wait: no file waited for twice
        REQUIRE(f.os.boxes.size() == 1);
        CHECK_EQ_AT(note, f.os.boxes[0].text.substr(0, r.boxStart.size()), r.boxStart);
        CHECK_EQ_AT(note, f.os.Contents(r.file), before);
      }
      // What each action leaves: nothing half-written, the old file whole when it failed.
      switch (r.action) {
        case Action::kSaveSetting:
          CHECK_EQ_AT(note, f.os.Contents(kCfg).find("CONFIGURATION=0") != std::string::npos, letGo);
          if (!letGo) CHECK_EQ_AT(note, f.os.Contents(kCfg), kOldCfg);
          break;
        case Action::kExecute:
          CHECK_EQ_AT(note, f.os.Contents(kIni), letGo ? kNewIni : kOldIni);
          CHECK_EQ_AT(note, f.app.Terminated(), letGo);
          CHECK_EQ_AT(note, f.os.shellLog.size(), size_t{letGo ? 1u : 0u});
          break;
        case Action::kHelp:
          CHECK_EQ_AT(note, f.os.shellLog.size(), size_t{letGo ? 1u : 0u});
          break;
      }
    }
  }
}

TEST_CASE("what waiting cannot cure fails at once: read-only, a refusing folder, no folder, a full disk") {
  struct Row {
    const char* name;
    Action action;
    std::function<void(HeldFixture&)> arrange;
    std::string boxStart;  // "" for none
    std::string ini;       // the INI file afterwards
  };
  const Row rows[] = {
      {"read-only INI file", Action::kExecute, [](HeldFixture& f) { f.os.Find(kIni)->readOnly = true; },
       kIniBoxStart, kOldIni},
      // The in-place write takes over, as it always has.
      {"INI folder refuses new files", Action::kExecute,
       [](HeldFixture& f) {
         f.os.AddFile(kIni + ".bck", "an earlier backup");  // files there stay writable
         f.os.sealedFolders.insert("c:\\program files\\velcor\\ostrel");
       },
       "", kNewIni},
      {"full disk", Action::kExecute, [](HeldFixture& f) { f.os.newFilesFailAt = 3; },
       "Unable to write to file \"" + kIni + ".bck\"", kOldIni},
      {"read-only config.txt", Action::kSaveSetting, [](HeldFixture& f) { f.os.Find(kCfg)->readOnly = true; },
       tk::Application::ErrorBoxText("Unable to replace file \"" + kCfg + "\""), kOldIni},
      {"configuration folder gone and not to be made", Action::kHelp,
       [](HeldFixture& f) { Access::ConfigDir(f.w) = "C:\\Gone\\Ostrel USB Loader"; },
       tk::Application::ErrorBoxText("Unable to create folder \"C:\\Gone\\Ostrel USB Loader\""), kOldIni},
  };
  for (const Row& r : rows) {
    HeldFixture f;
    r.arrange(f);
    Act(f, r.action);
    CHECK_EQ_AT(r.name, f.os.waitedMs, std::int64_t{0});
    CHECK_EQ_AT(r.name, f.os.boxes.size(), size_t{r.boxStart.empty() ? 0u : 1u});
    if (!f.os.boxes.empty() && !r.boxStart.empty())
      CHECK_EQ_AT(r.name, f.os.boxes[0].text.substr(0, r.boxStart.size()), r.boxStart);
    CHECK_EQ_AT(r.name, f.os.Contents(kIni), r.ini);
  }
}

TEST_CASE("converter.txt held a moment is written after the wait; held on, the old memory stays") {
  const std::string memory = kDir + "\\converter.txt";
  ports::DeviceIdentity identity;
  identity.vid = "1A86";
  identity.pid = "7523";
  identity.portName = "COM7";
  for (const bool letGo : {true, false}) {
    os::FakePlatform platform;
    platform.AddFolder(kDir);
    os::FakePlatform::File& held = platform.AddFile(memory, "old memory");
    held.heldWithoutDelete = true;
    if (letGo) held.releasedAfterMs = 100;
    const char* note = letGo ? "let go" : "held on";
    CHECK_EQ_AT(note, ports::SaveConverterMemory(platform, kDir, {{identity, ""}}), letGo);
    CHECK_EQ_AT(note, platform.Contents(memory) == "old memory", !letGo);
    CHECK_EQ_AT(note, platform.waitedMs, letGo ? std::int64_t{150} : kWholeWait);
    CHECK_EQ_AT(note, platform.FilesIn(kDir).size(), size_t{1});  // no new file left
  }
}
