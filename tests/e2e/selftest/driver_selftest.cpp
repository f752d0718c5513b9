// The driver's own test: every driver call against a small window program whose
// reactions are known, under the same Wine set-up as the real end-to-end tests.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "e2e/driver.h"
#include "e2e/harness.h"
#include "support/testkit.h"

using namespace e2e;

namespace {

constexpr const char* kCaption = "Driver Fixture";

// Starts the session's program and waits for both its top window, found by caption, and its
// visibility, so every case below fails at once if the window never comes up.
Window StartAndFind(Session& session) {
  Process& p = session.Start();
  Window top = WaitForTopWindow(p, kCaption);
  REQUIRE(top);
  REQUIRE(WaitUntil([&] { return IsVisible(top); }));
  return top;
}

// The status line is the static control at client position 15,15; the window updates it after
// answers, keys and rescans, and the checks read it to see what the program received.
std::string StatusOf(Window top) { return Text(FindChildAt(top, "Static", 15, 15)); }

// Polls the status for up to 5000 ms, because posted input is handled later by the program's own
// message loop.
bool StatusBecomes(Window top, const std::string& expected) {
  return WaitUntil([&] { return StatusOf(top) == expected; }, 5000);
}

// Takes the vector by value, so the caller's copy keeps its order.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// A missing file gives an empty string, which the size check on the picture then rejects.
std::string ReadAll(const std::string& path) {
  std::ifstream in(WindowsPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads four bytes little-endian, last byte first: the bytes 00 04 00 00 give 0x400, which is
// 1024. It needs at + 4 to be within the string.
unsigned Le32(const std::string& bytes, size_t at) {
  unsigned v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

}  // namespace

TEST_CASE("reads the window, its controls and ports set in the registry") {
  Session session("selftest-reads");
  // Wine has listed the machine's own ports at server start; only ours must remain.
  ClearSerialPorts();
  AddSerialPort("\\Device\\VCP0", "COM7");
  AddSerialPort("\\Device\\Serial9", "COM12");
  Window top = StartAndFind(session);

  // The client area, not the outer window, so the frame's size does not enter the check.
  Rect client = ClientRect(top);
  CHECK_EQ(client.width, 525);
  CHECK_EQ(client.height, 280);

  struct Row {
    const char* cls;
    int x, y;
    const char* text;
    bool visible, enabled;
  } rows[] = {
      {"Static", 15, 15, "ready", true, true},      {"Button", 15, 45, "Ask", true, true},
      {"Button", 105, 45, "Disabled", true, false}, {"Button", 195, 45, "Option", true, true},
      {"Static", 305, 45, "Hidden", false, true},   {"Button", 435, 245, "Quit 3", true, true},
  };
  // A missing control is reported under its text and skipped, so the remaining rows are still
  // checked.
  for (const Row& row : rows) {
    Window w = FindChildAt(top, row.cls, row.x, row.y);
    CHECK_EQ_AT(row.text, static_cast<bool>(w), true);
    if (!w) continue;
    CHECK_EQ_AT(row.text, Text(w), std::string(row.text));
    CHECK_EQ_AT(row.text, IsVisible(w), row.visible);
    CHECK_EQ_AT(row.text, IsEnabled(w), row.enabled);
  }
  // Finding by text and finding by position must give the same window.
  CHECK(FindChild(top, "Button", "Option") == FindChildAt(top, "Button", 195, 45));
  CHECK(!FindChild(top, "Button", "No such button"));
  CHECK_EQ(CheckState(FindChild(top, "Button", "Option")), 0);

  Window ports = FindChildAt(top, "ComboBox", 15, 85);
  REQUIRE(ports);
  CHECK_EQ(ComboCount(ports), 2);
  // Sorted, because this case does not check the order of the list; as strings, "COM12" sorts
  // before "COM7".
  CHECK(Sorted(ComboItems(ports)) == (std::vector<std::string>{"COM12", "COM7"}));
  CHECK_EQ(ComboSelection(ports), 0);
}

TEST_CASE("registry stand-ins store values of every kind as given") {
  const std::string key = "Software\\Ostrel Driver Test";
  ClearRegistryValues(Root::kCurrentUser, key);
  SetRegistryString(Root::kCurrentUser, key, "plain", "COM3");
  SetRegistryString(Root::kCurrentUser, key, "empty", "");
  SetRegistryValue(Root::kCurrentUser, key, "no data", os::reg::kSz, "");
  SetRegistryValue(Root::kCurrentUser, key, "number", os::reg::kDword, std::string("\x05\0\0\0", 4));
  // The DWORD value is absent from the expected result, so only string values are read back; a
  // string set empty and a kSz with no data both read as "".
  auto values = RegistryStrings(Root::kCurrentUser, key);
  std::sort(values.begin(), values.end());
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  CHECK(values == (Pairs{{"empty", ""}, {"no data", ""}, {"plain", "COM3"}}));

  ClearRegistryValues(Root::kCurrentUser, key);
  CHECK(RegistryStrings(Root::kCurrentUser, key).empty());
  ClearRegistryValues(Root::kCurrentUser, key + "\\missing");  // nothing to clear is no error
}

TEST_CASE("a posted click opens a message box, and each answer reaches the program") {
  Session session("selftest-message-box");
  Window top = StartAndFind(session);
  CHECK(!FindMessageBox(session.process().Id()));

  struct Row {
    int button;
    const char* status;
  } rows[] = {{os::mb::kIdCancel, "answer: Cancel"}, {os::mb::kIdOk, "answer: OK"}};
  // Each row clicks Ask again, because every answer closes the box.
  for (const Row& row : rows) {
    Click(FindChild(top, "Button", "Ask"));
    auto box = WaitForMessageBox(session.process());
    REQUIRE(box);
    CHECK_EQ_AT(row.status, box->caption, std::string(kCaption));
    CHECK_EQ_AT(row.status, box->text, std::string("Proceed with the test?"));
    CHECK(box->buttons == (std::vector<int>{os::mb::kIdOk, os::mb::kIdCancel}));
    CHECK(Answer(*box, row.button));
    CHECK_EQ_AT(row.status, StatusBecomes(top, row.status), true);
  }
}

TEST_CASE("clicks, posted F-keys and typed Ctrl+F12 reach the program") {
  Session session("selftest-keys");
  ClearSerialPorts();
  Window top = StartAndFind(session);
  Window ports = FindChildAt(top, "ComboBox", 15, 85);
  CHECK_EQ(ComboCount(ports), 0);

  Click(FindChild(top, "Button", "Option"));
  // The click takes effect asynchronously, so the check state is polled.
  CHECK(WaitUntil([&] { return CheckState(FindChild(top, "Button", "Option")) == 1; }, 5000));

  // A port added while the program runs is seen on its next read.
  AddSerialPort("\\Device\\Serial4", "COM5");
  PostKey(top, tk::keys::kF5);
  // "rescans: 1" shows that this F5 was the first rescan, and the combo then holds only the port
  // added after start-up.
  CHECK(StatusBecomes(top, "rescans: 1"));
  CHECK(ComboItems(ports) == (std::vector<std::string>{"COM5"}));

  // A posted F12 carries no Ctrl; typed input does.
  PostKey(top, tk::keys::kF12);
  CHECK(StatusBecomes(top, "F12"));
  CHECK(TypeCtrlKey(top, tk::keys::kF12));
  CHECK(StatusBecomes(top, "Ctrl+F12"));
}

TEST_CASE("waits for the program to end and reads its exit code") {
  struct Row {
    const char* how;
    bool closeBox;
    std::uint32_t code;
  } rows[] = {{"closed", true, 0}, {"quit button", false, 3}};
  // Each row needs its own session, because the program ends in each one.
  for (const Row& row : rows) {
    Session session(std::string("selftest-exit-") + (row.closeBox ? "close" : "quit"));
    Window top = StartAndFind(session);
    if (row.closeBox)
      Close(top);
    else
      Click(FindChild(top, "Button", "Quit 3"));
    CHECK_EQ_AT(row.how, session.process().WaitForExit(), true);
    CHECK_EQ_AT(row.how, session.process().Running(), false);
    CHECK_EQ_AT(row.how, session.process().ExitCode(), row.code);
  }

  Session session("selftest-exit-deadline");
  StartAndFind(session);
  CHECK(!session.process().WaitForExit(300));  // still running: the wait gives up
}

TEST_CASE("a failed case leaves a screenshot of the screen") {
  // Without an artifacts folder, the screenshot has nowhere to go.
  REQUIRE(!GetOptions().artifacts.empty());
  const std::string path = GetOptions().artifacts + "/selftest-failure-picture.bmp";
  // Removes any picture from an earlier run, so that only a picture written now can pass.
  std::remove(WindowsPath(path).c_str());
  {
    Session session("selftest-failure-picture");
    StartAndFind(session);
    ++testkit::Failures();  // stands in for a failed check while the window is up
  }
  // The inner braces end the session while the count is raised; lowering it afterwards keeps this
  // case from failing.
  --testkit::Failures();

  std::string bmp = ReadAll(path);
  // 54 bytes is the BMP file header plus the info header; width is stored at offset 18 and height
  // at offset 22.
  REQUIRE(bmp.size() > 54);
  CHECK_EQ(bmp.substr(0, 2), std::string("BM"));
  CHECK_EQ(Le32(bmp, 18), 1024u);  // the virtual desktop's size
  CHECK_EQ(Le32(bmp, 22), 768u);
  // At 24 bits per pixel a row is 1024 × 3 = 3072 bytes, already a multiple of four, so no padding
  // is added: 54 + 3072 × 768 = 2359350.
  CHECK_EQ(bmp.size(), 54u + 1024u * 3u * 768u);
  // The window is on it: not every pixel is the desktop's colour.
  std::string pixels = bmp.substr(54);
  // Any byte outside the three byte values of the first pixel shows a colour other than the
  // desktop's.
  CHECK(pixels.find_first_not_of(pixels.substr(0, 3)) != std::string::npos);
}
