// The real program under Wine reading the real serial-port key: every value type and
// NUL placement, a value of the wrong type reported once while it persists, and values
// changed while the program runs seen at the next scan.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/driver.h"
#include "e2e/harness.h"
#include "e2e/journey_window.h"
#include "support/testkit.h"

using namespace e2e;

namespace {

const char kCaption[] = "Ostrel USB Loader v 0.9";
const char kFolder[] = "C:\\Program Files\\Velcor\\Ostrel";
const char kNoPortsItem[] = "==  No ports ==";
// One automatic scan period and a margin for a slow Wine start.
const int kScanWaitMs = 2500 + 4000;

// The two files at the paths the edits hold by default, so that only the ports decide.
void CreateServedProgramFiles() {
  std::filesystem::create_directories(kFolder);
  std::ofstream(std::string(kFolder) + "\\ostrel.exe", std::ios::binary) << "MZ";
  std::ofstream(std::string(kFolder) + "\\ostrel.ini", std::ios::binary) << "ser_port=COM1\r\n";
}

// Text as the registry stores REG_SZ data: UTF-16LE units, NULs only where written.
std::string Utf16(const std::string& ascii) {
  std::string bytes;
  for (char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

void SetPortValue(const std::string& name, std::uint32_t type, const std::string& data) {
  SetRegistryValue(Root::kLocalMachine, kSerialCommKey, name, type, data);
}

using journey::Screen;

Screen FindScreen(Process& program) {
  Screen s;
  s.top = WaitForTopWindow(program, kCaption);
  REQUIRE(s.top);
  REQUIRE(WaitUntil([&] { return IsVisible(s.top); }));
  s = journey::LocateScreen(s.top);
  REQUIRE(s.ports && s.count && s.warning && s.run);
  return s;
}

Screen StartProgram(Session& session) { return FindScreen(session.Start()); }

std::string ShowItems(const std::vector<std::string>& items) {
  std::string out = "{";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + testkit::Show(items[i]);
  return out + "}";
}

}  // namespace

TEST_CASE("every value type and NUL placement as the port box shows it") {
  Session session("ports-types");
  CreateServedProgramFiles();
  ClearSerialPorts();
  // Wine enumerates values sorted by name, so the names give the order.
  SetPortValue("\\Device\\Serial0", os::reg::kSz, Utf16(std::string("COM3\0", 5)));
  SetPortValue("\\Device\\Serial1", os::reg::kSz, Utf16("COM4"));  // no terminating NUL
  SetPortValue("\\Device\\Serial2", os::reg::kSz, Utf16(std::string("COM5\0junk\0", 10)));
  SetPortValue("\\Device\\Serial3", os::reg::kExpandSz, Utf16(std::string("%PORT%6\0", 8)));
  SetPortValue("\\Device\\Serial4", os::reg::kDword, "");  // no data: an empty name
  SetPortValue("\\Device\\Serial5", os::reg::kSz, "");
  SetPortValue("\\Device\\Serial6", os::reg::kSz, Utf16(std::string("\0", 1)));
  SetPortValue("\\Device\\Serial7", os::reg::kSz, Utf16(std::string("My Port\0", 8)));
  Screen s = StartProgram(session);

  const std::vector<std::string> want = {"COM3", "COM4", "COM5", "%PORT%6", "", "", "", "\"My Port\""};
  CHECK_EQ(ShowItems(ComboItemsRetried(s.ports)), ShowItems(want));
  CHECK_EQ(ComboSelection(s.ports), 0);
  CHECK_EQ(Text(s.count), std::string("8"));
  CHECK(IsEnabled(s.run));
  CHECK(!IsVisible(s.warning));
  CHECK(!FindMessageBox(session.process().Id()));
}

TEST_CASE("a value of the wrong type is reported once, empties the box and disables Execute") {
  Session session("ports-bad-type");
  CreateServedProgramFiles();
  ClearSerialPorts();
  SetPortValue("\\Device\\Serial0", os::reg::kSz, Utf16(std::string("COM1\0", 5)));
  SetPortValue("\\Device\\Serial1", os::reg::kDword, std::string("\x02\0\0\0", 4));
  Process& program = session.Start();

  // The scan during creation meets the fault first; the window opens once it is answered.
  auto box = WaitForMessageBox(program);
  REQUIRE(box);
  CHECK_EQ(box->caption, std::string("Ostrel USB Loader"));
  CHECK(box->text.find("Invalid registry data type: \"\\Device\\Serial1\"") == 0);
  CHECK(box->text.find("Press Cancel to kill the program.") != std::string::npos);
  REQUIRE(Answer(*box, os::mb::kIdOk));
  Screen s = FindScreen(program);
  CHECK_EQ(ComboCount(s.ports), 0);
  CHECK(!IsEnabled(s.run));

  // The activation's scan and two automatic ones meet the same fault: no second box.
  CHECK(!WaitForMessageBox(program, 2 * 2500 + 1000));
  CHECK_EQ(ComboCount(s.ports), 0);
  CHECK(!IsEnabled(s.run));

  // Fixed while the program runs: the next scan lists the ports and enables Execute.
  SetPortValue("\\Device\\Serial1", os::reg::kSz, Utf16(std::string("COM2\0", 5)));
  CHECK(ComboItemsBecome(s.ports, {"COM1", "COM2"}, kScanWaitMs));
  CHECK(WaitUntil([&] { return IsEnabled(s.run); }, 2000));

  // The same fault coming back after a good scan is reported again.
  SetPortValue("\\Device\\Serial1", os::reg::kMultiSz, Utf16(std::string("COM2\0\0", 6)));
  box = WaitForMessageBox(program, kScanWaitMs);
  REQUIRE(box);
  CHECK(box->text.find("Invalid registry data type: \"\\Device\\Serial1\"") == 0);
  CHECK(WaitUntil([&] { return ComboCount(s.ports) == 0 && !IsEnabled(s.run); }, 2000));
  REQUIRE(Answer(*box, os::mb::kIdOk));
  CHECK(program.Running());
}

TEST_CASE("values changed while the program runs are seen at the next scan") {
  Session session("ports-live");
  CreateServedProgramFiles();
  ClearSerialPorts();
  AddSerialPort("\\Device\\Serial0", "COM1");
  Screen s = StartProgram(session);
  CHECK(ComboItemsBecome(s.ports, {"COM1"}, 2000));
  CHECK_EQ(Text(s.count), std::string("1"));

  AddSerialPort("\\Device\\Serial1", "COM2");
  CHECK(ComboItemsBecome(s.ports, {"COM1", "COM2"}, kScanWaitMs));
  CHECK(WaitUntil([&] { return Text(s.count) == "2"; }, 2000));

  // A changed name, then F5 instead of waiting for the timer.
  AddSerialPort("\\Device\\Serial0", "COM9");
  PostKey(s.top, tk::keys::kF5);
  CHECK(ComboItemsBecome(s.ports, {"COM9", "COM2"}, kScanWaitMs));

  // All gone: the placeholder item and the no-ports warning, Execute off.
  ClearSerialPorts();
  CHECK(ComboItemsBecome(s.ports, {kNoPortsItem}, kScanWaitMs));
  CHECK_EQ(ComboSelection(s.ports), 0);
  CHECK(WaitUntil([&] { return Text(s.warning) == "No serial ports detected!!!"; }, 2000));
  CHECK(!IsEnabled(s.run));
  CHECK_EQ(Text(s.count), std::string("0"));
}
