// The real program under Wine while a second process holds one of its files, as a
// virus scanner or an indexer does right after a file is written: config.txt held for
// a second while the auto-execute box is clicked is saved without a box; the INI file
// held with read sharing for a second while Execute runs is rewritten and the served
// program starts; held for 2 s, the window answers every message sent to it meanwhile
// and the served program starts once; held past the wait, the save-failure box comes once, the INI file
// is unchanged and the window stays usable.
#include <string>

#include "e2e/harness.h"
#include "e2e/reliability_common.h"

using namespace reliability;

namespace {

const std::string kServedFolder = "C:\\Velcor Held";
const std::string kExe = kServedFolder + "\\ostrel.exe";
const std::string kIni = kServedFolder + "\\ostrel.ini";
const std::string kRecord = kServedFolder + "\\cmdline.txt";
const std::string kOldIni = "[serial]\nser_port=COM1\nbaud=9600\n";
const std::string kNewIni = "[serial]\r\nser_port=COM4\r\nbaud=9600\r\n";
const char kSaveFailedStart[] = "INI file cannot be saved!!!";

// The served program (the stand-in) and its LF INI file, the settings naming them with
// auto-execute off and "Standard" chosen, and one port, COM4.
void Prepare() {
  // The stand-in that the case before started may still be running from the folder.
  REQUIRE(WaitUntil([] {
    std::error_code error;
    fs::remove_all(P(kServedFolder), error);
    return !error;
  }));
  fs::create_directories(P(kServedFolder));
  fs::copy_file(Helper("e2e_served_standin.exe"), P(kExe));
  WriteBytes(kIni, kOldIni);
  WriteBytes(ConfigFolder() + "\\config.txt", ThisReleaseSettings(kExe, kIni, "0").Bytes());
  ClearSerialPorts();
  AddSerialPort("\\Device\\Serial0", "COM4");
}

// A second process that holds `path` open for reading with `sharing` ("r", "rw")
// for `ms` milliseconds (0: until it is ended), once it has taken hold.
Process Hold(const std::string& path, const char* sharing, int ms) {
  static int holds = 0;
  const std::string marker = ConfigFolder() + "\\held-" + std::to_string(++holds);
  Process holder =
      Process::Start(Helper("e2e_file_holder.exe"),
                     "\"" + marker + "\" " + sharing + " " + std::to_string(ms) + " \"" + path + "\"");
  REQUIRE(WaitUntil([&] { return Exists(marker); }));
  fs::remove(P(marker));
  return holder;
}

// The files prepared before the session starts its program.
const char* Prepared(const char* name) {
  Prepare();
  return name;
}

// The program started on prepared files, once the scan has let Execute be pressed.
struct ReadyToExecute {
  explicit ReadyToExecute(const char* name) : session(Prepared(name)) {
    session.Start();
    top = ShownWindow(session.process());
    REQUIRE(top);
    run = FindChild(top, "Button", "Execute");
    REQUIRE(run);
    REQUIRE(WaitUntil([&] { return IsEnabled(run); }));
  }
  Session session;
  Window top, run;
};

}  // namespace

TEST_CASE("config.txt held for a second by a scanner: the click on auto-execute is saved, no box") {
  Prepare();
  Session session("held-config");
  Process& program = session.Start();
  const Window top = ShownWindow(program);
  REQUIRE(top);
  const Window check = FindChild(top, "Button", "Auto-execute (seconds):");
  REQUIRE(check);
  const std::string path = ConfigFolder() + "\\config.txt";
  // A scanner shares reading and writing, not deletion: the replace is refused while
  // it reads.
  Process holder = Hold(path, "rw", 1000);
  REQUIRE(ClickUntil(check, 1));
  CHECK(holder.WaitForExit());
  // The window answers while the save waits, so the box shows its state before the
  // file is written: the file is read until it is. A read of ours that meets the
  // replace is a hold like any other, waited for.
  CHECK(WaitUntil([&] { return ReadBytes(path).find("\r\nTIMEOUT=5\r\n") != std::string::npos; }));
  CHECK(!Exists(ConfigFolder() + "\\config-new.txt"));
  CHECK(!FindMessageBox(program.Id()));
  Close(top);
  CHECK(program.WaitForExit());
}

TEST_CASE("the INI file held with read sharing for a second: Execute rewrites it and starts, no box") {
  ReadyToExecute ready("held-ini-moment");
  Process& program = ready.session.process();
  Process holder = Hold(kIni, "r", 1000);
  Click(ready.run);
  if (!program.WaitForExit()) {
    const auto box = FindMessageBox(program.Id());
    CHECK_EQ(box ? box->text : std::string("no box either"), std::string("the program ended"));
    REQUIRE(false);
  }
  CHECK_EQ(program.ExitCode(), 0u);
  REQUIRE(WaitUntil([] { return !ReadBytes(kRecord).empty(); }));
  CHECK(ReadBytes(kRecord).find("\"Standard\"") != std::string::npos);
  CHECK_EQ(ReadBytes(kIni), kNewIni);
  for (const std::string& backup : {kIni + ".bck", ConfigFolder() + "\\ostrel.ini.bck"})
    CHECK_EQ_AT(backup, ReadBytes(backup), kOldIni);
  CHECK_EQ(ReplaceLeftovers(kIni), 0);
}

TEST_CASE("the INI file held for 2 s at Execute: the window answers throughout; rewritten, started once") {
  ReadyToExecute ready("held-ini-answering");
  Process& program = ready.session.process();
  Process holder = Hold(kIni, "r", 2000);
  Click(ready.run);
  // A second click while the first Execute waits stays queued behind it: the program
  // has ended by the time it could be taken.
  Click(ready.run);
  // Asked while the holder keeps the file, that is while the program waits for it: what
  // comes after (the start of the served program, the window's end) is no wait.
  int asked = 0, answered = 0;
  while (holder.Running() && program.Running() && asked < 100) {
    const bool answers = Answers(ready.top, 250);
    if (!answers && !WindowExists(ready.top)) break;  // the start has ended the program
    ++asked;
    if (answers) ++answered;
    program.WaitForExit(100);
  }
  CHECK(asked >= 10);  // the wait took part of the 2 s, asked every 100 ms
  CHECK_EQ(answered, asked);
  CHECK(holder.WaitForExit());
  REQUIRE(program.WaitForExit());
  CHECK_EQ(program.ExitCode(), 0u);
  REQUIRE(WaitUntil([] { return !ReadBytes(kRecord).empty(); }));
  CHECK(ReadBytes(kRecord).find("\"Standard\"") != std::string::npos);
  CHECK_EQ(ReadBytes(kIni), kNewIni);
  // Started once: the one start ended the program, and no box of a second Execute came.
  CHECK_EQ(ReplaceLeftovers(kIni), 0);
}

TEST_CASE(
    "the INI file held past the wait: the save-failure box once, the file unchanged, the window usable") {
  ReadyToExecute ready("held-ini-long");
  Process& program = ready.session.process();
  // Longer than the whole wait (under 2.5 s), far shorter than an editor would.
  Process holder = Hold(kIni, "r", 4000);
  Click(ready.run);
  const auto box = WaitForMessageBox(program);
  REQUIRE(box);
  CHECK_EQ(box->caption, std::string("Ostrel USB Loader Error"));
  CHECK_EQ(box->text.substr(0, sizeof kSaveFailedStart - 1), std::string(kSaveFailedStart));
  CHECK(holder.Running());  // the box came while the file was still held
  REQUIRE(Answer(*box, os::mb::kIdOk));
  CHECK(!WaitUntil([&] { return FindMessageBox(program.Id()).has_value(); }, 1000));
  CHECK(IsEnabled(ready.top));
  CHECK_EQ(ReadBytes(kIni), kOldIni);
  CHECK_EQ(ReplaceLeftovers(kIni), 0);
  CHECK(!Exists(kRecord));

  // Usable: once the holder has let go, Execute goes through.
  CHECK(holder.WaitForExit());
  Click(ready.run);
  REQUIRE(program.WaitForExit());
  CHECK_EQ(ReadBytes(kIni), kNewIni);
}
