// The two browse buttons: how the open-file dialog is set up, and what confirm,
// cancel and a failed save leave in the edit, the settings file and the focus.
#include <string>

#include "platform/msgbox.h"
#include "support/fake_profile.h"
#include "support/fake_version.h"
#include "support/testkit.h"
#include "support/window_fixture.h"

namespace {

const std::string kLocal = fake_profile::kLocalAppData;
const std::string kDir = fake_profile::kConfigFolder;
// The settings file the browse buttons save to; the confirm and failure tests look for it by this
// full path.
const std::string kSettings = kDir + "\\config.txt";

// One row per browse button; the two member pointers let a single test body reach either button
// and its edit on whichever window the fixture started.
struct Browse {
  const char* name;
  tk::BitBtn TfrmOstrelLoader::*button;
  tk::Edit TfrmOstrelLoader::*edit;
  std::string title;
  std::string filter;
  std::string key;  // the settings line that carries the edit's path
  // The path the scripted dialog returns on confirm; both contain spaces, and the INI one an '='
  // after its key, so a saved line must carry the path unaltered.
  std::string chosen;
};

const Browse kBrowses[] = {
    {"executable", &TfrmOstrelLoader::btnExecutable, &TfrmOstrelLoader::edtExecutable,
     "Browse to Ostrel executable", "Executable files|*.exe",
     "EXE_FILE=", "D:\\Radio Tools\\Ostrel 2\\ostrel.exe"},
    {"INI file", &TfrmOstrelLoader::btnIniFile, &TfrmOstrelLoader::edtINI,
     "Browse to Ostrel config (INI) file", "Configuration files|*.ini",
     "INI_FILE=", "D:\\Radio Tools\\Ostrel 2\\site=north.ini"},
};

// A started window with the focus on the port list, so that a focus move shows.
struct BrowseFixture : WindowFixture {
  // Only the local application data folder exists before start-up and the configuration folder is
  // left missing, so any save must create it and a test can see whether one happened.
  BrowseFixture() {
    os.AddFolder(kLocal);
    Start();
    w.cbbPorts.SetFocus();
  }
  // Dereferences the row's member pointer on this fixture's own window, so one row works for every
  // fresh fixture.
  tk::Edit& EditOf(const Browse& b) { return w.*(b.edit); }
  void Click(const Browse& b) { (w.*(b.button)).UserClick(); }
};

}  // namespace

TEST_CASE(
    "the dialog: the button's hint as title, one filter, only file-must-exist, the edit's path to start") {
  for (const Browse& b : kBrowses) {
    BrowseFixture f;
    const std::string start = "E:\\Elsewhere\\picked earlier for the " + std::string(b.name);
    f.EditOf(b).SetText(start);
    f.Click(b);
    // Exactly one dialog per click; LastOpenDialog holds the one shown.
    CHECK_EQ_AT(b.name, f.app.OpenDialogCount, 1);
    const tk::OpenDialog& shown = f.app.LastOpenDialog;
    CHECK_EQ_AT(b.name, shown.Title, b.title);
    // The title must match both the row and the button's own hint, so changing one without the
    // other fails here.
    CHECK_EQ_AT(b.name, shown.Title, (f.w.*(b.button)).Hint());
    CHECK_EQ_AT(b.name, shown.Filter, b.filter);
    // Options must equal the single flag, so any extra option set on the dialog fails the check.
    CHECK_EQ_AT(b.name, shown.Options, static_cast<unsigned>(tk::OpenDialog::kFileMustExist));
    // The dialog starts from whatever the edit holds, here a path that no default could produce.
    CHECK_EQ_AT(b.name, shown.FileName, start);
  }
}

TEST_CASE("cancel leaves the edit and the settings alone and focuses the edit") {
  for (const Browse& b : kBrowses) {
    BrowseFixture f;
    const std::string before = f.EditOf(b).Text();
    // The script types a new name and then cancels, so a handler that read FileName whatever the
    // result would show it in the edit.
    f.app.OpenDialogScript = [](tk::OpenDialog& d) {
      d.FileName = "X:\\typed but cancelled.exe";
      return false;
    };
    f.Click(b);
    CHECK_EQ_AT(b.name, f.EditOf(b).Text(), before);
    // No file and not even the folder: cancel must not reach the save.
    CHECK_EQ_AT(b.name, f.os.FilesIn(kDir).size(), size_t{0});
    CHECK_EQ_AT(b.name, f.os.FolderExists(kDir), false);
    CHECK_EQ_AT(b.name, f.EditOf(b).Focused(), true);
    CHECK_EQ_AT(b.name, f.os.boxes.size(), size_t{0});
  }
}

TEST_CASE("confirm puts the chosen path in the edit, saves the settings at once and focuses the edit") {
  for (const Browse& b : kBrowses) {
    BrowseFixture f;
    f.app.OpenDialogScript = [&b](tk::OpenDialog& d) {
      d.FileName = b.chosen;
      return true;
    };
    f.Click(b);
    CHECK_EQ_AT(b.name, f.EditOf(b).Text(), b.chosen);
    const std::string settings = f.os.Contents(kSettings);
    // Matching with a CR LF on both sides proves the key starts a line of its own after at least
    // one earlier line, and that the path runs to the end of that line.
    CHECK_EQ_AT(b.name, settings.find("\r\n" + b.key + b.chosen + "\r\n") != std::string::npos, true);
    const std::string versionLine = std::string("VERSION=") + kFakeFileVersion + "\r\n";
    // The file must begin with the VERSION line carrying the program's file version.
    CHECK_EQ_AT(b.name, settings.compare(0, versionLine.size(), versionLine), 0);
    CHECK_EQ_AT(b.name, f.EditOf(b).Focused(), true);
    CHECK_EQ_AT(b.name, f.os.boxes.size(), size_t{0});
  }
}

TEST_CASE(
    "a save that fails after confirm is reported, keeps the new path and leaves the focus where it was") {
  for (const Browse& b : kBrowses) {
    BrowseFixture f;
    // The platform refuses to create this folder; the box below must then name kDir as the folder
    // that could not be made.
    f.os.failCreateFolder.insert("c:\\users\\tech\\appdata\\local\\ostrel usb loader");
    f.app.OpenDialogScript = [&b](tk::OpenDialog& d) {
      d.FileName = b.chosen;
      return true;
    };
    f.Click(b);
    // The new path stays in the edit even though it could not be saved.
    CHECK_EQ_AT(b.name, f.EditOf(b).Text(), b.chosen);
    REQUIRE(f.os.boxes.size() == 1);
    CHECK_EQ_AT(b.name, f.os.boxes[0].text,
                tk::Application::ErrorBoxText("Unable to create folder \"" + kDir + "\""));
    CHECK_EQ_AT(b.name, f.os.boxes[0].flags, os::mb::kOkCancel | os::mb::kIconError);
    CHECK_EQ_AT(b.name, f.os.HasFile(kSettings), false);
    // After the error box the focus stays on the port list, unlike a confirm that saves.
    CHECK_EQ_AT(b.name, f.w.cbbPorts.Focused(), true);
  }
}
