// Journey: the served program's executable, and later its INI file, is missing. The
// warning line names the missing file and Execute is off; putting the file in place
// (no browsing) clears both within one automatic scan, and Execute then works.
#include "e2e/journey_common.h"

using namespace journey;

TEST_CASE("a missing executable or INI file is named until the file appears, within one scan") {
  Session session("journey-missing-files");
  const ServedProgram served("C:\\Ostrel Journey\\Missing");
  served.Install("0");  // auto-execute off: only the warning and Execute decide
  ListOnlyPorts({"COM3"});

  struct Case {
    std::string path;
    std::string warning;
    void (ServedProgram::*install)() const;
  };
  const Case cases[] = {
      {served.exe, "Ostrel executable not found!!!", &ServedProgram::InstallExe},
      {served.ini, "Ostrel config (INI) file not found!!!", &ServedProgram::InstallIni},
  };
  fs::remove(cases[0].path);  // missing from the start
  Process& program = session.Start();
  const Screen s = FindScreen(program);

  for (const Case& c : cases) {
    fs::remove(c.path);
    CHECK_EQ_AT(c.warning, WarningShows(s, c.warning), true);
    CHECK_EQ_AT(c.warning, WaitUntil([&] { return !IsEnabled(s.run); }, 1000), true);
    CHECK_EQ_AT(c.warning, Text(s.count), std::string("1"));

    (served.*c.install)();
    CHECK_EQ_AT(c.warning, WarningGoesQuiet(s), true);
    CHECK_EQ_AT(c.warning, IsEnabled(s.run), true);
  }

  Click(s.run);
  REQUIRE(program.WaitForExit());
  CHECK_EQ(program.ExitCode(), 0u);
  served.CheckStartedWith("COM3");
}
