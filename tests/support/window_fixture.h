// A window on the headless toolkit and the fake services, with reach into its
// private state, for the window-level tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/fake/fake_platform.h"
#include "support/fake_profile.h"
#include "toolkit/headless/headless_application.h"

struct TfrmOstrelLoaderTestAccess {
  static std::string& ConfigDir(TfrmOstrelLoader& w) { return w.FConfigDir; }
  static std::string& CfgVersion(TfrmOstrelLoader& w) { return w.FCfgVersion; }
  static std::int32_t& PortCount(TfrmOstrelLoader& w) { return w.FPortCount; }
  static bool& AutoExecArmed(TfrmOstrelLoader& w) { return w.FAutoExecArmed; }
  static std::string& ProgramVersion(TfrmOstrelLoader& w) { return w.FProgramVersion; }
  static bool& Loading(TfrmOstrelLoader& w) { return w.FLoading; }
  static std::string GetConfigFolder(TfrmOstrelLoader& w, bool current) { return w.GetConfigFolder(current); }
  static void LoadSettings(TfrmOstrelLoader& w) { w.LoadSettings(); }
  static void SaveSettings(TfrmOstrelLoader& w) { w.SaveSettings(); }
  // One rewrite as an action of its own, with the whole wait for held files.
  static TfrmOstrelLoader::IniRewrite RewriteIniPortLine(TfrmOstrelLoader& w) {
    os::HeldFileWait wait(w.FPlatform);
    return w.RewriteIniPortLine(wait);
  }
  static std::string GetVersionString(TfrmOstrelLoader& w) { return w.GetVersionString(); }
};
using Access = TfrmOstrelLoaderTestAccess;

// The shell calls the window made, one after another, each as kind(target)(parameters)
// and whether Windows may prompt, for comparing whole sequences.
inline std::string Show(const std::vector<os::FakePlatform::ShellCall>& calls) {
  std::string out;
  for (const os::FakePlatform::ShellCall& c : calls) {
    out += c.kind + "(" + c.target + ")(" + c.parameters + ")" +
           (c.prompts == os::ShellPrompts::kCaller ? " " : "[Windows prompts] ");
  }
  return out;
}

namespace execute {

// The rewrite's outcome by name, for the checks' messages.
inline std::ostream& operator<<(std::ostream& out, IniRewrite outcome) {
  switch (outcome) {
    case IniRewrite::kWritten:
      return out << "written";
    case IniRewrite::kUnchanged:
      return out << "unchanged";
    case IniRewrite::kNoPortLine:
      return out << "no port line";
    case IniRewrite::kNotSaved:
      return out << "not saved";
  }
  return out << "?";
}

}  // namespace execute

// The window before FormCreate has run: tests set up the fake, then call Create().
struct WindowFixture {
  os::FakePlatform os;
  tk::HeadlessApplication app;
  TfrmOstrelLoader w{app, os};

  WindowFixture() {
    app.SetTitle("Ostrel USB Loader");
    app.SetMessageBox(
        [this](const std::string& t, const std::string& c, unsigned f) { return os.MessageBox(t, c, f); });
  }
  void Create() { app.CreateForm(w); }
  // Creation, then the run step's show and first activation.
  void Start() {
    Create();
    app.Run(w);
  }
};
