// The shell shortcuts: the mail link, Device Manager after focusing the port list,
// and the configuration folder opened as it is.
#include <string>
#include <vector>

#include "support/fake_profile.h"
#include "support/testkit.h"
#include "support/window_fixture.h"

namespace {

const std::string kLocal = fake_profile::kLocalAppData;
const std::string kDir = fake_profile::kConfigFolder;

// One shell call as text, so that a mismatch shows both sides. The shortcuts leave
// a failure to Windows' own prompts.
std::string Shell(const std::string& kind, const std::string& target, const std::string& parameters = "",
                  os::ShellPrompts prompts = os::ShellPrompts::kSystem) {
  return kind + " \"" + target + "\" [" + parameters + "]" +
         (prompts == os::ShellPrompts::kSystem ? " Windows prompts" : " we report");
}
std::string Shell(const os::FakePlatform::ShellCall& call) {
  return Shell(call.kind, call.target, call.parameters, call.prompts);
}

// Services that note which control had the focus at each shell open, to tell the
// order of "focus, then open" from "open, then focus".
struct FocusAtOpen : os::FakePlatform {
  tk::Form* form = nullptr;
  std::vector<std::string> focused;
  os::ShellResult ShellOpen(const std::string& target, os::ShellPrompts prompts) override {
    tk::Control* c = form ? form->ActiveControl() : nullptr;
    focused.push_back(c ? c->Name() : "(none)");
    return FakePlatform::ShellOpen(target, prompts);
  }
};

}  // namespace

TEST_CASE("the credit panel opens the mail link as written, and a failed open is left to Windows' prompt") {
  for (bool shellWorks : {true, false}) {
    WindowFixture f;
    f.os.shellResult = shellWorks;
    f.Start();
    f.os.shellLog.clear();
    f.w.pnl1.UserClick();
    const char* note = shellWorks ? "shell works" : "shell fails";
    CHECK_EQ_AT(note, f.os.shellLog.size(), size_t{1});
    if (!f.os.shellLog.empty()) {
      CHECK_EQ_AT(
          note, Shell(f.os.shellLog[0]),
          Shell("open",
                "mailto:Alex Marin <alex.marin@example.com>?subject=Comments on Ostrel Loader v 0.6"));
    }
    CHECK_EQ_AT(note, f.os.boxes.size(), size_t{0});
  }
}

TEST_CASE("Device Manager opens after the port list has taken the focus") {
  FocusAtOpen os;
  tk::HeadlessApplication app;
  app.SetMessageBox(
      [&os](const std::string& t, const std::string& c, unsigned fl) { return os.MessageBox(t, c, fl); });
  TfrmOstrelLoader w(app, os);
  os.form = &w;
  os.shellResult = false;  // no console to open: still nothing to report
  app.CreateForm(w);
  app.Run(w);
  w.edtINI.SetFocus();
  os.shellLog.clear();
  os.focused.clear();

  w.btnDeviceManager.UserClick();

  CHECK_EQ(os.shellLog.size(), size_t{1});
  if (!os.shellLog.empty()) CHECK_EQ(Shell(os.shellLog[0]), Shell("open", "devmgmt.msc"));
  CHECK_EQ(os.focused.size(), size_t{1});
  if (!os.focused.empty()) CHECK_EQ(os.focused[0], std::string("cbbPorts"));
  CHECK(w.cbbPorts.Focused());
  CHECK_EQ(os.boxes.size(), size_t{0});
}

TEST_CASE("Ctrl+F12 opens the configuration folder as it is, even empty or missing, and creates nothing") {
  struct Row {
    const char* name;
    std::string configDir;
  };
  const Row rows[] = {
      {"folder not created yet", kDir},
      {"no folder known", ""},
  };
  for (const Row& r : rows) {
    WindowFixture f;
    f.os.AddFolder(kLocal);
    f.os.shellResult = false;
    f.Start();
    Access::ConfigDir(f.w) = r.configDir;
    f.os.shellLog.clear();

    CHECK_EQ_AT(r.name, f.w.UserShortcut({tk::keys::kF12, true}), true);

    CHECK_EQ_AT(r.name, f.os.shellLog.size(), size_t{1});
    if (!f.os.shellLog.empty()) CHECK_EQ_AT(r.name, Shell(f.os.shellLog[0]), Shell("open", r.configDir));
    CHECK_EQ_AT(r.name, f.os.FolderExists(kDir), false);
    CHECK_EQ_AT(r.name, f.os.boxes.size(), size_t{0});
  }
}
