// The configuration folder: where it is (with the LOCALAPPDATA fallback), the start-up
// migration from the old name with its retry box, and refusing to save when no folder
// can be found.
#include <optional>
#include <string>

#include "support/fake_profile.h"
#include "support/testkit.h"
#include "support/window_fixture.h"

namespace {

const std::string kLocal = fake_profile::kLocalAppData;
const std::string kDir = fake_profile::kConfigFolder;
const std::string kOld = kLocal + "\\OstrelLoader";

const std::string kMigrationText =
    "Old configuration detected but cannot be converted!!!\r\n"
    "\r\n"
    "The old configuration is probably used by another application\r\n"
    "Please close that application and press \"OK\" to try again. Press \"Cancel\" to abort      \r\n"
    "\r\n"
    "If nothing seems to work, please press \"Cancel\" and reboot your computer";

// Counts the port scans, standing in for the scan handler.
struct CountingFixture : WindowFixture {
  int scans = 0;
  CountingFixture() {
    w.actEnumerate.OnExecute = [this](tk::Control*) { ++scans; };
  }
};

}  // namespace

TEST_CASE("the folder is the local application data, else LOCALAPPDATA, else unknown") {
  struct Row {
    const char* name;
    std::optional<std::string> local;
    std::optional<std::string> env;
    std::string base;  // empty: unknown
  };
  const Row rows[] = {
      {"shell answers", kLocal, std::string("D:\\Elsewhere"), kLocal},
      {"shell fails, environment set", std::nullopt, std::string("D:\\Profiles\\tech\\Local"),
       "D:\\Profiles\\tech\\Local"},
      {"shell answers empty", std::string(), std::string("D:\\Profiles\\tech\\Local"),
       "D:\\Profiles\\tech\\Local"},
      {"both missing", std::nullopt, std::nullopt, ""},
      {"environment empty", std::nullopt, std::string(), ""},
  };
  for (const Row& r : rows) {
    WindowFixture f;
    f.os.localAppData = r.local;
    if (r.env) f.os.env["LOCALAPPDATA"] = *r.env;
    const std::string current = Access::GetConfigFolder(f.w, true);
    const std::string old = Access::GetConfigFolder(f.w, false);
    CHECK_EQ_AT(r.name, current, r.base.empty() ? std::string() : r.base + "\\Ostrel USB Loader");
    CHECK_EQ_AT(r.name, old, r.base.empty() ? std::string() : r.base + "\\OstrelLoader");
    // Only asking: nothing on disk is tested into existence.
    CHECK_EQ_AT(r.name, f.os.FolderExists(current), false);
  }
}

TEST_CASE("only the old folder: it takes the new name silently and its settings load") {
  for (bool fromEnvironment : {false, true}) {
    const char* note = fromEnvironment ? "LOCALAPPDATA" : "shell";
    const std::string base = fromEnvironment ? "E:\\Profiles\\tech\\Local" : kLocal;
    CountingFixture f;
    if (fromEnvironment) {
      f.os.localAppData.reset();
      f.os.env["LOCALAPPDATA"] = base;
    }
    f.os.AddFile(base + "\\OstrelLoader\\config.txt", "EXE_FILE=D:\\o.exe\r\nTIMEOUT=4\r\n");
    f.os.AddFile(base + "\\OstrelLoader\\h.jpg", "picture");
    f.Start();
    CHECK_EQ_AT(note, f.os.boxes.size(), size_t{0});
    CHECK_EQ_AT(note, f.os.FolderExists(base + "\\OstrelLoader"), false);
    CHECK_EQ_AT(note, f.os.Contents(base + "\\Ostrel USB Loader\\h.jpg"), std::string("picture"));
    // Loaded in the same start-up from the new place.
    CHECK_EQ_AT(note, f.w.edtExecutable.Text(), std::string("D:\\o.exe"));
    CHECK_EQ_AT(note, f.w.lblAutoExecuteTimeOut.Caption(), std::string("4"));
    CHECK_EQ_AT(note, f.w.tmr1sec.Enabled(), true);
    CHECK_EQ_AT(note, f.app.Terminated(), false);
    CHECK_EQ_AT(note, f.scans >= 1, true);
    // Saved where it was loaded from.
    f.w.cmbConfig.UserSelect(0);
    CHECK_EQ_AT(note,
                f.os.Contents(base + "\\Ostrel USB Loader\\config.txt").find("CONFIGURATION=0\r\n") !=
                    std::string::npos,
                true);
  }
}

TEST_CASE("both folders: the box returns after each OK, Cancel ends the start-up at once") {
  CountingFixture f;
  f.os.AddFile(kOld + "\\config.txt", "TIMEOUT=3\r\n");
  f.os.AddFile(kDir + "\\config.txt", "TIMEOUT=4\r\n");
  f.os.answers.push_back({os::mb::kIdOk, nullptr});
  f.os.answers.push_back({os::mb::kIdOk, nullptr});
  f.os.answers.push_back({os::mb::kIdCancel, nullptr});
  f.Start();

  REQUIRE(f.os.boxes.size() == 3);
  for (const auto& box : f.os.boxes) {
    CHECK_EQ(box.text, kMigrationText);
    CHECK_EQ(box.caption, std::string("Ostrel USB Loader"));
    CHECK_EQ(box.flags, os::mb::kOkCancel | os::mb::kIconWarning);
  }
  CHECK(f.app.Terminated());
  CHECK(!f.w.Visible());
  // None of the later start-up steps ran.
  CHECK_EQ(f.scans, 0);
  CHECK_EQ(f.w.ClientHeight(), 535);
  CHECK_EQ(Access::ProgramVersion(f.w), std::string());
  CHECK_EQ(f.w.lblAutoExecuteTimeOut.Caption(), std::string("5"));  // loading would have shown 4
  CHECK(!f.w.tmr1sec.Enabled());
  // Both folders stay as they were.
  CHECK_EQ(f.os.Contents(kOld + "\\config.txt"), std::string("TIMEOUT=3\r\n"));
  CHECK_EQ(f.os.Contents(kDir + "\\config.txt"), std::string("TIMEOUT=4\r\n"));
  CHECK_EQ(f.os.FilesIn(kOld).size(), size_t{1});
  CHECK_EQ(f.os.FilesIn(kDir).size(), size_t{1});
}

TEST_CASE("a retry after the other program let go of the old folder completes the move") {
  CountingFixture f;
  f.os.AddFile(kOld + "\\config.txt", "EXE_FILE=D:\\moved.exe\r\n").locked = true;
  // The user closes the other program while the box is open, then presses OK.
  f.os.answers.push_back({os::mb::kIdOk, [&] { f.os.Find(kOld + "\\config.txt")->locked = false; }});
  f.Start();
  CHECK_EQ(f.os.boxes.size(), size_t{1});
  CHECK(!f.os.FolderExists(kOld));
  CHECK(!f.app.Terminated());
  CHECK_EQ(f.w.edtExecutable.Text(), std::string("D:\\moved.exe"));
  CHECK_EQ(f.w.ClientHeight(), 280);
}

TEST_CASE("a file named like the old folder, or no old folder at all, is no reason to ask") {
  for (bool oldFile : {false, true}) {
    const char* note = oldFile ? "file named OstrelLoader" : "nothing old";
    CountingFixture f;
    f.os.AddFolder(kLocal);  // as on every profile, so that the first save can make the folder
    if (oldFile) f.os.AddFile(kOld, "not a folder");
    f.Start();
    CHECK_EQ_AT(note, f.os.boxes.size(), size_t{0});
    CHECK_EQ_AT(note, f.os.HasFile(kOld), oldFile);
    // The folder is made by the first save, not by the start-up.
    CHECK_EQ_AT(note, f.os.FolderExists(kDir), false);
    CHECK_EQ_AT(note, f.app.Terminated(), false);
    CHECK_EQ_AT(note, f.w.ClientHeight(), 280);
    f.w.cmbConfig.UserSelect(0);
    CHECK_EQ_AT(note, f.os.HasFile(kDir + "\\config.txt"), true);
  }
}

TEST_CASE("with no folder known, nothing is read from or written to the drive root") {
  WindowFixture f;
  f.os.localAppData.reset();
  const std::string rootCfg = "\\config.txt";
  f.os.AddFile(rootCfg, "TIMEOUT=4\r\nEXE_FILE=D:\\stranger.exe\r\n");
  f.Start();
  CHECK_EQ(f.os.boxes.size(), size_t{0});
  CHECK(!f.w.tmr1sec.Enabled());  // the root's file was not taken for ours

  f.w.cmbConfig.UserSelect(0);
  REQUIRE(f.os.boxes.size() == 1);
  CHECK_EQ(f.os.boxes[0].text.find("The configuration folder is unknown"), size_t{0});
  CHECK_EQ(f.os.Contents(rootCfg), std::string("TIMEOUT=4\r\nEXE_FILE=D:\\stranger.exe\r\n"));
  CHECK(!f.os.HasFile("\\config-new.txt"));
}
