// The Execute button on the window (its decisions are tabled in execute_launch_plan_test):
// the served program started both ways, that the program then ends, and the boxes of the three ways it can
// stop short (the INI file not saved, no port line in it, the start failing) with what follows each.
#include <string>

#include "support/fake_profile.h"
#include "support/testkit.h"
#include "support/window_fixture.h"

namespace {

using Call = os::FakePlatform::ShellCall;

const std::string kExe = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe";
const std::string kIni = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini";
const std::string kDir = fake_profile::kConfigFolder;

// Matched whole against the box, blank lines and the run of blanks at the end of the fourth line
// included, so any change to the wording shows up here.
const std::string kFailureText =
    "INI file cannot be saved!!!\r\n"
    "\r\n"
    "If you are manually editing the INI file, please close      \r\n"
    "the editing application and try again.\r\n"
    "\r\n"
    "If INI file saving still fails, please reboot your PC\r\n";

// The default paths in place and port COM4 selected; FormCreate is not run, so the
// click is the only thing that acts.
struct LaunchFixture : WindowFixture {
  LaunchFixture() {
    os.AddFolder(kDir);
    // The configuration folder is set directly because FormCreate does not run. The second backup
    // of the INI file is written into it, as the no-port-line test reads back from kDir.
    Access::ConfigDir(w) = kDir;
    os.AddFile(kExe, "MZ");
    // The file names COM1, so a successful rewrite to the selected COM4 shows as a change of
    // contents.
    os.AddFile(kIni, "ser_port=COM1\r\n");
    w.cbbPorts.SetItems({"COM4"});
    w.cbbPorts.SetItemIndex(0);
    // Shown, so the tests can see whether a box hides or disables the window while it is open.
    w.Show();
  }
};

}  // namespace

TEST_CASE("Execute rewrites the INI file, starts the served program as chosen and ends the program") {
  struct Row {
    const char* note = nullptr;
    int index = 0;
    bool shellWorks = false;
    Call call;
  };
  // Both rows let the shell succeed and differ only in the configuration index. That index picks
  // between an execute of the quoted path with the quoted name and an open of the bare path.
  const Row rows[] = {
      {"Standard: quoted path, quoted name", 1, true, {"execute", "\"" + kExe + "\"", "\"Standard\""}},
      {"None: opened as it is, no argument", 0, true, {"open", kExe, ""}},
  };
  for (const Row& r : rows) {
    LaunchFixture f;
    f.os.shellResult = r.shellWorks;
    f.w.cmbConfig.SetItemIndex(r.index);
    REQUIRE(f.w.cmbConfig.ItemIndex() == r.index);
    f.w.btnrun.UserClick();
    CHECK_EQ_AT(r.note, Show(f.os.shellLog), Show({r.call}));
    CHECK_EQ_AT(r.note, f.os.Contents(kIni), std::string("ser_port=COM4\r\n"));
    CHECK_EQ_AT(r.note, f.app.Terminated(), true);
    CHECK_EQ_AT(r.note, f.os.boxes.size(), size_t{0});
  }
}

TEST_CASE("an INI file that cannot be saved: the box on a disabled window, then usable again") {
  LaunchFixture f;
  f.os.Find(kIni)->readOnly = true;
  bool disabledWhileOpen = false;
  // The answer's callback runs while the box is up, the only moment the window's disabled state
  // can be seen.
  f.os.answers.push_back({os::mb::kIdOk, [&] { disabledWhileOpen = !f.w.Enabled(); }});

  f.w.btnrun.UserClick();

  REQUIRE(f.os.boxes.size() == 1);
  CHECK_EQ(f.os.boxes[0].text, kFailureText);
  CHECK_EQ(f.os.boxes[0].caption, std::string("Ostrel USB Loader Error"));
  CHECK_EQ(f.os.boxes[0].flags, os::mb::kOk | os::mb::kIconError);
  CHECK(disabledWhileOpen);
  CHECK(f.w.Enabled());
  CHECK(f.w.Visible());
  CHECK(!f.app.Terminated());
  CHECK(f.os.shellLog.empty());
  // The read-only file keeps its COM1 line: a failed save writes nothing.
  CHECK_EQ(f.os.Contents(kIni), std::string("ser_port=COM1\r\n"));
  // Auto-execute off: nothing else happens, and the next click tries again.
  CHECK(!f.w.tmr1sec.Enabled());
  CHECK_EQ(f.w.lblAutoExecuteTimeOut.Caption(), std::string("5"));
  // A second click goes through the whole attempt again and gives a second box, so the failure
  // leaves nothing that blocks a retry.
  f.w.btnrun.UserClick();
  CHECK_EQ(f.os.boxes.size(), size_t{2});
}

TEST_CASE("with auto-execute on, a failed save restarts the count at the full length") {
  LaunchFixture f;
  f.os.Find(kIni)->readOnly = true;
  f.w.chkAutoExucute.SetChecked(true);
  Access::AutoExecArmed(f.w) = true;  // as the firing's own scan left it for the one port
  f.w.UpDown1.Hide();
  // Position 7 is the length the count restarts from. The label's 0 in red stands for the end of a
  // count, so the 7 in green checked below can only come from the restart.
  f.w.UpDown1.SetPosition(7);
  f.w.lblAutoExecuteTimeOut.SetCaption("0");
  f.w.lblAutoExecuteTimeOut.SetFontColour(tk::colours::kRed);
  // As after a firing: window hidden, count stopped.
  f.w.Hide();
  bool shownWhileOpen = false;
  f.os.answers.push_back({os::mb::kIdOk, [&] { shownWhileOpen = f.w.Visible(); }});

  f.w.btnrunClick(&f.w);

  CHECK_EQ(f.os.boxes.size(), size_t{1});
  CHECK(shownWhileOpen);  // the box comes up over the window, not over nothing
  CHECK_EQ(f.w.lblAutoExecuteTimeOut.Caption(), std::string("7"));
  CHECK(f.w.lblAutoExecuteTimeOut.GetFont().colour == tk::colours::kGreen);  // far from the end again
  CHECK(f.w.tmr1sec.Enabled());
  CHECK(f.w.Enabled());
}

// With the INI file gone, the rewrite cannot even back it up, and the error reaches the
// application's default box, whose caption lacks the word Error. The hidden arrows, which a
// running count would leave, still do not bring the timer back.
TEST_CASE("a missing INI file reaches the default error box; nothing starts, nothing restarts") {
  LaunchFixture f;
  f.os.RemoveFile(kIni);
  f.w.UpDown1.Hide();  // even with auto-execute on, an error does not restart the count
  f.w.btnrun.UserClick();
  REQUIRE(f.os.boxes.size() == 1);
  CHECK_EQ(f.os.boxes[0].text, tk::Application::ErrorBoxText("Unable to open file \"" + kIni + "\""));
  CHECK_EQ(f.os.boxes[0].caption, std::string("Ostrel USB Loader"));
  CHECK(f.os.shellLog.empty());
  CHECK(!f.app.Terminated());
  CHECK(f.w.Enabled());
  CHECK(!f.w.tmr1sec.Enabled());
}

TEST_CASE("a start that fails: its box over the usable window, the INI file new, nothing restarted") {
  struct Row {
    const char* note;
    int index;
    bool autoExecute;  // as the countdown leaves it: window hidden, count stopped
  };
  const Row rows[] = {
      {"Standard, pressed", 1, false},
      {"None, pressed", 0, false},
      {"Standard, from the countdown", 1, true},
  };
  for (const Row& r : rows) {
    LaunchFixture f;
    f.os.shellResult = false;
    // The fake's failure text is appended to the box text after a blank line.
    f.os.shellFailure = "The file is not a program.";
    f.w.cmbConfig.SetItemIndex(r.index);
    if (r.autoExecute) {
      f.w.chkAutoExucute.SetChecked(true);
      f.w.UpDown1.Hide();
      f.w.UpDown1.SetPosition(7);
      f.w.lblAutoExecuteTimeOut.SetCaption("0");
      f.w.Hide();
    }
    bool shownAndDisabled = false;
    f.os.answers.push_back({os::mb::kIdOk, [&] { shownAndDisabled = f.w.Visible() && !f.w.Enabled(); }});

    f.w.btnrunClick(&f.w);

    REQUIRE(f.os.boxes.size() == 1);
    CHECK_EQ_AT(r.note, f.os.boxes[0].text,
                std::string("Unable to start \"" + kExe + "\"\r\n\r\nThe file is not a program."));
    CHECK_EQ_AT(r.note, f.os.boxes[0].caption, std::string("Ostrel USB Loader Error"));
    CHECK_EQ_AT(r.note, f.os.boxes[0].flags, os::mb::kOk | os::mb::kIconError);
    CHECK_EQ_AT(r.note, shownAndDisabled, true);
    CHECK_EQ_AT(r.note, f.w.Visible() && f.w.Enabled(), true);
    CHECK_EQ_AT(r.note, f.app.Terminated(), false);
    // The failed start is still logged, as a single shell call.
    CHECK_EQ_AT(r.note, f.os.shellLog.size(), size_t{1});
    // Written correctly before the start was tried; the backups keep the old line.
    CHECK_EQ_AT(r.note, f.os.Contents(kIni), std::string("ser_port=COM4\r\n"));
    // The .bck beside the INI file holds the COM1 line, so the backup is taken before the rewrite.
    CHECK_EQ_AT(r.note, f.os.Contents(kIni + ".bck"), std::string("ser_port=COM1\r\n"));
    // No box loop: the count is not started again.
    CHECK_EQ_AT(r.note, f.w.tmr1sec.Enabled(), false);
    // The label is left as the row set it: 0 after a countdown, the default 5 otherwise.
    CHECK_EQ_AT(r.note, f.w.lblAutoExecuteTimeOut.Caption(), std::string(r.autoExecute ? "0" : "5"));

    // Usable: once the cause is mended, Execute starts the served program.
    f.os.shellResult = true;
    // Only the shell result changes. The same handler now starts the program, ends it and adds no
    // box, so the earlier failure left the window fully working.
    f.w.btnrunClick(&f.w);
    CHECK_EQ_AT(r.note, f.app.Terminated(), true);
    CHECK_EQ_AT(r.note, f.os.boxes.size(), size_t{1});
  }
}

TEST_CASE("no port line in the INI file: asked first; Yes starts, No stays and restarts nothing") {
  const std::string question = "No line of the INI file \"" + kIni +
                               "\" contains \"ser_port=COM\": the port was not set to COM4.\r\n"
                               "\r\nStart Ostrel anyway?";
  const std::string emptyPrefixQuestion =
      "The port line prefix is empty, so no line of the INI file \"" + kIni +
      "\" could be set: the port was not set to COM4.\r\n\r\nStart Ostrel anyway?";
  struct Row {
    const char* note;
    std::string prefix;
    std::string ini;
    int answer;
    bool autoExecute;
    std::string text;
  };
  // In the second row the INI file does have ser_port=COM1, but the prefix ends in a blank and
  // COM1 follows COM directly. So no line contains it, and the question quotes the prefix with its
  // blank.
  const Row rows[] = {
      {"no such line, Yes", "ser_port=COM", "[serial]\r\nbaud=9600\r\n", os::mb::kIdYes, false, question},
      {"a blank too many, No", "ser_port=COM ", "ser_port=COM1\r\n", os::mb::kIdNo, false,
       "No line of the INI file \"" + kIni +
           "\" contains \"ser_port=COM \": the port was not set to COM4.\r\n\r\nStart Ostrel anyway?"},
      {"empty prefix, Yes", "", "ser_port=COM1\r\n", os::mb::kIdYes, false, emptyPrefixQuestion},
      {"from the countdown, No", "ser_port=COM", "[serial]\r\n", os::mb::kIdNo, true, question},
      {"from the countdown, Yes", "ser_port=COM", "[serial]\r\n", os::mb::kIdYes, true, question},
  };
  for (const Row& r : rows) {
    LaunchFixture f;
    f.os.AddFile(kIni, r.ini);
    f.w.edtCOM.SetText(r.prefix);
    f.w.cmbConfig.SetItemIndex(1);
    // Hidden arrows and a hidden window stand for a firing from the countdown; the question still
    // has to show the window, which the callback checks.
    if (r.autoExecute) {
      f.w.chkAutoExucute.SetChecked(true);
      f.w.UpDown1.Hide();
      f.w.Hide();
    }
    bool shownAndDisabled = false;
    f.os.answers.push_back({r.answer, [&] { shownAndDisabled = f.w.Visible() && !f.w.Enabled(); }});

    f.w.btnrunClick(&f.w);

    REQUIRE(f.os.boxes.size() == 1);
    CHECK_EQ_AT(r.note, f.os.boxes[0].text, r.text);
    CHECK_EQ_AT(r.note, f.os.boxes[0].caption, std::string("Ostrel USB Loader"));
    CHECK_EQ_AT(r.note, f.os.boxes[0].flags, os::mb::kYesNo | os::mb::kIconWarning);
    CHECK_EQ_AT(r.note, shownAndDisabled, true);
    // Nothing is written either way, and both backups are made as always.
    CHECK_EQ_AT(r.note, f.os.Contents(kIni), r.ini);
    CHECK_EQ_AT(r.note, f.os.Contents(kIni + ".bck"), r.ini);
    // Besides the backup next to the INI file, a second copy goes into the configuration folder
    // under the INI file's own name.
    CHECK_EQ_AT(r.note, f.os.Contents(kDir + "\\ostrel.ini.bck"), r.ini);
    const bool yes = r.answer == os::mb::kIdYes;
    CHECK_EQ_AT(r.note, Show(f.os.shellLog),
                yes ? Show({{"execute", "\"" + kExe + "\"", "\"Standard\""}}) : "");
    CHECK_EQ_AT(r.note, f.app.Terminated(), yes);
    // After No, the window stays usable and the count is not restarted, even in the countdown
    // rows.
    if (!yes) {
      CHECK_EQ_AT(r.note, f.w.Visible() && f.w.Enabled(), true);
      CHECK_EQ_AT(r.note, f.w.tmr1sec.Enabled(), false);
    }
  }
}

// Index 0 makes the start an open of the bare path. The Yes answer leads straight to it, and its
// failure brings the error box after the question.
TEST_CASE("no port line, Yes, and the start fails: both boxes, in that order, and the program stays") {
  LaunchFixture f;
  f.os.AddFile(kIni, "[serial]\r\n");
  f.w.cmbConfig.SetItemIndex(0);
  f.os.shellResult = false;
  f.os.answers.push_back({os::mb::kIdYes, nullptr});
  f.w.btnrun.UserClick();
  REQUIRE(f.os.boxes.size() == 2);
  CHECK_EQ(f.os.boxes[0].caption, std::string("Ostrel USB Loader"));
  CHECK_EQ(f.os.boxes[1].caption, std::string("Ostrel USB Loader Error"));
  CHECK_EQ(f.os.boxes[1].text, "Unable to start \"" + kExe + "\"\r\n\r\n" + f.os.shellFailure);
  CHECK_EQ(Show(f.os.shellLog), Show({{"open", kExe, ""}}));
  CHECK(!f.app.Terminated());
  CHECK(f.w.Enabled());
}

TEST_CASE("the Execute action itself does nothing") {
  LaunchFixture f;
  // Execute returns true, so the action has a handler, yet the checks below find no shell call,
  // box, backup or ending. The work tested above is reached through the button and btnrunClick,
  // not through this action.
  CHECK(f.w.actExecute.Execute());  // bound, and runs
  CHECK(f.os.shellLog.empty());
  CHECK(f.os.boxes.empty());
  CHECK(!f.os.HasFile(kIni + ".bck"));
  CHECK(!f.app.Terminated());
}
