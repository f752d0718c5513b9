// Execute's decisions as tables: the step after each outcome of the INI rewrite, the command that starts the
// served program for each configuration choice, and the question asked when no port line was found.
#include <string>

#include "execute/launch_plan.h"
#include "support/testkit.h"

using execute::IniRewrite;
using execute::NextStep;

// A written file and one that already named the port both go on to the start, so Execute needs no
// actual rewrite to proceed. Only a failed save stops it outright, and a missing port line leaves
// the choice to a question.
TEST_CASE("after the rewrite: report a failed save, ask without a port line, else start") {
  struct Row {
    const char* what;
    IniRewrite rewrite;
    NextStep next;
  };
  const Row rows[] = {
      {"written", IniRewrite::kWritten, NextStep::kStart},
      {"already that port", IniRewrite::kUnchanged, NextStep::kStart},
      {"no port line: the user decides", IniRewrite::kNoPortLine, NextStep::kAskFirst},
      {"not saved: nothing starts", IniRewrite::kNotSaved, NextStep::kReportNotSaved},
  };
  for (const Row& r : rows) {
    CHECK_EQ_AT(r.what, static_cast<int>(execute::AfterRewrite(r.rewrite)), static_cast<int>(r.next));
  }
}

// Index 0 in these rows turns the call into an open of the bare path, unquoted even with blanks,
// and with no parameters. Every other index, including -1 for no selection, quotes the path and
// the name separately. So a name like Site A config arrives as one argument, and no selection
// still passes an empty quoted one.
TEST_CASE("the start command: None opens the file as it is, any other choice passes its name quoted") {
  const std::string exe = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe";
  struct Row {
    const char* what;
    std::string exe;
    int index;
    std::string name;
    // expected
    bool open;
    std::string file;
    std::string parameters;
  };
  const Row rows[] = {
      {"None", exe, 0, "None", true, exe, ""},
      {"Standard", exe, 1, "Standard", false, "\"" + exe + "\"", "\"Standard\""},
      {"no selection: an empty quoted argument", exe, -1, "", false, "\"" + exe + "\"", "\"\""},
      {"blanks in the path and the name arrive whole", "D:\\My Tools\\Ostrel 2\\ostrel.exe", 1,
       "Site A config", false, "\"D:\\My Tools\\Ostrel 2\\ostrel.exe\"", "\"Site A config\""},
      {"None with blanks: opened unquoted", "D:\\My Tools\\ostrel.exe", 0, "None", true,
       "D:\\My Tools\\ostrel.exe", ""},
  };
  for (const Row& r : rows) {
    const execute::StartCommand command = execute::StartCommandFor(r.exe, r.index, r.name);
    CHECK_EQ_AT(r.what, command.open, r.open);
    CHECK_EQ_AT(r.what, command.file, r.file);
    CHECK_EQ_AT(r.what, command.parameters, r.parameters);
  }
}

// The prefix is shown in quotes exactly as typed, so a trailing blank that keeps every line from
// matching is visible to the user. An empty prefix, which the rewrite never matches, gets its own
// wording instead of quoting nothing.
TEST_CASE("the question without a port line names the file, the prefix or its absence, and the port") {
  const std::string ini = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini";
  struct Row {
    const char* what;
    std::string prefix;
    std::string text;
  };
  const Row rows[] = {
      {"no line holds the prefix", "ser_port=COM",
       "No line of the INI file \"" + ini +
           "\" contains \"ser_port=COM\": the port was not set to COM4.\r\n\r\nStart Ostrel anyway?"},
      {"a blank too many shows in the quotes", "ser_port=COM ",
       "No line of the INI file \"" + ini +
           "\" contains \"ser_port=COM \": the port was not set to COM4.\r\n\r\nStart Ostrel anyway?"},
      {"an empty prefix", "",
       "The port line prefix is empty, so no line of the INI file \"" + ini +
           "\" could be set: the port was not set to COM4.\r\n\r\nStart Ostrel anyway?"},
  };
  for (const Row& r : rows) CHECK_EQ_AT(r.what, execute::NoPortLineQuestion(ini, r.prefix, "COM4"), r.text);
}
