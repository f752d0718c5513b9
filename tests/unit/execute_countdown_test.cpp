// The auto-execute countdown on the virtual clock, with the real port scan reading the
// fake registry: the digits and their colours tick by tick, the firing on tick N+1,
// waiting with no port, holding while disarmed, unchecking, the check box's two looks,
// and what a firing that starts nothing leaves behind.
#include <functional>
#include <string>
#include <vector>

#include "execute/countdown_tick.h"
#include "platform/msgbox.h"
#include "support/fake_profile.h"
#include "support/ports_fixture.h"
#include "support/testkit.h"
#include "support/window_fixture.h"

namespace {

using Call = os::FakePlatform::ShellCall;

const std::string kExe = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe";
const std::string kIni = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini";
const std::string kSettings = std::string(fake_profile::kConfigFolder) + "\\config.txt";

// The window started (created, shown, activated) with both files present and the
// given ports in the registry.
struct CountdownFixture : WindowFixture {
  explicit CountdownFixture(const std::vector<std::string>& ports = {"COM3"}) {
    os.AddFolder(fake_profile::kLocalAppData);
    os.AddFile(kExe, "MZ");
    os.AddFile(kIni, "[serial]\r\nser_port=COM1\r\n");
    SetPorts(ports);
    Start();
  }
  void SetPorts(const std::vector<std::string>& ports) { ports_fixture::ListPorts(os, ports); }
  // F5, as the user presses it: a scan now rather than at the next automatic one.
  void Rescan() { w.UserShortcut({tk::keys::kF5, false}); }
  void SetLength(int seconds) {
    while (w.UpDown1.Position() > seconds) w.UpDown1.UserArrow(tk::UpDownButton::Down);
    while (w.UpDown1.Position() < seconds) w.UpDown1.UserArrow(tk::UpDownButton::Up);
  }
  void Tick() { app.Advance(1000); }
  // With length 2 checked at 0 s the count shows 0 at 2 s and fires at 3 s; the
  // automatic scan runs at 2.5 s. Stepping past it means only the firing's own scan
  // sees a change made now.
  void PastLastScan() {
    REQUIRE(app.Now() == 2000 && Display() == "0r");
    app.Advance(600);
    REQUIRE(Display() == "0r");
  }
  // The display as digits and a colour letter.
  std::string Display() {
    return w.lblAutoExecuteTimeOut.Caption() + Letter(w.lblAutoExecuteTimeOut.GetFont().colour);
  }
  // g green, r red, k black, x the system's grey text.
  static const char* Letter(const tk::Colour& c) {
    return c == tk::colours::kGreen      ? "g"
           : c == tk::colours::kRed      ? "r"
           : c == tk::colours::kBlack    ? "k"
           : c == tk::colours::kGrayText ? "x"
                                         : "?";
  }
  bool OnLook() {
    return w.lblAutoExecuteTimeOut.GetColour() == tk::colours::kBtnFace &&
           w.lblAutoExecuteTimeOut.BevelOuter() == tk::Bevel::None;
  }
  bool OffLook() {
    return w.lblAutoExecuteTimeOut.GetColour() == tk::colours::kWhite &&
           w.lblAutoExecuteTimeOut.BevelOuter() == tk::Bevel::Lowered &&
           w.lblAutoExecuteTimeOut.GetFont().colour == tk::colours::kBlack;
  }
  // Counts from the start of the check to `shown` on the display.
  void CountTo(const std::string& shown) {
    for (int i = 0; i < 10 && Display() != shown; ++i) Tick();
    REQUIRE(Display() == shown);
  }
};

const std::string kStarted = Show({{"execute", "\"" + kExe + "\"", "\"Standard\""}});

}  // namespace

TEST_CASE("one tick: wait at the length with no port, hold while disarmed, count down, fire past 0") {
  using countdown::Step;
  struct Row {
    int remaining;
    int length;
    int ports;
    bool armed;
    Step step;
    int after;
    std::string shown;  // digits (none: left as they are) and colour letter, grey while not counting
  };
  const Row rows[] = {
      {5, 5, 1, true, Step::kCount, 4, "4g"}, {4, 5, 1, true, Step::kCount, 3, "3r"},
      {1, 5, 1, true, Step::kCount, 0, "0r"}, {0, 5, 1, true, Step::kFire, -1, "r"},
      {5, 9, 3, true, Step::kCount, 4, "4g"},  // armed among several for the converter
      {3, 5, 0, true, Step::kWait, 5, "5x"},   // no port: back to the full length, grey
      {3, 2, 0, false, Step::kWait, 2, "2x"},  // a short length is no red warning while it waits
      {0, 7, 0, true, Step::kWait, 7, "7x"},   // not even a firing without a port
      {3, 5, 2, false, Step::kHold, 3, "x"},  {0, 5, 1, false, Step::kHold, 0, "x"},
  };
  for (const Row& r : rows) {
    const std::string note = std::to_string(r.remaining) + " of " + std::to_string(r.length) + ", " +
                             std::to_string(r.ports) + " ports" + (r.armed ? ", armed" : "");
    const countdown::Tick tick = countdown::DecideTick(r.remaining, r.length, r.ports, r.armed);
    CHECK_EQ_AT(note, static_cast<int>(tick.step), static_cast<int>(r.step));
    CHECK_EQ_AT(note, tick.remaining, r.after);
    CHECK_EQ_AT(note, tick.caption.value_or("") + CountdownFixture::Letter(tick.colour), r.shown);
  }
}

TEST_CASE("the end of the count starts on one port, or on the converter it was armed for if still selected") {
  struct Row {
    const char* note;
    int ports;
    bool armedForConverter;
    const char* armedPort;
    const char* selected;
    bool starts;
  };
  const Row rows[] = {
      {"one port", 1, false, "", "COM3", true},
      {"one port, armed for the converter", 1, true, "COM3", "COM3", true},
      {"no port", 0, false, "", "", false},
      {"several, not for the converter", 2, false, "", "COM3", false},
      {"several, the converter still selected", 2, true, "COM7", "COM7", true},
      {"several, another port selected now", 2, true, "COM7", "COM3", false},
      {"several, armed only by this last scan", 2, true, "", "COM7", false},
      {"several, no longer armed for it", 2, false, "COM7", "COM7", false},
  };
  for (const Row& r : rows) {
    CHECK_EQ_AT(r.note, countdown::StartsAtEnd(r.ports, r.armedForConverter, r.armedPort, r.selected),
                r.starts);
  }
}

TEST_CASE("from length N the display shows N-1 .. 0, green above 3, and tick N+1 starts the program") {
  struct Row {
    int length;
    std::string atStart;
    std::vector<std::string> ticks;
  };
  const Row rows[] = {
      {5, "5g", {"4g", "3r", "2r", "1r", "0r"}},
      {4, "4g", {"3r", "2r", "1r", "0r"}},
      {2, "2r", {"1r", "0r"}},
  };
  for (const Row& r : rows) {
    const std::string note = "length " + std::to_string(r.length);
    CountdownFixture f;
    f.SetLength(r.length);
    CHECK_EQ_AT(note, f.Display(), std::to_string(r.length) + "k");  // off: the length in black
    f.w.chkAutoExucute.UserClick();

    CHECK_EQ_AT(note, f.Display(), r.atStart);
    CHECK_EQ_AT(note, f.OnLook(), true);
    CHECK_EQ_AT(note, f.w.UpDown1.Visible(), false);
    CHECK_EQ_AT(note, f.w.btnrun.Enabled(), false);
    CHECK_EQ_AT(note, f.w.tmr1sec.Enabled(), true);
    CHECK_EQ_AT(note, f.w.ActiveControl() == &f.w.cbbPorts, true);

    for (size_t i = 0; i < r.ticks.size(); ++i) {
      f.Tick();
      CHECK_EQ_AT(note + ", tick " + std::to_string(i + 1), f.Display(), r.ticks[i]);
      CHECK_EQ_AT(note, f.w.Visible(), true);
      CHECK_EQ_AT(note, f.os.shellLog.size(), size_t{0});
    }
    f.Tick();
    CHECK_EQ_AT(note, Show(f.os.shellLog), kStarted);
    CHECK_EQ_AT(note, f.os.Contents(kIni), std::string("[serial]\r\nser_port=COM3\r\n"));
    CHECK_EQ_AT(note, f.app.Terminated(), true);
    CHECK_EQ_AT(note, f.w.Visible(), false);  // hidden on the way out
    CHECK_EQ_AT(note, f.w.tmr1sec.Enabled(), false);
    CHECK_EQ_AT(note, f.Display(), r.ticks.back());  // the firing tick shows nothing new
  }
}

TEST_CASE("a firing that cannot start, or finds no port line and is told No: one box, the count stays off") {
  struct Row {
    const char* note;
    std::function<void(CountdownFixture&)> setUp;
    std::string caption;
  };
  const Row rows[] = {
      {"the served program does not start", [](CountdownFixture& f) { f.os.shellResult = false; },
       "Ostrel USB Loader Error"},
      {"no port line, No",
       [](CountdownFixture& f) {
         f.os.AddFile(kIni, "[serial]\r\nbaud=9600\r\n");
         f.os.answers.push_back({os::mb::kIdNo, nullptr});
       },
       "Ostrel USB Loader"},
  };
  for (const Row& r : rows) {
    CountdownFixture f;
    r.setUp(f);
    f.SetLength(2);
    f.w.chkAutoExucute.UserClick();
    f.app.Advance(3000);  // the firing
    REQUIRE(f.os.boxes.size() == 1);
    CHECK_EQ_AT(r.note, f.os.boxes[0].caption, r.caption);
    CHECK_EQ_AT(r.note, f.app.Terminated(), false);
    CHECK_EQ_AT(r.note, f.w.Visible() && f.w.Enabled(), true);
    const size_t starts = f.os.shellLog.size();
    // Long after: no second attempt, no second box.
    f.app.Advance(30000);
    CHECK_EQ_AT(r.note, f.os.boxes.size(), size_t{1});
    CHECK_EQ_AT(r.note, f.os.shellLog.size(), starts);
    CHECK_EQ_AT(r.note, f.w.tmr1sec.Enabled(), false);
  }
}

TEST_CASE("with no port the count waits at the full length, and counts from it once a port comes") {
  {  // On from the start with nothing plugged in.
    CountdownFixture f(std::vector<std::string>{});
    f.w.chkAutoExucute.UserClick();
    CHECK_EQ(f.Display(), std::string("5x"));  // grey: nothing counts
    for (int i = 0; i < 4; ++i) f.Tick();
    CHECK_EQ(f.Display(), std::string("5x"));
    CHECK(f.os.shellLog.empty());
    f.SetPorts({"COM3"});
    f.Rescan();
    f.Tick();
    CHECK_EQ(f.Display(), std::string("4g"));
  }
  {  // Unplugged during the count: back to the full length, not on from 3.
    CountdownFixture f;
    f.w.chkAutoExucute.UserClick();
    f.CountTo("3r");
    f.SetPorts({});
    f.Rescan();
    for (int i = 0; i < 4; ++i) {
      f.Tick();
      CHECK_EQ(f.Display(), std::string("5x"));
    }
    f.SetPorts({"COM3"});
    f.Rescan();
    f.Tick();
    CHECK_EQ(f.Display(), std::string("4g"));
    CHECK(f.os.shellLog.empty());
  }
}

TEST_CASE("checked with nothing armed, the number stands in grey; armed, it counts in green and red") {
  PortsFixture f;
  f.AutoExecute(4);
  f.List({"COM3", "COM7"});
  f.Start();
  auto display = [&] {
    return f.w.lblAutoExecuteTimeOut.Caption() +
           CountdownFixture::Letter(f.w.lblAutoExecuteTimeOut.GetFont().colour);
  };
  auto rescanAndTick = [&](const std::vector<std::string>& ports) {
    f.List(ports);
    f.w.UserShortcut({tk::keys::kF5, false});
    f.app.Advance(1000);
  };
  CHECK(f.w.chkAutoExucute.Checked());
  CHECK_EQ(display(), std::string("4x"));  // as loaded, among two ports
  f.app.Advance(3000);
  CHECK_EQ(display(), std::string("4x"));
  rescanAndTick({"COM3"});
  CHECK_EQ(display(), std::string("3r"));
  rescanAndTick({"COM3", "COM7"});
  CHECK_EQ(display(), std::string("3x"));
  rescanAndTick({"COM7"});
  CHECK_EQ(display(), std::string("2r"));
}

TEST_CASE("disarmed by a second port or a missing file, the count holds, then goes on from where it stood") {
  struct Row {
    const char* note;
    std::function<void(CountdownFixture&)> disturb;
    std::function<void(CountdownFixture&)> restore;
  };
  const Row rows[] = {
      {"a second port",
       [](CountdownFixture& f) {
         f.SetPorts({"COM3", "COM7"});
       },
       [](CountdownFixture& f) { f.SetPorts({"COM3"}); }},
      {"the INI file gone", [](CountdownFixture& f) { f.os.RemoveFile(kIni); },
       [](CountdownFixture& f) { f.os.AddFile(kIni, "ser_port=COM1\r\n"); }},
  };
  for (const Row& r : rows) {
    CountdownFixture f;
    f.w.chkAutoExucute.UserClick();
    f.CountTo("3r");
    r.disturb(f);
    f.Rescan();
    for (int i = 0; i < 4; ++i) f.Tick();                 // across two automatic scans as well
    CHECK_EQ_AT(r.note, f.Display(), std::string("3x"));  // held, in grey
    CHECK_EQ_AT(r.note, f.os.shellLog.size(), size_t{0});
    r.restore(f);
    f.Rescan();
    f.Tick();
    CHECK_EQ_AT(r.note, f.Display(), std::string("2r"));
  }
}

TEST_CASE("unchecking during the count stops it, scans, and gives back the white look with the length") {
  CountdownFixture f;
  f.w.chkAutoExucute.UserClick();
  CHECK(f.os.Contents(kSettings).find("TIMEOUT=5") != std::string::npos);
  f.CountTo("3r");
  REQUIRE(!f.w.btnrun.Enabled());
  f.w.chkAutoExucute.UserClick();
  CHECK(!f.w.tmr1sec.Enabled());
  CHECK(f.w.UpDown1.Visible());
  CHECK_EQ(f.Display(), std::string("5k"));
  CHECK(f.OffLook());
  CHECK(f.w.btnrun.Enabled());  // the scan ran at once and, with one port, allows Execute
  CHECK(f.os.Contents(kSettings).find("TIMEOUT=0") != std::string::npos);
  f.app.Advance(20000);
  CHECK(f.os.shellLog.empty());
  CHECK_EQ(f.Display(), std::string("5k"));
}

TEST_CASE("a tick lets pending events run: a click queued during the count takes effect inside it") {
  CountdownFixture f;
  f.w.chkAutoExucute.UserClick();
  f.Tick();
  f.app.Post([&] { f.w.chkAutoExucute.UserClick(); });
  const int before = f.app.ProcessMessagesCalls();
  f.Tick();  // the tick itself, not the test, runs the queued uncheck
  CHECK_EQ(f.app.ProcessMessagesCalls(), before + 1);
  CHECK_EQ(f.app.PendingCount(), size_t{0});
  CHECK(!f.w.chkAutoExucute.Checked());
  CHECK(!f.w.tmr1sec.Enabled());
}

TEST_CASE("the length arrows show the new length and save it, leaving the count alone") {
  CountdownFixture f;
  f.w.UpDown1.UserArrow(tk::UpDownButton::Up);
  CHECK_EQ(f.Display(), std::string("6k"));
  CHECK(f.os.HasFile(kSettings));
  CHECK(!f.w.tmr1sec.Enabled());
  for (int i = 0; i < 10; ++i) f.w.UpDown1.UserArrow(tk::UpDownButton::Down);
  CHECK_EQ(f.Display(), std::string("2k"));  // held at the lower limit by the control
}

TEST_CASE("turning on works when the port box cannot take the focus") {
  CountdownFixture f;
  f.w.cbbPorts.SetEnabled(false);
  f.w.chkAutoExucute.UserClick();
  CHECK(f.os.boxes.empty());
  CHECK(f.w.tmr1sec.Enabled());
  CHECK(f.OnLook());
}

TEST_CASE("a firing whose last scan finds no single port shows the window and counts on from the length") {
  struct Row {
    const char* note;
    std::vector<std::string> atFiring;
    std::string held;  // what the display shows while the ports stay so
  };
  const Row rows[] = {
      {"converter unplugged", {}, "2x"},
      {"a second port", {"COM3", "COM7"}, "2x"},
  };
  for (const Row& r : rows) {
    CountdownFixture f;
    f.SetLength(2);
    f.w.chkAutoExucute.UserClick();
    f.CountTo("0r");
    f.PastLastScan();
    f.SetPorts(r.atFiring);
    f.app.Advance(400);  // the firing tick
    CHECK_EQ_AT(r.note, f.os.shellLog.size(), size_t{0});
    CHECK_EQ_AT(r.note, f.app.Terminated(), false);
    CHECK_EQ_AT(r.note, f.w.Visible(), true);
    CHECK_EQ_AT(r.note, f.w.tmr1sec.Enabled(), true);
    CHECK_EQ_AT(r.note, f.Display(), r.held);
    for (int i = 0; i < 3; ++i) f.Tick();
    CHECK_EQ_AT(r.note, f.Display(), r.held);
    CHECK_EQ_AT(r.note, f.os.shellLog.size(), size_t{0});

    f.SetPorts({"COM3"});
    f.Rescan();
    f.Tick();
    CHECK_EQ_AT(r.note, f.Display(), std::string("1r"));
    f.Tick();
    f.Tick();
    CHECK_EQ_AT(r.note, Show(f.os.shellLog), kStarted);
  }
}

TEST_CASE("a firing whose save fails shows the window under the box and restarts the count") {
  CountdownFixture f;
  f.os.Find(kIni)->readOnly = true;
  f.SetLength(2);
  f.w.chkAutoExucute.UserClick();
  bool shownAndDisabled = false;
  f.os.answers.push_back({os::mb::kIdOk, [&] { shownAndDisabled = f.w.Visible() && !f.w.Enabled(); }});
  for (int i = 0; i < 3; ++i) f.Tick();

  REQUIRE(f.os.boxes.size() == 1);
  CHECK_EQ(f.os.boxes[0].caption, std::string("Ostrel USB Loader Error"));
  CHECK(shownAndDisabled);
  CHECK(f.w.Visible());
  CHECK(f.w.Enabled());
  CHECK(!f.app.Terminated());
  CHECK(f.w.tmr1sec.Enabled());
  CHECK_EQ(f.Display(), std::string("2r"));

  f.Tick();
  CHECK_EQ(f.Display(), std::string("1r"));
  f.Tick();
  f.Tick();
  CHECK_EQ(f.os.boxes.size(), size_t{2});  // the attempt repeats at the end of each count
  CHECK(f.os.shellLog.empty());
}

TEST_CASE("a firing whose Execute raises shows the window, reports the error and stops the count") {
  CountdownFixture f;
  f.SetLength(2);
  f.w.chkAutoExucute.UserClick();
  f.CountTo("0r");
  f.PastLastScan();
  f.os.RemoveFile(kIni);  // one port still: Execute runs and its first backup fails
  bool shownWhileOpen = false;
  f.os.answers.push_back({os::mb::kIdOk, [&] { shownWhileOpen = f.w.Visible(); }});
  f.app.Advance(400);  // the firing tick

  REQUIRE(f.os.boxes.size() == 1);
  CHECK_EQ(f.os.boxes[0].text, tk::Application::ErrorBoxText("Unable to open file \"" + kIni + "\""));
  CHECK(shownWhileOpen);
  CHECK(f.w.Visible());
  CHECK(!f.w.tmr1sec.Enabled());
  CHECK(!f.app.Terminated());
  CHECK(f.os.shellLog.empty());
}
