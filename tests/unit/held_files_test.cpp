// Files another program holds for a moment: the schedule of the waits, and every write
// of the program's files on the window held shorter than the wait (it goes through, no
// box) and longer (the report of today for the INI file and the backups, a box that
// says what to do for the settings), with what cannot be cured by waiting failing at once.
#include <functional>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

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

TEST_CASE("held is what another program's moment explains: each refusal at each step") {
  using os::FileRefusal;
  using os::FileStep;
  const FileStep steps[] = {FileStep::kCreate, FileStep::kOpen, FileStep::kWrite, FileStep::kReplace};
  const char* const stepNames[] = {"create", "open", "write", "replace"};
  struct Row {
    const char* name;
    FileRefusal refusal;
    // Held at create, open, write, replace: of a replaceable file, and of one that is
    // not (missing, read-only, or not this user's to replace).
    bool replaceable[4];
    bool other[4];
  } rows[] = {
      {"sharing violation",
       FileRefusal::kSharingViolation,
       {true, true, true, true},
       {true, true, true, true}},
      {"lock violation", FileRefusal::kLockViolation, {true, true, true, true}, {true, true, true, true}},
      {"mapped elsewhere", FileRefusal::kUserMappedFile, {true, true, true, true}, {true, true, true, true}},
      {"access denied",
       FileRefusal::kAccessDenied,
       {false, false, false, true},
       {false, false, false, false}},
      {"any other error", FileRefusal::kOther, {false, false, false, false}, {false, false, false, false}},
  };
  for (const Row& r : rows) {
    for (std::size_t i = 0; i < std::size(steps); ++i) {
      const std::string note = std::string(r.name) + " at " + stepNames[i];
      CHECK_EQ_AT(note + ", replaceable", os::IsHeldRefusal(r.refusal, steps[i], true), r.replaceable[i]);
      CHECK_EQ_AT(note + ", not", os::IsHeldRefusal(r.refusal, steps[i], false), r.other[i]);
    }
  }
}

TEST_CASE("one action waits within one budget, whatever number of files it writes") {
  CHECK_EQ(std::int64_t{os::kHeldFileBudgetMs}, kWholeWait);
  struct Case {
    const char* name;
    std::vector<int> heldAttempts;  // per file in turn: attempts held before it goes through (100: never)
    std::vector<const char*> outcomes;
    std::int64_t waited;
  } cases[] = {
      // Each file starts from the schedule's short pauses, within what is left.
      {"two files held a moment each", {3, 2}, {"done", "done"}, 70 + 30},
      {"the first held on: nothing is left for the second", {100, 1}, {"held", "held"}, kWholeWait},
      {"held for most of the wait, then the next held on", {8, 100}, {"done", "held"}, kWholeWait},
      {"four files held most of a wait each", {7, 7, 7, 7}, {"done", "done", "held", "held"}, kWholeWait},
  };
  for (const Case& c : cases) {
    os::FakePlatform platform;
    std::vector<std::string> outcomes;
    {
      os::HeldFileWait wait(platform);
      for (const int held : c.heldAttempts) {
        int attempts = 0;
        try {
          os::RetryWhileHeld(wait, [&] {
            if (++attempts <= held) throw os::FileError("Unable to create file \"x\"", true);
          });
          outcomes.emplace_back("done");
        } catch (const os::FileError&) {
          outcomes.emplace_back("held");
        }
        // The cursor shows from the first pause until the action ends, between files too.
        CHECK_EQ_AT(c.name, platform.waitCursor, platform.waitedMs > 0);
      }
      CHECK_EQ_AT(c.name, std::int64_t{wait.WaitedMs()}, platform.waitedMs);
    }
    CHECK_EQ_AT(c.name, outcomes.size(), c.outcomes.size());
    for (std::size_t i = 0; i < outcomes.size() && i < c.outcomes.size(); ++i)
      CHECK_EQ_AT(std::string(c.name) + ", file " + std::to_string(i), outcomes[i],
                  std::string(c.outcomes[i]));
    CHECK_EQ_AT(c.name, platform.waitedMs, c.waited);
    CHECK_EQ_AT(c.name, platform.waitCursor, false);
  }
}

TEST_CASE("Execute with its files held one after another waits about 2.5 s in all, not per file") {
  // The backup beside the INI file is let go after 2 s of waiting, and the INI file
  // itself is held on: a wait per file would have been 2 + 2.45 s.
  HeldFixture f;
  f.os.AddFile(kIni + ".bck", "old backup").locked = true;
  f.os.Find(kIni + ".bck")->releasedAfterMs = 2000;
  f.os.Find(kIni)->heldSharingRead = true;
  Act(f, Action::kExecute);
  CHECK_EQ(f.os.waitedMs, kWholeWait);
  REQUIRE(f.os.boxes.size() == 1);
  CHECK_EQ(f.os.boxes[0].text.substr(0, std::size(kIniBoxStart) - 1), std::string(kIniBoxStart));
  CHECK_EQ(f.os.Contents(kIni), kOldIni);
  CHECK_EQ(f.os.Contents(kIni + ".bck"), kOldIni);  // the backup went through once let go
  CHECK_EQ(f.os.waitCursor, false);
  CHECK(!f.app.Terminated());
}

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
      os::HeldFileWait wait(platform);
      os::RetryWhileHeld(wait, [&] {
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

TEST_CASE("what waiting cannot cure fails at once: read-only, no rights, a refusing folder, a full disk") {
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
      // Access denied on a create or a write: no rights, or a hidden or system file
      // that a create with normal attributes may not replace. Each fails at once with
      // the box its file already has.
      {"INI file the user may not write", Action::kExecute,
       [](HeldFixture& f) { f.os.Find(kIni)->noWriteRights = true; }, kIniBoxStart, kOldIni},
      {"a hidden backup beside the INI file", Action::kExecute,
       [](HeldFixture& f) { f.os.AddFile(kIni + ".bck", "hidden").hiddenOrSystem = true; },
       tk::Application::ErrorBoxText("Unable to create file \"" + kIni + ".bck\""), kOldIni},
      {"a hidden INI file: replaced, not created", Action::kExecute,
       [](HeldFixture& f) { f.os.Find(kIni)->hiddenOrSystem = true; }, "", kNewIni},
      {"config.txt the user may not replace", Action::kSaveSetting,
       [](HeldFixture& f) { f.os.Find(kCfg)->noWriteRights = true; },
       tk::Application::ErrorBoxText("Unable to replace file \"" + kCfg + "\""), kOldIni},
      {"a hidden config-new.txt left behind", Action::kSaveSetting,
       [](HeldFixture& f) { f.os.AddFile(kDir + "\\config-new.txt", "left").hiddenOrSystem = true; },
       tk::Application::ErrorBoxText("Unable to create file \"" + kDir + "\\config-new.txt\""), kOldIni},
      {"index.html the user may not write", Action::kHelp,
       [](HeldFixture& f) { f.os.AddFile(kDir + "\\index.html", "old page").noWriteRights = true; },
       tk::Application::ErrorBoxText("Unable to create file \"" + kDir + "\\index.html\""), kOldIni},
      // The box follows the last refusal: held a moment, then a full disk.
      {"config.txt held a moment, then the disk is full", Action::kSaveSetting,
       [](HeldFixture& f) {
         f.os.Find(kCfg)->heldWithoutDelete = true;
         f.os.Find(kCfg)->releasedAfterMs = 100;
         f.os.newFilesFailAt = 3;
       },
       tk::Application::ErrorBoxText("Unable to write to file \"" + kDir + "\\config-new.txt\""), kOldIni},
      {"configuration folder gone and not to be made", Action::kHelp,
       [](HeldFixture& f) { Access::ConfigDir(f.w) = "C:\\Gone\\Ostrel USB Loader"; },
       tk::Application::ErrorBoxText("Unable to create folder \"C:\\Gone\\Ostrel USB Loader\""), kOldIni},
  };
  for (const Row& r : rows) {
    HeldFixture f;
    r.arrange(f);
    // Only a hold is waited for, until it is let go (after 10 + 20 + 40 + 80 ms).
    const bool heldFirst = f.os.Find(kCfg)->releasedAfterMs.has_value();
    Act(f, r.action);
    CHECK_EQ_AT(r.name, f.os.waitedMs, std::int64_t{heldFirst ? 150 : 0});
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
    os::HeldFileWait wait(platform);
    CHECK_EQ_AT(note, ports::SaveConverterMemory(wait, kDir, {{identity, ""}}), letGo);
    CHECK_EQ_AT(note, platform.Contents(memory) == "old memory", !letGo);
    CHECK_EQ_AT(note, platform.waitedMs, letGo ? std::int64_t{150} : kWholeWait);
    CHECK_EQ_AT(note, platform.FilesIn(kDir).size(), size_t{1});  // no new file left
  }
}
