// The real program under Wine on a system whose ANSI code page is 1251 (the test runs
// with LANG=ru_RU.UTF-8): a settings file that an older release wrote in that code page
// loads with its Cyrillic paths intact, and the next save turns it into UTF-8 that the
// following start loads the same way.
#include <clocale>
#include <iostream>
#include <string>

#include "e2e/harness.h"
#include "e2e/journey_window.h"
#include "e2e/reliability_common.h"
#include "ostrel_version.h"

using namespace reliability;

namespace {

// "C:\Программы\Остел\ostrel.exe" and its INI file, as UTF-8 and as code page 1251.
const std::string kExe = "C:\\Программы\\Остел\\ostrel.exe";
const std::string kIni = "C:\\Программы\\Остел\\ostrel.ini";
const std::string kExe1251 = "C:\\\xcf\xf0\xee\xe3\xf0\xe0\xec\xec\xfb\\\xce\xf1\xf2\xe5\xeb\\ostrel.exe";
const std::string kIni1251 = "C:\\\xcf\xf0\xee\xe3\xf0\xe0\xec\xec\xfb\\\xce\xf1\xf2\xe5\xeb\\ostrel.ini";

enum class CodePage { k1251, kLocaleMissing, kOther };

// Whether this Wine session runs in code page 1251, and when not, whether the machine
// lacks the locale; `locale` gets the C runtime's name for the system locale.
CodePage SessionCodePage(std::string& locale) {
  // The name ends in the ANSI code page, as in "Russian_Russia.1251".
  const char* name = std::setlocale(LC_CTYPE, "");
  locale = name ? name : "";
  std::setlocale(LC_CTYPE, "C");
  if (locale.size() > 5 && locale.compare(locale.size() - 5, 5, ".1251") == 0) return CodePage::k1251;
  const auto listed = RunUnix("locale -a | grep -qi '^ru_RU\\.utf-\\?8$'");
  return listed && listed->first != 0 ? CodePage::kLocaleMissing : CodePage::kOther;
}

using journey::Screen;

Screen FindScreen(const Process& program) {
  Screen s;
  s.top = ShownWindow(program);
  REQUIRE(s.top);
  s = journey::LocateScreen(s.top);
  REQUIRE(s.exe && s.ini && s.warning && s.autoExecute);
  return s;
}

}  // namespace

TEST_CASE("a settings file in code page 1251 loads on a 1251 system, and is saved back as UTF-8") {
  std::string locale;
  const CodePage codePage = SessionCodePage(locale);
  if (codePage == CodePage::kLocaleMissing) {
    // ctest marks the test skipped on this line and shows the reason.
    std::cout << "SKIPPED: the locale ru_RU.UTF-8 is not installed on this machine "
                 "(scripts/deps.sh generates it when run as root)"
              << std::endl;
    return;
  }
  if (codePage != CodePage::k1251) {
    testkit::Fail(__FILE__, __LINE__,
                  "ru_RU.UTF-8 is installed, yet the session's locale is \"" + locale + "\"");
    return;
  }
  const std::string settings = ConfigFolder() + "\\config.txt";
  WriteBytes(settings, ThisReleaseSettings(kExe1251, kIni1251, "0").Bytes());
  // Both files exist at the Cyrillic paths, so a scan that finds them proves the
  // paths were read right; with no port the count never fires.
  WriteBytes(kExe, "MZ");
  WriteBytes(kIni, "ser_port=COM1\r\n");
  ClearSerialPorts();

  {
    Session session("reliability-codepage-1251");
    Process& program = session.Start();
    const Screen s = FindScreen(program);
    CHECK_EQ(Text(s.exe), kExe);
    CHECK_EQ(Text(s.ini), kIni);
    CHECK(WaitUntil([&] { return Text(s.warning) == "No serial ports detected!!!"; }, 5000));
    CHECK(!FindMessageBox(program.Id()));

    REQUIRE(ClickUntil(s.autoExecute, 1));
    CHECK_EQ(ReadBytes(settings), ThisReleaseSettings(kExe, kIni, "5").Bytes());
    Close(s.top);
    CHECK(program.WaitForExit());
  }

  Session session("reliability-codepage-utf8");
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  CHECK_EQ(Text(s.exe), kExe);
  CHECK_EQ(Text(s.ini), kIni);
  CHECK_EQ(CheckState(s.autoExecute), 1);
  CHECK(!FindMessageBox(program.Id()));
  Close(s.top);
  CHECK(program.WaitForExit());
}
