// Faults of the serial-port registry key under Wine, against the real program: values
// of every type among the ports, the key emptied while the program runs, and a value
// of the wrong type that stays for ten seconds of automatic scans without ever giving
// more than one message box at a time; once it goes, the ports are listed again. A
// fault at start-up beside a settings fault, and one that comes while their box is
// open, are each shown, one box after the other, in the order they came.
#include <algorithm>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/journey_window.h"
#include "e2e/reliability_common.h"

using namespace reliability;

namespace {

const char kNoPortsItem[] = "==  No ports ==";
// One automatic scan period and a margin for a slow Wine.
const int kScanWaitMs = 2500 + 4000;

// The files at the paths the edits hold by default, so that only the ports decide.
void CreateServedProgramFiles() {
  WriteBytes("C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe", "MZ");
  WriteBytes("C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini", "ser_port=COM1\r\n");
}

void SetPort(const std::string& name, std::uint32_t type, const std::string& data) {
  SetRegistryValue(Root::kLocalMachine, kSerialCommKey, name, type, data);
}

// The two real ports every case starts from. Wine lists values sorted by name.
void SetTwoPorts() {
  ClearSerialPorts();
  SetPort("\\Device\\Serial00", os::reg::kSz, Utf16(std::string("COM1\0", 5)));
  SetPort("\\Device\\Serial01", os::reg::kExpandSz, Utf16(std::string("COM2\0", 5)));
}

using journey::Screen;

Screen FindScreen(const Process& program) {
  Screen s;
  s.top = ShownWindow(program);
  REQUIRE(s.top);
  s = journey::LocateScreen(s.top);
  REQUIRE(s.ports && s.run);
  return s;
}

// The most dialogs the program had open at once while `ms` passed.
int MostDialogsDuring(const Process& program, int ms) {
  int most = 0;
  WaitUntil(
      [&] {
        most = std::max(most, CountDialogs(program.Id()));
        return false;
      },
      ms);
  return most;
}

}  // namespace

TEST_CASE("values of every type without data among the ports are empty names, and no error") {
  Session session("reliability-registry-types");
  CreateServedProgramFiles();
  SetTwoPorts();
  const std::uint32_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (std::uint32_t type : types) {
    const std::string name =
        "\\Device\\Serial" + std::string(type < 10 ? "1" : "2") + std::to_string(type % 10);
    SetPort(name, type, "");
  }
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  std::vector<std::string> want = {"COM1", "COM2"};
  want.resize(2 + sizeof types / sizeof types[0]);
  CHECK(ComboItemsBecome(s.ports, want, 2000));
  CHECK(IsEnabled(s.run));
  CHECK_EQ(MostDialogsDuring(program, 3000), 0);
}

TEST_CASE("each non-string type with data is reported once by name; removed, the ports come back") {
  Session session("reliability-registry-bad-types");
  CreateServedProgramFiles();
  SetTwoPorts();
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  REQUIRE(ComboItemsBecome(s.ports, {"COM1", "COM2"}, 2000));

  struct Row {
    const char* what;
    std::uint32_t type;
    std::string data;
  };
  const Row rows[] = {
      {"REG_NONE", os::reg::kNone, Utf16(std::string("COM3\0", 5))},
      {"REG_BINARY", os::reg::kBinary, std::string("\x01\x02", 2)},
      {"REG_DWORD", os::reg::kDword, std::string("\x03\0\0\0", 4)},
      {"REG_DWORD_BIG_ENDIAN", 5, std::string("\0\0\0\x03", 4)},
      {"REG_MULTI_SZ", os::reg::kMultiSz, Utf16(std::string("COM3\0COM4\0\0", 11))},
      {"REG_RESOURCE_LIST", 8, std::string("\0\0\0\0", 4)},
      {"REG_QWORD", 11, std::string("\x03\0\0\0\0\0\0\0", 8)},
  };
  for (const Row& row : rows) {
    SetPort("\\Device\\Serial02", row.type, row.data);
    PostKey(s.top, tk::keys::kF5);
    const auto box = WaitForMessageBox(program, kScanWaitMs);
    CHECK_EQ_AT(row.what, box.has_value(), true);
    if (!box) continue;
    CHECK_EQ_AT(row.what, box->caption, std::string("Ostrel USB Loader"));
    const std::string expected = "Invalid registry data type: \"\\Device\\Serial02\"";
    CHECK_EQ_AT(row.what, box->text.substr(0, expected.size()), expected);
    CHECK_EQ_AT(row.what, ComboItemsRetried(s.ports).empty(), true);
    CHECK_EQ_AT(row.what, IsEnabled(s.run), false);
    CHECK_EQ_AT(row.what, CountDialogs(program.Id()), 1);
    REQUIRE(Answer(*box, os::mb::kIdOk));

    SetTwoPorts();
    PostKey(s.top, tk::keys::kF5);
    CHECK_EQ_AT(row.what, ComboItemsBecome(s.ports, {"COM1", "COM2"}, kScanWaitMs), true);
    CHECK_EQ_AT(row.what, WaitUntil([&] { return IsEnabled(s.run); }, 2000), true);
  }
  CHECK(!FindMessageBox(program.Id()));
  CHECK(program.Running());
}

TEST_CASE("the key emptied, then deleted, while the program runs: no ports, no error; refilled, listed") {
  Session session("reliability-registry-emptied");
  CreateServedProgramFiles();
  SetTwoPorts();
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  REQUIRE(ComboItemsBecome(s.ports, {"COM1", "COM2"}, 2000));

  ClearSerialPorts();
  CHECK(ComboItemsBecome(s.ports, {kNoPortsItem}, kScanWaitMs));
  CHECK(!IsEnabled(s.run));
  // Two more automatic scans of the empty key.
  CHECK_EQ(MostDialogsDuring(program, 2 * 2500 + 500), 0);

  SetTwoPorts();
  CHECK(ComboItemsBecome(s.ports, {"COM1", "COM2"}, kScanWaitMs));
  CHECK(WaitUntil([&] { return IsEnabled(s.run); }, 2000));

  // The key itself gone, as when the last converter goes and nothing lists ports; the
  // driver has no call for that, so Wine's own reg program deletes it.
  const auto deleted = RunUnix("wine reg delete 'HKLM\\" + std::string(kSerialCommKey) + "' /f");
  REQUIRE(deleted);
  CHECK_EQ(deleted->first, 0);
  CHECK(ComboItemsBecome(s.ports, {kNoPortsItem}, kScanWaitMs));
  CHECK(!IsEnabled(s.run));
  CHECK_EQ(MostDialogsDuring(program, 2 * 2500 + 500), 0);

  SetTwoPorts();  // creates the key again
  CHECK(ComboItemsBecome(s.ports, {"COM1", "COM2"}, kScanWaitMs));
  CHECK(WaitUntil([&] { return IsEnabled(s.run); }, 2000));
  CHECK(!FindMessageBox(program.Id()));
}

TEST_CASE("a wrong type that persists for ten seconds keeps at most one box open; then ports again") {
  Session session("reliability-registry-persistent");
  CreateServedProgramFiles();
  SetTwoPorts();
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  REQUIRE(ComboItemsBecome(s.ports, {"COM1", "COM2"}, 2000));

  SetPort("\\Device\\Serial02", os::reg::kDword, std::string("\x05\0\0\0", 4));
  const auto box = WaitForMessageBox(program, kScanWaitMs);
  REQUIRE(box);
  CHECK(box->text.find("Invalid registry data type: \"\\Device\\Serial02\"") == 0);
  // Left unanswered through four automatic scans, and F5 pressed in between.
  PostKey(s.top, tk::keys::kF5);
  CHECK_EQ(MostDialogsDuring(program, 10000), 1);
  CHECK(IsVisible(box->window));
  REQUIRE(Answer(*box, os::mb::kIdOk));
  // Hidden first, destroyed a moment later: only then does it stop counting.
  CHECK(WaitUntil([&] { return !Exists(box->window); }, 2000));

  // Answered while the fault stays: the window is usable and nothing comes back.
  CHECK(WaitUntil([&] { return IsEnabled(s.top); }, 2000));
  CHECK_EQ(MostDialogsDuring(program, 2 * 2500 + 500), 0);
  CHECK(ComboItemsRetried(s.ports).empty());
  CHECK(!IsEnabled(s.run));

  // The fault removed: the next automatic scan lists the ports and enables Execute.
  SetTwoPorts();
  CHECK(ComboItemsBecome(s.ports, {"COM1", "COM2"}, kScanWaitMs));
  CHECK(WaitUntil([&] { return IsEnabled(s.run); }, 2000));
  CHECK(!FindMessageBox(program.Id()));
  CHECK(program.Running());
}

TEST_CASE(
    "a wrong type and a bad TIMEOUT at start-up, and a fault that comes meanwhile: three boxes in order") {
  Session session("reliability-registry-startup");
  CreateServedProgramFiles();
  WriteBytes(ConfigFolder() + "\\config.txt", "VERSION=0.9.0.0\r\nTIMEOUT=soon\r\n");
  SetTwoPorts();
  SetPort("\\Device\\Serial02", os::reg::kDword, std::string("\x05\0\0\0", 4));
  Process& program = session.Start();

  auto box = WaitForMessageBox(program);
  REQUIRE(box);
  CHECK(box->text.find("Invalid registry data type: \"\\Device\\Serial02\"") == 0);
  // Another fault while the box waits; the automatic scan meets it in the box's loop.
  ClearSerialPorts();
  SetPort("\\Device\\Serial03", os::reg::kBinary, std::string("\x05", 1));
  CHECK_EQ(MostDialogsDuring(program, kScanWaitMs), 1);
  REQUIRE(Answer(*box, os::mb::kIdOk));

  const std::vector<std::string> then = {"\"soon\" is an invalid integer",
                                         "Invalid registry data type: \"\\Device\\Serial03\""};
  for (const std::string& expected : then) {
    box = WaitForMessageBox(program, 5000);
    REQUIRE(box);
    CHECK_EQ_AT(expected, box->text.find(expected), size_t{0});
    REQUIRE(Answer(*box, os::mb::kIdOk));
  }
  // The last box, hidden by the answer, counts until it is destroyed a moment later.
  CHECK(WaitUntil([&] { return !Exists(box->window); }, 2000));
  // Each shown once: the fault that stays raises nothing more, and the window is there.
  CHECK_EQ(MostDialogsDuring(program, 2 * 2500 + 500), 0);
  CHECK(IsVisible(ShownWindow(program)));
  CHECK(program.Running());
}
