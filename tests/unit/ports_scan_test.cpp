// The port scan on the window: its outcome over ports, files and the auto-execute box,
// the blinking warning line over several scans on the virtual clock, the many-ports
// hint, the port box's items, the automatic and manual rescans, and a listing error
// reported once while it persists.
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "ports/serial_list.h"
#include "support/ports_fixture.h"
#include "support/testkit.h"
#include "support/window_fixture.h"
#include "toolkit/application.h"

namespace {

const char kExe[] = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe";
const char kIni[] = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini";
const std::string kNoPorts = "No serial ports detected!!!";
const std::string kNoExe = "Ostrel executable not found!!!";
const std::string kNoIni = "Ostrel config (INI) file not found!!!";
const std::string kNoPortsItem = "==  No ports ==";

using Items = std::vector<std::string>;

std::string ShowItems(const Items& items) {
  std::string out = "{";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + testkit::Show(items[i]);
  return out + "}";
}

struct ScanFixture : WindowFixture {
  ScanFixture() {
    os.AddFile(kExe, "MZ");
    os.AddFile(kIni, "ser_port=COM1\r\n");
    SetPorts({"COM1"});
  }
  std::vector<os::FakePlatform::RegValue>& Values() { return os.registry[ports::kSerialCommSubKey]; }
  void SetPorts(const Items& names) { ports_fixture::ListPorts(os, names); }
  // A REG_DWORD among the ports: the listing fails with this value's name.
  void BreakRegistry(const std::string& valueName) {
    SetPorts({"COM1"});
    os::FakePlatform::RegValue v;
    v.name = valueName;
    v.type = os::reg::kDword;
    v.data = std::string("\x01\0\0\0", 4);
    Values().push_back(v);
  }
  void Scan() { w.actEnumerateExecute(nullptr); }
  bool Blinking() { return w.tmrNoSerial.Enabled(); }
  // The texts of every box shown so far, for comparing as one value.
  std::string ErrorBoxes() {
    Items texts;
    for (auto& b : os.boxes) texts.push_back(b.text);
    return ShowItems(texts);
  }
};

std::string BadTypeBox(const std::string& valueName) {
  return tk::Application::ErrorBoxText("Invalid registry data type: \"" + valueName + "\"");
}

}  // namespace

TEST_CASE("the scan applies its outcome to every control and to the countdown's flags") {
  // A row for each value of each applied property; the decision itself is tabled in
  // ports_scan_outcome_test.
  enum Files { Both, NoIni, Neither };
  struct Row {
    int ports;
    Files files;
    bool checked;
    bool chkBefore;  // enabled state of the check box before the scan
    // expected
    std::string warning;  // empty: the line is quiet
    bool run;
    bool armed;
    bool chkEnabled;
    bool hint;
  };
  const Row rows[] = {
      // No port: the check box keeps what it had.
      {0, Both, false, true, kNoPorts, false, false, true, false},
      {0, Neither, true, false, kNoExe, false, false, false, false},
      // One port: armed; Execute waits for the countdown when checked.
      {1, Both, false, false, "", true, true, true, false},
      {1, Both, true, false, "", false, true, true, false},
      // Three ports: the user must choose.
      {3, Both, false, true, "", true, false, false, true},
      {3, NoIni, true, true, kNoIni, false, false, false, false},
  };
  const Items portNames = {"COM7", "COM2", "COM11"};
  for (const Row& r : rows) {
    const std::string note = std::to_string(r.ports) + " ports, files " + std::to_string(r.files) +
                             (r.checked ? ", checked" : ", clear");
    ScanFixture f;
    const Items names(portNames.begin(), portNames.begin() + r.ports);
    f.SetPorts(names);
    if (r.files == Neither) f.os.RemoveFile(kExe);
    if (r.files != Both) f.os.RemoveFile(kIni);
    f.Create();
    f.w.chkAutoExucute.SetChecked(r.checked);
    f.w.chkAutoExucute.SetEnabled(r.chkBefore);
    f.w.btnrun.SetEnabled(!r.run);
    f.Scan();

    const bool blinking = !r.warning.empty();
    CHECK_EQ_AT(note, f.Blinking(), blinking);
    CHECK_EQ_AT(note, f.w.lblNoSerial.Visible(), blinking);
    if (blinking) CHECK_EQ_AT(note, f.w.lblNoSerial.Caption(), r.warning);
    CHECK_EQ_AT(note, f.w.btnrun.Enabled(), r.run);
    CHECK_EQ_AT(note, Access::AutoExecArmed(f.w), r.armed);
    CHECK_EQ_AT(note, f.w.chkAutoExucute.Enabled(), r.chkEnabled);
    CHECK_EQ_AT(note, f.w.lblManyPorts.Visible(), r.hint);
    // The count and the box are refreshed whatever the files.
    CHECK_EQ_AT(note, Access::PortCount(f.w), r.ports);
    CHECK_EQ_AT(note, f.w.lblCount.Caption(), std::to_string(r.ports));
    CHECK_EQ_AT(note, ShowItems(f.w.cbbPorts.Items()), ShowItems(r.ports ? names : Items{kNoPortsItem}));
    CHECK_EQ_AT(note, f.w.cbbPorts.ItemIndex(), 0);
    CHECK_EQ_AT(note, f.w.cbbPorts.Text(), r.ports ? names[0] : kNoPortsItem);
    CHECK_EQ_AT(note, f.w.lblPortDevice.Caption(), r.ports ? names[0] : std::string());
    CHECK_EQ_AT(note, f.w.chkAutoExucute.Checked(), r.checked);  // read, never written
  }
}

TEST_CASE("the port box holds the comma text's pieces, each counted as a port") {
  struct Row {
    const char* what;
    Items registry;
    Items items;
  };
  const Row rows[] = {
      {"registry order, no sorting", {"COM3", "COM1"}, {"COM3", "COM1"}},
      {"two equal names", {"COM4", "COM4"}, {"COM4", "COM4"}},
      {"the only name empty", {""}, {"\"\""}},
      {"an empty name among others", {"COM1", "", "COM2"}, {"COM1", "", "COM2"}},
      {"a name with a space shows quoted", {"USB Serial"}, {"\"USB Serial\""}},
      {"a name with a comma arrives as two", {"X,Y"}, {"\"X", "Y\""}},
  };
  for (const Row& r : rows) {
    ScanFixture f;
    f.SetPorts(r.registry);
    f.Create();
    CHECK_EQ_AT(r.what, ShowItems(f.w.cbbPorts.Items()), ShowItems(r.items));
    CHECK_EQ_AT(r.what, f.w.lblCount.Caption(), std::to_string(r.items.size()));
    CHECK_EQ_AT(r.what, f.w.cbbPorts.ItemIndex(), 0);
    CHECK_EQ_AT(r.what, f.Blinking(), false);
  }
}

TEST_CASE("the blink flips every 350 ms and a later warning does not restart it") {
  ScanFixture f;
  f.SetPorts({"COM1", "COM2"});
  f.Start();  // at 0 ms; the automatic scan ticks at 2500, 5000, 7500 ...
  REQUIRE(!f.Blinking());
  REQUIRE(f.w.lblManyPorts.Visible());

  f.os.RemoveFile(kIni);
  f.app.Advance(2500);
  CHECK(f.Blinking());
  CHECK(f.w.lblNoSerial.Visible());
  CHECK_EQ(f.w.lblNoSerial.Caption(), kNoIni);
  CHECK(!f.w.lblManyPorts.Visible());

  // Shown 350 ms, hidden 350 ms, and so on, from the moment the warning came.
  bool expected = true;
  for (int flip = 1; flip <= 7; ++flip) {  // up to 2500 + 2450 = 4950
    f.app.Advance(349);
    CHECK_EQ_AT("before flip " + std::to_string(flip), f.w.lblNoSerial.Visible(), expected);
    f.app.Advance(1);
    expected = !expected;
    CHECK_EQ_AT("at flip " + std::to_string(flip), f.w.lblNoSerial.Visible(), expected);
  }
  REQUIRE(!f.w.lblNoSerial.Visible());  // hidden at 4950

  // The scan at 5000 raises another warning while the line is hidden: it takes the new
  // caption, stays hidden, and the next flip comes at 5300 as before, not at 5350.
  f.os.RemoveFile(kExe);
  f.app.Advance(50);
  CHECK(f.Blinking());
  CHECK_EQ(f.w.lblNoSerial.Caption(), kNoExe);
  CHECK(!f.w.lblNoSerial.Visible());
  f.app.Advance(299);
  CHECK(!f.w.lblNoSerial.Visible());
  f.app.Advance(1);
  CHECK(f.w.lblNoSerial.Visible());

  // A third kind of warning between ticks, through F5: still only the caption.
  f.os.AddFile(kExe, "MZ");
  f.os.AddFile(kIni, "");
  f.SetPorts({});
  f.app.Advance(100);  // 5400
  CHECK(f.w.UserShortcut({tk::keys::kF5, false}));
  CHECK_EQ(f.w.lblNoSerial.Caption(), kNoPorts);
  CHECK(f.w.lblNoSerial.Visible());
  f.app.Advance(249);
  CHECK(f.w.lblNoSerial.Visible());
  f.app.Advance(1);  // 5650 = 2500 + 9 x 350
  CHECK(!f.w.lblNoSerial.Visible());
}

TEST_CASE("a cleared warning stops the blink and the hint comes one scan later") {
  ScanFixture f;
  f.SetPorts({"COM1", "COM2", "COM3"});
  f.os.RemoveFile(kIni);
  f.Start();
  REQUIRE(f.Blinking());
  CHECK(!f.w.lblManyPorts.Visible());

  // The user picks an existing INI file; the next automatic scan clears the warning.
  f.os.AddFile("D:\\Ostrel\\other.ini", "");
  f.w.edtINI.SetText("D:\\Ostrel\\other.ini");
  f.app.Advance(2500);
  CHECK(!f.Blinking());
  CHECK(!f.w.lblNoSerial.Visible());
  CHECK(!f.w.lblManyPorts.Visible());
  CHECK(f.w.btnrun.Enabled());

  // Nothing flips any more, and the following scan shows the hint.
  f.app.Advance(2499);
  CHECK(!f.w.lblNoSerial.Visible());
  CHECK(!f.w.lblManyPorts.Visible());
  f.app.Advance(1);
  CHECK(f.w.lblManyPorts.Visible());
}

TEST_CASE("the warning line over a run of scans") {
  // Each step changes the world, then one automatic scan runs.
  struct Step {
    const char* what;
    Items ports;
    bool exe, ini;
    // expected after the scan
    bool blinking;
    std::string caption;  // checked while blinking
    bool hint;
  };
  const Step steps[] = {
      {"two ports, files present", {"COM1", "COM2"}, true, true, false, "", true},
      {"ports gone", {}, true, true, true, kNoPorts, false},
      {"still none: keeps blinking", {}, true, true, true, kNoPorts, false},
      {"exe gone too: its warning wins", {}, false, true, true, kNoExe, false},
      {"exe and ini gone: exe first", {}, false, false, true, kNoExe, false},
      {"exe back, ini still gone", {}, true, false, true, kNoIni, false},
      {"files back, no port: the no-ports warning blinks on", {}, true, true, true, kNoPorts, false},
      {"two ports back: quiet, hint not yet", {"COM1", "COM2"}, true, true, false, "", false},
      {"next scan: hint", {"COM1", "COM2"}, true, true, false, "", true},
      {"one port: no hint", {"COM1"}, true, true, false, "", false},
      {"ini gone with a port", {"COM1"}, true, false, true, kNoIni, false},
      {"ini back with two ports: quiet, hint not yet", {"COM1", "COM2"}, true, true, false, "", false},
      {"hint", {"COM1", "COM2"}, true, true, false, "", true},
  };
  ScanFixture f;
  f.Start();
  for (const Step& s : steps) {
    f.SetPorts(s.ports);
    if (s.exe)
      f.os.AddFile(kExe, "MZ");
    else
      f.os.RemoveFile(kExe);
    if (s.ini)
      f.os.AddFile(kIni, "");
    else
      f.os.RemoveFile(kIni);
    f.app.Advance(2500);
    CHECK_EQ_AT(s.what, f.Blinking(), s.blinking);
    if (s.blinking) {
      CHECK_EQ_AT(s.what, f.w.lblNoSerial.Caption(), s.caption);
    } else {
      CHECK_EQ_AT(s.what, f.w.lblNoSerial.Visible(), false);
    }
    CHECK_EQ_AT(s.what, f.w.lblManyPorts.Visible(), s.hint);
  }
}

TEST_CASE("the check box stays disabled from two ports through none until one port") {
  ScanFixture f;
  f.SetPorts({"COM1", "COM2"});
  f.Start();
  CHECK(!f.w.chkAutoExucute.Enabled());
  f.SetPorts({});
  f.Scan();
  CHECK(!f.w.chkAutoExucute.Enabled());
  f.SetPorts({"COM3"});
  f.Scan();
  CHECK(f.w.chkAutoExucute.Enabled());
  f.SetPorts({});
  f.Scan();
  CHECK(f.w.chkAutoExucute.Enabled());
}

TEST_CASE("the automatic scan runs every 2500 ms and keeps the user's pick") {
  ScanFixture f;
  f.SetPorts({"COM1", "COM2", "COM3"});
  f.Start();
  f.w.cbbPorts.UserSelect(2);
  REQUIRE(f.w.cbbPorts.Text() == "COM3");
  f.app.Advance(std::uint64_t{2500} * 3);
  CHECK_EQ(f.w.cbbPorts.ItemIndex(), 2);

  // A port plugged in shows within one period.
  f.SetPorts({"COM1", "COM2", "COM3", "COM4"});
  f.app.Advance(2499);
  CHECK_EQ(f.w.lblCount.Caption(), std::string("3"));
  f.app.Advance(1);
  CHECK_EQ(f.w.lblCount.Caption(), std::string("4"));
}

TEST_CASE("a click on rescan scans and leaves the focus in the port box, whatever the outcome") {
  struct Row {
    const char* what;
    Items ports;
    bool exe;
    bool broken;
    size_t items;
  };
  const Row rows[] = {
      {"one port", {"COM4"}, true, false, 1},
      {"no port", {}, true, false, 1},
      {"three ports", {"COM1", "COM2", "COM3"}, true, false, 3},
      {"executable missing", {"COM4"}, false, false, 1},
      {"listing error", {}, true, true, 0},
  };
  for (const Row& r : rows) {
    ScanFixture f;
    f.SetPorts({"COM9", "COM8"});
    f.Start();
    f.w.edtINI.SetFocus();
    f.SetPorts(r.ports);
    if (!r.exe) f.os.RemoveFile(kExe);
    if (r.broken) f.BreakRegistry("Bad");
    f.w.btnReload.UserClick();
    CHECK_EQ_AT(r.what, f.w.cbbPorts.Items().size(), r.items);
    CHECK_EQ_AT(r.what, f.w.cbbPorts.Focused(), true);
    CHECK_EQ_AT(r.what, f.os.boxes.size(), static_cast<size_t>(r.broken ? 1 : 0));
  }
}

TEST_CASE("a listing error empties the box and disables Execute") {
  ScanFixture f;
  f.Start();
  REQUIRE(f.w.btnrun.Enabled());
  REQUIRE(Access::AutoExecArmed(f.w));

  f.BreakRegistry("\\Device\\Serial5");
  f.app.Advance(2500);
  CHECK_EQ(f.ErrorBoxes(), ShowItems({BadTypeBox("\\Device\\Serial5")}));
  CHECK_EQ(f.os.boxes.at(0).caption, std::string("Ostrel USB Loader"));
  CHECK(f.w.cbbPorts.Items().empty());
  CHECK_EQ(f.w.cbbPorts.ItemIndex(), -1);
  CHECK(!f.w.btnrun.Enabled());
  CHECK(!Access::AutoExecArmed(f.w));
  CHECK_EQ(Access::PortCount(f.w), 0);
  CHECK_EQ(f.w.lblCount.Caption(), std::string("0"));
  CHECK_EQ(f.w.lblPortDevice.Caption(), std::string());
  CHECK(!f.Blinking());  // the warning line stays as it was: no file or port warning
  CHECK_EQ(f.os.openKeys, 0);

  // Repeats that are not shown still keep Execute off.
  f.w.btnrun.SetEnabled(true);
  f.app.Advance(2500);
  CHECK_EQ(f.os.boxes.size(), static_cast<size_t>(1));
  CHECK(!f.w.btnrun.Enabled());
  CHECK(f.w.cbbPorts.Items().empty());

  // Fixed: the next scan restores everything.
  f.SetPorts({"COM2"});
  f.app.Advance(2500);
  CHECK(f.w.btnrun.Enabled());
  CHECK(Access::AutoExecArmed(f.w));
  CHECK_EQ(f.w.cbbPorts.Text(), std::string("COM2"));
}

TEST_CASE("a listing error hides the hint of the previous many-ports scan") {
  ScanFixture f;
  f.SetPorts({"COM1", "COM2"});
  f.Start();
  REQUIRE(f.w.lblManyPorts.Visible());
  f.BreakRegistry("Bad");
  // The first report passes on to the caller, on its way to the error box.
  CHECK_THROWS_WITH(f.Scan(), "Invalid registry data type: \"Bad\"");
  CHECK(!f.w.lblManyPorts.Visible());
}

TEST_CASE("a persisting listing error is reported once, again after a good scan or a new error") {
  ScanFixture f;
  f.Start();
  f.BreakRegistry("A");
  f.app.Advance(std::uint64_t{2500} * 4);
  CHECK_EQ(f.ErrorBoxes(), ShowItems({BadTypeBox("A")}));

  // Another message is another fault.
  f.BreakRegistry("B");
  f.app.Advance(std::uint64_t{2500} * 3);
  CHECK_EQ(f.ErrorBoxes(), ShowItems({BadTypeBox("A"), BadTypeBox("B")}));

  // The data-read error of the same value is also new.
  f.Values().back().type = os::reg::kSz;
  f.Values().back().dataReadFails = true;
  f.app.Advance(std::uint64_t{2500} * 2);
  REQUIRE(f.os.boxes.size() == 3);
  CHECK_EQ(f.os.boxes[2].text, tk::Application::ErrorBoxText("Failed to get data for value \"B\""));

  // Back to B's type error: it changed since it was shown, so it is shown again.
  f.BreakRegistry("B");
  f.app.Advance(2500);
  CHECK_EQ(f.os.boxes.size(), static_cast<size_t>(4));

  // A good scan in between: the same fault coming back is reported again.
  f.SetPorts({"COM1"});
  f.app.Advance(2500);
  f.BreakRegistry("B");
  f.app.Advance(std::uint64_t{2500} * 3);
  CHECK_EQ(f.os.boxes.size(), static_cast<size_t>(5));
  CHECK_EQ(f.os.boxes.back().text, BadTypeBox("B"));
}

TEST_CASE("a listing error at start-up is reported once, not again at activation or F5") {
  ScanFixture f;
  f.BreakRegistry("A");
  f.Start();
  f.w.UserShortcut({tk::keys::kF5, false});
  f.w.btnReload.UserClick();
  CHECK_EQ(f.ErrorBoxes(), ShowItems({BadTypeBox("A")}));
  CHECK(!f.w.btnrun.Enabled());
}

TEST_CASE("a listing error raised while an error box is open follows it, and then counts as shown") {
  ScanFixture f;
  f.Start();
  f.BreakRegistry("A");
  int scansWhileOpen = 0;
  // Ticks of the automatic scan arrive while the box waits for the user: first the
  // same fault, then a different one, which must not open a box over the open one.
  os::FakePlatform::Answer answer;
  answer.whileOpen = [&] {
    f.w.tmrAutoScan.Fire();
    ++scansWhileOpen;
    f.BreakRegistry("B");
    f.w.tmrAutoScan.Fire();
    ++scansWhileOpen;
    f.w.tmrAutoScan.Fire();
    ++scansWhileOpen;
    CHECK_EQ(f.os.boxes.size(), size_t{1});
    CHECK(f.w.cbbPorts.Items().empty());
  };
  f.os.answers.push_back(answer);
  f.app.Advance(2500);
  CHECK_EQ(scansWhileOpen, 3);
  // The new fault comes up as soon as the box is closed, once; the same fault
  // persisting is not shown again.
  CHECK_EQ(f.ErrorBoxes(), ShowItems({BadTypeBox("A"), BadTypeBox("B")}));
  f.app.Advance(std::uint64_t{2500} * 3);
  CHECK_EQ(f.ErrorBoxes(), ShowItems({BadTypeBox("A"), BadTypeBox("B")}));
}

TEST_CASE("Cancel on the listing error box ends the program") {
  ScanFixture f;
  f.Start();
  f.BreakRegistry("A");
  f.os.answers.push_back({os::mb::kIdCancel, nullptr});
  f.app.Advance(2500);
  CHECK(f.app.Killed());
}
