// The settings file on the window: what loading puts into the controls, what a save
// writes, that nothing is saved while loading, and that a failed save never leaves a
// partial config.txt.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_profile.h"
#include "support/fake_version.h"
#include "support/ports_fixture.h"
#include "support/saved_settings.h"
#include "support/testkit.h"
#include "support/window_fixture.h"

namespace {

const std::string kLocal = fake_profile::kLocalAppData;
const std::string kDir = fake_profile::kConfigFolder;
// config.txt is the file that loading reads and that a save replaces. kNew is the temporary file a
// save writes first. The failure tests expect kNew never to be left behind, whatever goes wrong.
const std::string kCfg = kDir + "\\config.txt";
const std::string kNew = kDir + "\\config-new.txt";

// The example of a saved file: the fake's version, the window's own values, the countdown
// enabled, checked and at 5.
const std::string kExampleFile = saved::Settings().Bytes();

// Wraps a bare message the way the application's error box shows it, so a comparison covers the
// whole box text, not just the message.
std::string ErrorBox(const std::string& message) { return tk::Application::ErrorBoxText(message); }

// The boxes shown whose text contains `part`.
std::vector<std::string> BoxesWith(os::FakePlatform& os, const std::string& part) {
  // Keeps the matching texts in the order the boxes were shown. The result is empty when no box
  // contains `part`, so callers can check the count before indexing.
  std::vector<std::string> out;
  for (auto& b : os.boxes) {
    if (b.text.find(part) != std::string::npos) out.push_back(b.text);
  }
  return out;
}

// A window whose local application-data folder exists, as on every Windows profile.
struct Fixture : WindowFixture {
  // Only the parent folder is made. The configuration folder itself is left missing, so each test
  // can see whether a save creates it.
  Fixture() { os.AddFolder(kLocal); }
};

// A window created with no settings file, so that loading changed nothing yet.
struct LoadFixture : Fixture {
  // Only Create runs here, not Start, and no config.txt exists yet. Whatever a later Load changes
  // therefore comes from that one file.
  LoadFixture() { Create(); }
  void Load(const std::string& fileText) {
    // The file appears only after the window was built. LoadSettings is then called directly, so
    // one load runs on its own, without the rest of the start-up.
    os.AddFile(kCfg, fileText);
    Access::LoadSettings(w);
  }
};

}  // namespace

TEST_CASE("TIMEOUT below 2 resets the display; 2 or more starts the countdown") {
  struct Row {
    const char* value = nullptr;
    bool starts = false;
    const char* caption = nullptr;
    tk::Colour colour;
    int position = 0;
  };
  // Values below 2 put the display back to 5, black, with the up-down at 5. From 2 on, the caption
  // keeps the text as written while the position takes its number: "07" shows "07" at position 7,
  // and "+6" shows "+6" at position 6.
  const Row rows[] = {
      {"1", false, "5", tk::colours::kBlack, 5},
      {"0", false, "5", tk::colours::kBlack, 5},
      {"-3", false, "5", tk::colours::kBlack, 5},
      // Started but not armed (this window has no port and no files): in grey.
      {"2", true, "2", tk::colours::kGrayText, 2},
      {"3", true, "3", tk::colours::kGrayText, 3},
      {"4", true, "4", tk::colours::kGrayText, 4},
      {"07", true, "07", tk::colours::kGrayText, 7},
      {"15", true, "15", tk::colours::kGrayText, 15},
      {"+6", true, "+6", tk::colours::kGrayText, 6},
  };
  for (const Row& r : rows) {
    for (bool checkedBefore : {false, true}) {
      // The note names both the value and the box's prior state, so a failure points at one of the
      // eighteen runs.
      const std::string note = std::string("TIMEOUT=") + r.value + (checkedBefore ? ", checked before" : "");
      LoadFixture f;
      // Values no load would produce, so that every step shows whether it ran.
      f.w.lblAutoExecuteTimeOut.SetCaption("9");
      f.w.lblAutoExecuteTimeOut.SetFontColour(tk::colours::kBlue);
      f.w.UpDown1.SetPosition(8);
      f.w.chkAutoExucute.SetChecked(checkedBefore);

      f.Load(std::string("TIMEOUT=") + r.value + "\r\n");

      tk::Panel& display = f.w.lblAutoExecuteTimeOut;
      CHECK_EQ_AT(note, display.Caption(), std::string(r.caption));
      CHECK_EQ_AT(note, display.GetFont().colour == r.colour, true);
      CHECK_EQ_AT(note, f.w.UpDown1.Position(), r.position);
      CHECK_EQ_AT(note, f.w.tmr1sec.Enabled(), r.starts);
      CHECK_EQ_AT(note, f.w.UpDown1.Visible(), !r.starts);
      // A started countdown checks the box. A reset leaves the box as it was before loading.
      CHECK_EQ_AT(note, f.w.chkAutoExucute.Checked(), r.starts || checkedBefore);
      // Counting switches the display to the button face with no bevel. The reset state is white
      // with a lowered bevel.
      CHECK_EQ_AT(note, display.GetColour() == (r.starts ? tk::colours::kBtnFace : tk::colours::kWhite),
                  true);
      CHECK_EQ_AT(note, display.BevelOuter() == (r.starts ? tk::Bevel::None : tk::Bevel::Lowered), true);
    }
  }
}

TEST_CASE("a TIMEOUT that is not a whole number reaches the error box after the edits were set") {
  // Each of these fails the whole-number conversion. That covers text, a trailing comment, an
  // empty value, a fraction, and a number too large for an int.
  for (const char* value : {"x", "7 # note", "", "2.5", "99999999999"}) {
    Fixture f;
    // EXE_FILE, INI_FILE and COM_TEXT come before TIMEOUT. The test can therefore show that they
    // were applied before the conversion failed, and that CONFIGURATION, placed before TIMEOUT,
    // still was not applied.
    f.os.AddFile(kCfg, std::string("EXE_FILE=D:\\Ostrel\\o.exe\r\n"
                                   "INI_FILE=D:\\Ostrel\\o.ini\r\n"
                                   "COM_TEXT=port=COM\r\n"
                                   "CONFIGURATION=0\r\n"
                                   "TIMEOUT=") +
                           value + "\r\n");
    f.Start();
    // The error text quotes the raw value, for example "\"2.5\" is an invalid integer".
    const std::string message = std::string("\"") + value + "\" is an invalid integer";
    // Filtering on the phrase ignores any other box the start-up may show, and exactly one
    // conversion error must appear.
    const std::vector<std::string> shown = BoxesWith(f.os, "invalid integer");
    REQUIRE(shown.size() == 1);
    CHECK_EQ_AT(value, shown[0], ErrorBox(message));
    CHECK_EQ_AT(value, f.w.edtExecutable.Text(), std::string("D:\\Ostrel\\o.exe"));
    CHECK_EQ_AT(value, f.w.edtINI.Text(), std::string("D:\\Ostrel\\o.ini"));
    CHECK_EQ_AT(value, f.w.edtCOM.Text(), std::string("port=COM"));
    // The countdown and the selection come after the conversion and are not reached.
    CHECK_EQ_AT(value, f.w.lblAutoExecuteTimeOut.Caption(), std::string("5"));
    CHECK_EQ_AT(value, f.w.chkAutoExucute.Checked(), false);
    CHECK_EQ_AT(value, f.w.tmr1sec.Enabled(), false);
    CHECK_EQ_AT(value, f.w.cmbConfig.ItemIndex(), 1);
    CHECK_EQ_AT(value, f.w.Visible(), true);  // the window still opens
    CHECK_EQ_AT(value, f.app.Terminated(), false);
    // Loading is over for all its error: the user's next choice saves.
    f.w.cmbConfig.UserSelect(0);
    // A save writes the whole file. Finding the selected index in it is enough to prove that the
    // save happened.
    CHECK_EQ_AT(value, f.os.Contents(kCfg).find("CONFIGURATION=0\r\n") != std::string::npos, true);
  }
}

TEST_CASE("CONFIGURATION selects its index; not a number selects 0; out of range is ignored") {
  struct Row {
    const char* file;
    int index;
  };
  // The rows show which values are taken. Only -1, 0 and 1 are taken as given, and "01" reads as
  // 1. Text, an empty value and an overflowing number all select 0. Values 5, 2 and -2 leave the
  // starting index 1 untouched.
  const Row rows[] = {
      {"CONFIGURATION=0\r\n", 0},
      {"CONFIGURATION=1\r\n", 1},
      {"CONFIGURATION=-1\r\n", -1},
      {"VERSION=1\r\n", -1},  // no line: "-1"
      {"CONFIGURATION=5\r\n", 1},
      {"CONFIGURATION=2\r\n", 1},
      {"CONFIGURATION=-2\r\n", 1},
      {"CONFIGURATION=x\r\n", 0},
      {"CONFIGURATION=\r\n", 0},
      {"CONFIGURATION=01\r\n", 1},
      {"CONFIGURATION=99999999999\r\n", 0},
  };
  for (const Row& r : rows) {
    LoadFixture f;
    // The window starts at index 1, so an ignored value shows up as 1 rather than as some other
    // default.
    REQUIRE(f.w.cmbConfig.ItemIndex() == 1);
    f.Load(r.file);
    CHECK_EQ_AT(r.file, f.w.cmbConfig.ItemIndex(), r.index);
    // Unlike a bad TIMEOUT, a bad CONFIGURATION never raises a box.
    CHECK_EQ_AT(r.file, f.os.boxes.size(), size_t{0});
  }
}

TEST_CASE("loading: later lines win, prefix keys, comments, empty values, missing keys") {
  LoadFixture f;
  f.w.edtCOM.SetText("keep=COM");
  // Trace of this file: the commented line and the lower-case key are skipped. "TIMEOUT=3" is then
  // overridden by "TIMEOUT_S = 6", because keys match by prefix and the last match wins.
  f.Load(
      "VERSION=0.8.1.0\r\n"
      "  # TIMEOUT=9\r\n"
      "timeout=8\r\n"
      "TIMEOUT=3\r\n"
      "TIMEOUT_S = 6\r\n"
      "EXE_FILE=C:\\first.exe\r\n"
      "EXE_FILE=\r\n"
      "garbage without equals\r\n"
      "SPEED=9600\r\n"
      "COM_TEXT=\r\n"
      "INI_FILE=D:\\o=1.ini\r\n");
  CHECK_EQ(f.w.lblAutoExecuteTimeOut.Caption(), std::string("6"));
  CHECK_EQ(f.w.edtExecutable.Text(), std::string());  // the later, empty value counts
  // The value is everything after the first '=', so an '=' inside a path survives.
  CHECK_EQ(f.w.edtINI.Text(), std::string("D:\\o=1.ini"));
  CHECK_EQ(f.w.edtCOM.Text(), std::string("keep=COM"));  // an empty COM_TEXT keeps the edit

  // A file without EXE_FILE and INI_FILE empties both edits; COM_TEXT is applied when given.
  LoadFixture g;
  g.Load("COM_TEXT=ser_port=COM9\r\n");
  CHECK_EQ(g.w.edtExecutable.Text(), std::string());
  CHECK_EQ(g.w.edtINI.Text(), std::string());
  CHECK_EQ(g.w.edtCOM.Text(), std::string("ser_port=COM9"));
  CHECK(!g.w.tmr1sec.Enabled());
  // With no CONFIGURATION line the index becomes -1, as in the "no line" row above.
  CHECK_EQ(g.w.cmbConfig.ItemIndex(), -1);
}

TEST_CASE("each line ending is a line, and pending events run once per line and once at the end") {
  LoadFixture f;
  const int before = f.app.ProcessMessagesCalls();
  // This gives five lines: one ended by "\r", one by "\n", one by "\r\n", an empty "\r\n" line,
  // and a last line with no ending. A "\r\n" counts as a single ending. Hence five calls for the
  // lines plus one at the end.
  f.Load("VERSION=1\rEXE_FILE=a\nINI_FILE=b\r\n\r\nCOM_TEXT=c");
  CHECK_EQ(f.w.edtExecutable.Text(), std::string("a"));
  CHECK_EQ(f.w.edtINI.Text(), std::string("b"));
  CHECK_EQ(f.w.edtCOM.Text(), std::string("c"));
  CHECK_EQ(f.app.ProcessMessagesCalls() - before, 5 + 1);
}

TEST_CASE("no settings file, or one that cannot be read: nothing applied, no message") {
  for (bool present : {false, true}) {
    LoadFixture f;
    // A locked file exists but cannot be read. The test expects exactly the same result as a
    // missing file.
    if (present) f.os.AddFile(kCfg, "EXE_FILE=D:\\x.exe\r\nTIMEOUT=4\r\nCONFIGURATION=0\r\n").locked = true;
    Access::LoadSettings(f.w);
    const char* note = present ? "locked" : "missing";
    // This is the path set at creation, untouched because nothing was read.
    CHECK_EQ_AT(note, f.w.edtExecutable.Text(), std::string("C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe"));
    CHECK_EQ_AT(note, f.w.cmbConfig.ItemIndex(), 1);
    CHECK_EQ_AT(note, f.w.tmr1sec.Enabled(), false);
    CHECK_EQ_AT(note, f.os.boxes.size(), size_t{0});
    // Loading is over: the check box's handler acts again.
    f.w.chkAutoExucute.UserClick();
    CHECK_EQ_AT(note, f.w.tmr1sec.Enabled(), true);
  }
}

TEST_CASE("a settings file in the ANSI code page loads as UTF-8; the choice is made per file") {
  struct Row {
    const char* name;
    std::string file;
    const char* exe;
    const char* ini;
  };
  const Row rows[] = {
      {"1252", "EXE_FILE=C:\\Users\\Jos\xe9\\o.exe\r\nINI_FILE=C:\\\x80\r\n", "C:\\Users\\Jos\xc3\xa9\\o.exe",
       "C:\\\xe2\x82\xac"},
      {"UTF-8 kept", "EXE_FILE=C:\\Users\\Jos\xc3\xa9\\o.exe\r\nINI_FILE=C:\\\xe2\x82\xac\r\n",
       "C:\\Users\\Jos\xc3\xa9\\o.exe", "C:\\\xe2\x82\xac"},
      // One byte that is not UTF-8 makes the whole file ANSI, so the other line's
      // two bytes read as two 1252 characters.
      {"mixed", "EXE_FILE=C:\\M\xfcller\r\nINI_FILE=C:\\Jos\xc3\xa9\r\n", "C:\\M\xc3\xbcller",
       "C:\\Jos\xc3\x83\xc2\xa9"},
  };
  for (const Row& r : rows) {
    LoadFixture f;
    // Whether the file is read as UTF-8 or converted from the ANSI code page is decided once, for
    // the whole file.
    f.Load(r.file);
    CHECK_EQ_AT(r.name, f.w.edtExecutable.Text(), std::string(r.exe));
    CHECK_EQ_AT(r.name, f.w.edtINI.Text(), std::string(r.ini));
  }
}

TEST_CASE("handlers run by pending events during loading save nothing") {
  Fixture f;
  const std::string original = "EXE_FILE=D:\\o.exe\r\nCONFIGURATION=1\r\nTIMEOUT=0\r\n";
  f.os.AddFile(kCfg, original);
  bool selected = false, clicked = false, saved = false;
  // Posted events wait in the queue until something processes messages. Loading does that after
  // each line, so these run in the middle of loading.
  f.app.Post([&] {
    f.w.cmbConfig.UserSelect(0);
    selected = true;
  });
  f.app.Post([&] {
    f.w.chkAutoExucute.UserClick();
    clicked = true;
  });
  // A tick or any other handler that saves directly is held off the same way.
  f.app.Post([&] {
    Access::SaveSettings(f.w);
    saved = true;
  });
  // Create runs the load. The three posted events fire inside it, while saving is still held off.
  f.Create();

  // They ran inside loading, not later.
  CHECK(selected && clicked && saved);
  CHECK_EQ(f.app.PendingCount(), size_t{0});
  // The file must be byte for byte the original, with no temporary file and no other file in the
  // folder. All three save attempts therefore stopped before touching the disk.
  CHECK_EQ(f.os.Contents(kCfg), original);
  CHECK(!f.os.HasFile(kNew));
  CHECK_EQ(f.os.FilesIn(kDir).size(), size_t{1});
  // The check-box handler did nothing: the click only toggled the box itself.
  CHECK(f.w.chkAutoExucute.Checked());
  CHECK(!f.w.tmr1sec.Enabled());
  CHECK(f.w.UpDown1.Visible());
  CHECK_EQ(f.w.lblAutoExecuteTimeOut.Caption(), std::string("5"));
  CHECK(f.w.lblAutoExecuteTimeOut.GetColour() == tk::colours::kWhite);
  CHECK(f.w.lblAutoExecuteTimeOut.BevelOuter() == tk::Bevel::Lowered);
  CHECK_EQ(f.w.cmbConfig.ItemIndex(), 1);  // the file's value, applied after the events

  // Once loading is over the same selection saves at once.
  f.w.cmbConfig.UserSelect(0);
  CHECK(f.os.Contents(kCfg).find("CONFIGURATION=0\r\n") != std::string::npos);
}

TEST_CASE("nothing is saved while loading, not even the folder") {
  Fixture f;
  f.Create();
  REQUIRE(!f.os.FolderExists(kDir));
  // The loading state is forced on directly. A save must then return before its first step, which
  // would create the folder.
  Access::Loading(f.w) = true;
  Access::SaveSettings(f.w);
  CHECK(!f.os.FolderExists(kDir));
  CHECK(!f.os.HasFile(kCfg));
}

TEST_CASE("the saved file's exact bytes follow the check box and the selection") {
  struct Row {
    const char* name;
    bool enabled;
    bool checked;
    int position;
    int configuration;
    std::string bytes;
  };
  // The example file with this configuration and this TIMEOUT line.
  auto file = [](const char* configuration, std::optional<std::string> timeout) {
    saved::Settings s;
    s.configuration = configuration;
    s.timeout = std::move(timeout);
    return s.Bytes();
  };
  // These rows fix the TIMEOUT rule. A checked box writes the up-down position, and an unchecked
  // box writes 0, whether or not the box is enabled. Position 15 is written as 15, and index -1 as
  // "-1".
  const Row rows[] = {
      {"enabled, checked", true, true, 5, 1, kExampleFile},
      {"enabled, unchecked", true, false, 7, 1, file("1", "0")},
      {"disabled, checked", false, true, 7, 0, file("0", "7")},
      {"disabled, unchecked", false, false, 7, 1, file("1", "0")},
      {"no selection, beyond the range", true, true, 15, -1, file("-1", "15")},
  };
  for (const Row& r : rows) {
    Fixture f;
    f.Start();
    // The Fixture makes only the parent folder, so this save also proves that the folder is
    // created on demand.
    REQUIRE(!f.os.FolderExists(kDir));  // the first save creates it
    f.w.chkAutoExucute.SetEnabled(r.enabled);
    f.w.chkAutoExucute.SetChecked(r.checked);
    f.w.UpDown1.SetPosition(r.position);
    f.w.cmbConfig.SetItemIndex(r.configuration);
    // The controls are set through setters, then one explicit save writes the file that is
    // compared.
    Access::SaveSettings(f.w);
    CHECK_EQ_AT(r.name, f.os.Contents(kCfg), r.bytes);
    CHECK_EQ_AT(r.name, f.os.HasFile(kNew), false);
  }
}

TEST_CASE(
    "a save while the scan keeps auto-execute disabled keeps the user's TIMEOUT, whatever disables it") {
  enum Cause { kSeveralPorts, kConverterWithoutPort, kLoneOtherDevice };
  struct Row {
    const char* what;
    Cause cause;
  };
  const Row rows[] = {
      {"several ports", kSeveralPorts},
      {"a converter plugged in without its port", kConverterWithoutPort},
      {"a lone Bluetooth port, a converter remembered", kLoneOtherDevice},
  };
  for (const Row& r : rows) {
    for (const char* timeout : {"4", "0"}) {
      const std::string note = std::string(r.what) + ", TIMEOUT=" + timeout;
      PortsFixture f;
      saved::Settings before;
      // Both a countdown value and 0 are tried, so a save from the disabled box can neither turn 4
      // into 0 nor 0 into something else.
      before.timeout = timeout;
      f.os.AddFile(kCfg, before.Bytes());
      if (r.cause == kSeveralPorts) {
        f.List({"COM3", "COM4"});
      } else if (r.cause == kConverterWithoutPort) {
        f.List({"COM3"});
        os::UsbDevice driverless;
        driverless.instanceId = "USB\\VID_1A86&PID_7523\\5&2B3C4D5E&0&2";
        driverless.deviceDesc = "USB2.0-Serial";
        driverless.problemCode = 28;
        f.os.usbDevices = {driverless};
      } else {
        f.List({"COM3"});
        os::PortDevice bluetooth;
        bluetooth.portName = "COM3";
        bluetooth.instanceId = "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002\\7&2A5B&0&0_0";
        bluetooth.friendlyName = "Standard Serial over Bluetooth link (COM3)";
        f.os.devices = {bluetooth};
        // The remembered converter names a port other than the one listed, and the only listed
        // port belongs to a Bluetooth device.
        f.os.AddFile(kDir + "\\converter.txt", "vid=1A86\r\npid=7523\r\nport=COM7\r\n");
      }
      f.Start();
      // Each cause must leave the box disabled after the start-up scans, or the row would test
      // nothing.
      REQUIRE(!f.w.chkAutoExucute.Enabled());
      // Loading checks the box only when TIMEOUT starts the countdown. Here that means for 4 but
      // not for 0.
      CHECK_EQ_AT(note, f.w.chkAutoExucute.Checked(), std::string(timeout) != "0");
      f.w.cmbConfig.UserSelect(0);  // another configuration: the user's choice saves
      saved::Settings after = before;
      after.configuration = "0";
      // Only the CONFIGURATION line may differ from the file that was loaded.
      CHECK_EQ_AT(note, f.os.Contents(kCfg), after.Bytes());
    }
  }
}

TEST_CASE("a saved file loads back into the same settings") {
  Fixture first;
  first.Start();
  first.w.edtExecutable.SetText("D:\\Tools\\Jos\xc3\xa9\\ostrel.exe");
  first.w.chkAutoExucute.SetEnabled(true);
  first.w.chkAutoExucute.SetChecked(true);
  first.w.UpDown1.SetPosition(7);
  // Selecting through the user path triggers the save whose bytes are carried over.
  first.w.cmbConfig.UserSelect(0);  // the user's choice saves
  const std::string saved = first.os.Contents(kCfg);
  REQUIRE(!saved.empty());

  // Loaded where one port and both files are there, so that the count runs.
  Fixture second;
  second.os.AddFile(kCfg, saved);
  second.os.AddFile("D:\\Tools\\Jos\xc3\xa9\\ostrel.exe", "MZ");
  second.os.AddFile("C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini", "ser_port=COM1\r\n");
  // One listed port and both files present let the countdown run, so the loaded length can be seen
  // to tick.
  ports_fixture::ListPorts(second.os, {"COM3"});
  second.Start();
  // The VERSION line written by the first window reads back as the fake's file version.
  CHECK_EQ(Access::CfgVersion(second.w), std::string(kFakeFileVersion));
  CHECK_EQ(second.w.edtExecutable.Text(), std::string("D:\\Tools\\Jos\xc3\xa9\\ostrel.exe"));
  CHECK_EQ(second.w.cmbConfig.ItemIndex(), 0);
  CHECK(second.w.chkAutoExucute.Checked());
  CHECK_EQ(second.w.lblAutoExecuteTimeOut.Caption(), std::string("7"));
  // One second later the countdown drops from the saved 7 to 6.
  second.app.Advance(1000);
  CHECK_EQ(second.w.lblAutoExecuteTimeOut.Caption(), std::string("6"));  // counting from the saved length
}

TEST_CASE("a save that fails reports the file and leaves config.txt as it was") {
  const std::string old = "VERSION=0.8.0.0\r\nCONFIGURATION=1\r\n";
  struct Row {
    const char* name;
    bool folderExists;  // with the old config.txt in it
    std::function<void(os::FakePlatform&)> fault;
    std::string message;
  };
  const Row rows[] = {
      {"folder cannot be created", false,
       [](os::FakePlatform& os) {
         os.failCreateFolder.insert("c:\\users\\tech\\appdata\\local\\ostrel usb loader");
       },
       "Unable to create folder \"" + kDir + "\""},
      {"temporary file cannot be created", true, [](os::FakePlatform& os) { os.AddFolder(kNew); },
       "Unable to create file \"" + kNew + "\""},
      {"config.txt cannot be replaced", true, [](os::FakePlatform& os) { os.Find(kCfg)->readOnly = true; },
       "Unable to replace file \"" + kCfg + "\""},
  };
  for (const Row& r : rows) {
    Fixture f;
    const bool hasFolder = r.folderExists;
    if (hasFolder) f.os.AddFile(kCfg, old);
    f.Start();
    r.fault(f.os);
    // Boxes from the start-up are dropped, so exactly one box must come from this save.
    f.os.boxes.clear();
    f.w.cmbConfig.UserSelect(0);
    REQUIRE(f.os.boxes.size() == 1);
    CHECK_EQ_AT(r.name, f.os.boxes[0].text, ErrorBox(r.message));
    CHECK_EQ_AT(r.name, f.os.boxes[0].caption, std::string("Ostrel USB Loader"));
    // Without the folder, config.txt never comes into existence. With it, the old bytes stay.
    CHECK_EQ_AT(r.name, f.os.Contents(kCfg), hasFolder ? old : std::string());
    CHECK_EQ_AT(r.name, f.os.HasFile(kCfg), hasFolder);
    CHECK_EQ_AT(r.name, f.os.waitedMs, std::int64_t{0});  // nothing that waiting could cure
  }
}

TEST_CASE("a write that stops at any byte never leaves config.txt partial") {
  const std::string old =
      "VERSION=0.8.0.0\r\nEXE_FILE=D:\\o.exe\r\nINI_FILE=D:\\o.ini\r\nCONFIGURATION=1\r\n";
  saved::Settings expected;
  expected.exe = "D:\\o.exe";
  expected.ini = "D:\\o.ini";
  expected.configuration = "0";
  expected.timeout = "0";
  const std::string fresh = expected.Bytes();
  // The disk fills up while the temporary file is written, or while config.txt itself
  // would be written if it were rewritten in place.
  for (const std::string& broken : {kNew, kCfg}) {
    // The stop point runs from 0 to the full length inclusive. Stopping at the full length means
    // the whole file was written.
    for (size_t at = 0; at <= fresh.size(); ++at) {
      Fixture f;
      f.os.AddFile(kCfg, old);
      f.Start();
      f.w.chkAutoExucute.SetEnabled(true);
      // The temporary file is made ahead so that Find has a file to mark. The save then writes
      // into that marked file.
      if (broken == kNew) f.os.AddFile(kNew, "");
      f.os.Find(broken)->failAt = at;
      f.w.cmbConfig.UserSelect(0);
      const std::string note = broken + " stops after " + std::to_string(at);
      const std::string now = f.os.Contents(kCfg);
      // Whatever the stop point, config.txt holds either the old bytes or the new ones, never a
      // mix.
      CHECK_EQ_AT(note, now == old || now == fresh, true);
      CHECK_EQ_AT(note, f.os.HasFile(kNew), false);
      if (!f.os.boxes.empty()) CHECK_EQ_AT(note, now, old);  // a reported failure changed nothing
      // Only a stop inside the temporary file fails. A mark on config.txt itself is never hit,
      // because the file is replaced rather than rewritten, so those rows end with the fresh bytes
      // and no box.
      if (broken == kNew && at < fresh.size()) {
        REQUIRE(f.os.boxes.size() == 1);
        CHECK_EQ_AT(note, f.os.boxes[0].text, ErrorBox("Unable to write to file \"" + kNew + "\""));
      } else {
        CHECK_EQ_AT(note, now, fresh);
        CHECK_EQ_AT(note, f.os.boxes.size(), size_t{0});
      }
    }
  }
}
