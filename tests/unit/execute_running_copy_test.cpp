// Ostrel already running: the window with a copy running at start-up or started while
// it is open (which process is the served executable: os::SamePath, tabled in
// platform_file_names_test): the strip's line, no count armed, Execute's question, and
// the count armed again once the copy ends.
#include <string>
#include <vector>

#include "ports/scan_outcome.h"
#include "support/ports_fixture.h"
#include "support/testkit.h"

namespace {

using ports_fixture::kExe;
using ports_fixture::kIni;
const std::string kOriginalIni = "[serial]\r\nser_port=COM1\r\n";

}  // namespace

TEST_CASE("a copy running at start-up: the strip's line, no count, and its end arms the count at once") {
  struct Row {
    const char* what = nullptr;
    os::FakePlatform::RunningProcess process;
    bool seen = false;
  };
  const Row rows[] = {
      {"the served executable", {kExe, true, true}, true},
      {"the same file name in another folder", {"D:\\Ostrel\\ostrel.exe", true, true}, false},
      {"a process that cannot be opened", {kExe, true, false}, false},
  };
  for (const Row& r : rows) {
    PortsFixture f;
    f.AutoExecute(2);
    f.List({"COM3"});
    f.os.processes.push_back(r.process);
    f.Start();
    CHECK_EQ_AT(r.what, f.w.lblConverterProblem.Visible(), r.seen);
    if (r.seen) CHECK_EQ_AT(r.what, f.w.lblConverterProblem.Caption(), std::string(ports::kRunningLine));
    f.app.Advance(5000);
    // No second copy while it runs; the INI file stays as the running copy read it.
    CHECK_EQ_AT(r.what, f.os.shellLog.size(), size_t{r.seen ? 0u : 1u});
    CHECK_EQ_AT(r.what, f.os.Contents(kIni) == kOriginalIni, r.seen);
    if (!r.seen) continue;
    CHECK_EQ_AT(r.what, f.os.processListings, 1);

    // The copy ends: the line goes and the count, armed again, starts Ostrel on COM3.
    f.os.processes.front().running = false;
    CHECK_EQ_AT(r.what, f.app.SignalProcessEnds(), 1);
    CHECK_EQ_AT(r.what, f.w.lblConverterProblem.Visible(), false);
    f.app.Advance(3000);
    CHECK_EQ_AT(r.what, f.os.Contents(kIni), std::string("[serial]\r\nser_port=COM3\r\n"));
    CHECK_EQ_AT(r.what, f.os.shellLog.size(), size_t{1});
    CHECK_EQ_AT(r.what, f.app.Terminated(), true);
  }
}

TEST_CASE("a copy started while the window is open is found at Execute: No leaves all, Yes executes") {
  for (const int answer : {os::mb::kIdNo, os::mb::kIdYes}) {
    const bool yes = answer == os::mb::kIdYes;
    PortsFixture f;
    f.List({"COM3"});
    f.Start();
    REQUIRE(!f.w.lblConverterProblem.Visible());
    f.os.processes.push_back({kExe});
    f.os.answers.push_back({answer, {}});
    f.w.btnrun.UserClick();
    REQUIRE(f.os.boxes.size() == 1u);
    CHECK_EQ(f.os.boxes[0].text, std::string("Ostrel is already running. Start another copy of it anyway?"));
    CHECK_EQ(f.os.boxes[0].caption, std::string("Ostrel USB Loader"));
    CHECK_EQ(f.os.boxes[0].flags, os::mb::kYesNo | os::mb::kIconQuestion);
    CHECK_EQ(f.os.Contents(kIni) == kOriginalIni, !yes);
    CHECK_EQ(f.os.shellLog.size(), size_t{yes ? 1u : 0u});
    CHECK_EQ(f.app.Terminated(), yes);
    if (yes) continue;
    // Found, it is said and waited for like one running at start-up.
    CHECK_EQ(f.w.lblConverterProblem.Caption(), std::string(ports::kRunningLine));
    CHECK(f.w.Enabled());
    f.os.processes.front().running = false;
    f.app.SignalProcessEnds();
    CHECK(!f.w.lblConverterProblem.Visible());
  }
}

TEST_CASE(
    "the countdown's end finds a copy started meanwhile: the box, and after No the count waits for its end") {
  PortsFixture f;
  f.AutoExecute(2);
  f.List({"COM3"});
  f.Start();
  f.os.processes.push_back({kExe});
  f.os.answers.push_back({os::mb::kIdNo, {}});
  f.app.Advance(3000);
  REQUIRE(f.os.boxes.size() == 1u);
  CHECK_EQ(f.os.Contents(kIni), kOriginalIni);
  CHECK(f.w.Visible());
  f.app.Advance(10000);
  CHECK_EQ(f.os.boxes.size(), size_t{1});
  CHECK(f.os.shellLog.empty());
  f.os.processes.front().running = false;
  f.app.SignalProcessEnds();
  f.app.Advance(3000);
  CHECK_EQ(f.os.Contents(kIni), std::string("[serial]\r\nser_port=COM3\r\n"));
  CHECK(f.app.Terminated());
}
