// The real program under Wine killed (TerminateProcess) at random moments while it
// writes: during a run of settings saves, config.txt is always exactly the old or the
// new settings and the next start loads it; during Execute with a large INI file, the
// INI file is always exactly the old or the rewritten text.
#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "e2e/harness.h"
#include "e2e/reliability_common.h"
#include "ostrel_version.h"

using namespace reliability;

namespace {

using Clock = std::chrono::steady_clock;

const int kKills = 20;
const std::string kFolder = "C:\\Velcor Crash\\Ostrel";
const std::string kExe = kFolder + "\\ostrel.exe";
const std::string kIni = kFolder + "\\ostrel.ini";

// The settings as the program saves them, with the check box clear or checked.
std::string Settings(bool autoExecute) {
  return ThisReleaseSettings(kExe, kIni, autoExecute ? "5" : "0").Bytes();
}

// Seeded from the clock and printed, so that a failing run can be repeated.
std::mt19937& Random() {
  static std::mt19937 random = [] {
    const auto seed = static_cast<std::uint32_t>(Clock::now().time_since_epoch().count());
    std::cout << "random seed: " << seed << std::endl;
    return std::mt19937(seed);
  }();
  return random;
}

// Lets the program run on for a random part of `span` before it is killed: this wait
// is the random moment itself, not a wait for something to happen.
void KillAtRandomMoment(Process& program, Clock::duration span) {
  std::uniform_int_distribution<long long> pick(
      0, std::chrono::duration_cast<std::chrono::microseconds>(span).count());
  std::this_thread::sleep_for(std::chrono::microseconds(pick(Random())));
  program.Kill();
}

long long Ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

}  // namespace

TEST_CASE("killed during a run of settings saves: config.txt is the old or the new one, and loads") {
  const std::string settings = ConfigFolder() + "\\config.txt";
  const std::string temporary = ConfigFolder() + "\\config-new.txt";
  WriteBytes(kExe, "MZ");
  WriteBytes(kIni, "ser_port=COM1\r\n");
  WriteBytes(settings, Settings(false));
  // No port: a checked box only waits, so nothing but the clicks changes the file.
  ClearSerialPorts();
  const int kClicks = 40;  // an even number: a run that completes ends as it began

  // One undisturbed run first: how long the program takes over the clicks sets the
  // span the kills are spread over.
  Clock::duration span{};
  {
    Session session("reliability-crash-settings-timing");
    Process& program = session.Start();
    const Window top = ShownWindow(program);
    REQUIRE(top);
    const Window check = FindChild(top, "Button", "Auto-execute (seconds):");
    REQUIRE(check);
    REQUIRE(CheckState(check) == 0);
    const Clock::time_point begin = Clock::now();
    for (int i = 0; i < kClicks + 1; ++i) Click(check);
    // The close request queues up behind the clicks, so the program ends once it has
    // handled them all. The file is read only then: a reader that does not share
    // deletion would make a save in progress fail.
    Close(top);
    REQUIRE(program.WaitForExit());
    span = Clock::now() - begin;
    REQUIRE(ReadBytes(settings) == Settings(true));
  }
  std::cout << kClicks + 1 << " saves took about " << Ms(span) << " ms" << std::endl;

  int kills = 0, changed = 0, cutMidSave = 0;
  std::string before = ReadBytes(settings);
  for (int kill = 1; kill <= kKills; ++kill) {
    const std::string at = "kill " + std::to_string(kill);
    Session session("reliability-crash-settings-" + std::to_string(kill));
    Process& program = session.Start();
    const Window top = ShownWindow(program);
    REQUIRE(top);
    const Window check = FindChild(top, "Button", "Auto-execute (seconds):");
    REQUIRE(check);
    // The last kill's file, loaded: the box shows what it says.
    CHECK_EQ_AT(at, CheckState(check), before == Settings(true) ? 1 : 0);

    // An odd number of clicks leaves the box the other way round.
    const int clicks = kClicks + 1 - 2 * static_cast<int>(Random()() % 2);
    for (int i = 0; i < clicks; ++i) Click(check);
    KillAtRandomMoment(program, span);
    REQUIRE(!program.Running());

    const std::string after = ReadBytes(settings);
    if (after != Settings(false) && after != Settings(true)) {
      // The settings are lost from here on: later kills would only repeat it.
      testkit::Fail(__FILE__, __LINE__,
                    at + ": config.txt is neither the old nor the new settings but " + testkit::Show(after) +
                        (Exists(settings) ? "" : " (missing)"));
      break;
    }
    ++kills;
    if (after != before) ++changed;
    if (Exists(temporary)) ++cutMidSave;
    before = after;
  }
  std::cout << kills << " kills: " << changed << " changed the settings, " << cutMidSave
            << " left the temporary file behind" << std::endl;
  // Kills that all came before the first save or after the last would prove nothing.
  if (kills == kKills) CHECK(changed > 0);
}

TEST_CASE("killed during Execute with a large INI file: the INI file is the old or the new text") {
  // About 4 MB of LF lines with a declaration near the start and one at the end, so
  // every line of the rewritten file differs in its break and a cut shows.
  std::string oldIni = "[serial]\nser_port=COM1\n";
  while (oldIni.size() < std::size_t{4} * 1024 * 1024)
    oldIni += "key" + std::to_string(oldIni.size()) + "=value\n";
  oldIni += "ser_port=COM2\n";
  std::string newIni;
  for (char c : oldIni) newIni += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const char* from : {"ser_port=COM1\r\n", "ser_port=COM2\r\n"})
    newIni.replace(newIni.find(from), 15, "ser_port=COM5\r\n");

  fs::remove_all(P(kFolder));
  fs::create_directories(P(kFolder));
  fs::copy_file(Helper("e2e_served_standin.exe"), P(kExe));
  WriteBytes(ConfigFolder() + "\\config.txt", Settings(false));
  ClearSerialPorts();
  AddSerialPort("\\Device\\Serial0", "COM5");

  // Starts the program on the old INI file and presses Execute once it may.
  auto startAndExecute = [&](Session& session) -> Process& {
    WriteBytes(kIni, oldIni);
    fs::remove(P(kFolder + "\\cmdline.txt"));
    Process& program = session.Start();
    const Window top = ShownWindow(program);
    REQUIRE(top);
    const Window run = FindChild(top, "Button", "Execute");
    REQUIRE(run);
    REQUIRE(WaitUntil([&] { return IsEnabled(run); }));
    Click(run);
    return program;
  };

  // One undisturbed Execute first, to learn how long it takes to end.
  Clock::duration span{};
  {
    Session session("reliability-crash-ini-timing");
    Process& program = startAndExecute(session);
    const Clock::time_point begin = Clock::now();
    REQUIRE(program.WaitForExit(60000));
    span = Clock::now() - begin;
    REQUIRE(ReadBytes(kIni) == newIni);
  }
  std::cout << "Execute with a " << oldIni.size() / 1024 << " KB INI file took about " << Ms(span) << " ms"
            << std::endl;

  int kills = 0, old = 0, rewritten = 0;
  for (int kill = 1; kill <= kKills; ++kill) {
    const std::string at = "kill " + std::to_string(kill);
    Session session("reliability-crash-ini-" + std::to_string(kill));
    Process& program = startAndExecute(session);
    KillAtRandomMoment(program, span);
    const std::string after = ReadBytes(kIni);
    if (after != oldIni && after != newIni) {
      testkit::Fail(__FILE__, __LINE__,
                    at + ": the INI file is neither the old nor the new text but " +
                        std::to_string(after.size()) + " bytes" + (Exists(kIni) ? "" : " (missing)"));
      break;
    }
    ++kills;
    if (after == oldIni) ++old;
    if (after == newIni) ++rewritten;
  }
  std::cout << kills << " kills: the INI file was left old " << old << " times and rewritten " << rewritten
            << " times" << std::endl;
  if (kills == kKills) CHECK(old > 0);
}
