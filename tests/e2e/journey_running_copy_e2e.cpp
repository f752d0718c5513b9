// Journey: Ostrel left open from an earlier start. The loader says so in its strip, starts
// no second copy and leaves the INI file as the running copy read it; when that copy ends
// the countdown runs and starts Ostrel on the port; and Execute while a copy runs asks
// first, No changing nothing.
#include "e2e/journey_common.h"

using namespace journey;

namespace {

const char kRunningLine[] =
    "Ostrel is already running: close it, and the loader starts it on the selected port";

// The served program's stand-in started as the copy left open, once it is up.
Process StartRunningCopy(const ServedProgram& served) {
  const std::string marker = served.folder + "\\running.txt";
  fs::remove(marker);
  Process copy = Process::Start(served.exe, "--stay");
  REQUIRE(WaitUntil([&] { return fs::exists(marker); }));
  return copy;
}

}  // namespace

TEST_CASE(
    "a copy left running with auto-execute on: said, no second start; its end starts Ostrel on the port") {
  Session session("journey-running-copy");
  const ServedProgram served("C:\\Ostrel Journey\\Running");
  served.Install("2");
  ListOnlyPorts({"COM4"});
  Process copy = StartRunningCopy(served);
  Process& program = session.Start();
  const Screen s = FindScreen(program);

  const Window line = WaitForStrip(s.top, kRunningLine);
  REQUIRE(line);
  if (!GetOptions().artifacts.empty()) {
    Repaint(s.top);
    SaveScreenshot(GetOptions().artifacts + "/running-copy.bmp");
  }
  // Twice the count's length: nothing started, the INI file untouched.
  WaitUntil([] { return false; }, 4500);
  CHECK(program.Running());
  CHECK(!fs::exists(served.record));
  CHECK_EQ(ReadAll(served.ini), served.oldIni);
  CHECK(!FindMessageBox(program.Id()));

  // The copy closes: the line goes and the count starts Ostrel on COM4.
  copy.Kill();
  CHECK(WaitUntil([&] { return !IsVisible(line); }, 3000));
  served.CheckStartedWith("COM4");
  CHECK(program.WaitForExit());
}

TEST_CASE("Execute while a copy runs: the question, and No changes nothing") {
  Session session("journey-running-execute");
  const ServedProgram served("C:\\Ostrel Journey\\Running Execute");
  served.Install("0");
  ListOnlyPorts({"COM4"});
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  REQUIRE(WaitUntil([&] { return IsEnabled(s.run); }));
  // Started while the window is open: found at Execute.
  Process copy = StartRunningCopy(served);
  Click(s.run);
  const auto box = WaitForMessageBox(program);
  REQUIRE(box);
  CHECK_EQ(box->caption, std::string("Ostrel USB Loader"));
  CHECK_EQ(box->text, std::string("Ostrel is already running. Start another copy of it anyway?"));
  CHECK(box->buttons == std::vector<int>({os::mb::kIdYes, os::mb::kIdNo}));
  REQUIRE(Answer(*box, os::mb::kIdNo));
  CHECK(WaitForStrip(s.top, kRunningLine));
  CHECK(program.Running());
  CHECK(IsEnabled(s.top));
  CHECK(!fs::exists(served.record));
  CHECK_EQ(ReadAll(served.ini), served.oldIni);

  // Yes starts a second copy as Execute does today.
  Click(s.run);
  const auto again = WaitForMessageBox(program);
  REQUIRE(again);
  REQUIRE(Answer(*again, os::mb::kIdYes));
  served.CheckStartedWith("COM4");
  CHECK(program.WaitForExit());
  copy.Kill();
}

TEST_CASE("at 144 DPI the running-copy line is whole inside the grown window") {
  Session session("journey-running-144");
  const ServedProgram served("C:\\Ostrel Journey\\Running144");
  served.Install("0");
  // Where Wine reads the screen's DPI when a program starts: 144 as a DWORD.
  SetRegistryValue(Root::kCurrentUser, "Control Panel\\Desktop", "LogPixels", os::reg::kDword,
                   std::string("\x90\0\0\0", 4));
  ListOnlyPorts({"COM4"});
  Process copy = StartRunningCopy(served);
  Process& program = session.Start();
  const Window top = WaitForTopWindow(program, kCaption);
  REQUIRE(top);
  const Window line = WaitForStrip(top, kRunningLine);
  REQUIRE(line);
  const Rect r = PlaceInParent(line);
  CHECK(r.top >= (212 + 66) * 3 / 2);
  CHECK(r.top + r.height <= ClientRect(top).height);
  if (!GetOptions().artifacts.empty()) {
    Repaint(top);
    SaveScreenshot(GetOptions().artifacts + "/running-copy-144dpi.bmp");
  }
  Close(top);
  CHECK(program.WaitForExit());
  copy.Kill();
}
