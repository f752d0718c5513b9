// TfrmOstrelLoader: the program's one window, its controls, actions, timers, handlers
// and state. The methods are defined in the folder of the subsystem they belong to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "execute/launch_plan.h"
#include "platform/held_files.h"
#include "platform/platform.h"
#include "ports/device_info.h"
#include "ports/port_problems.h"
#include "toolkit/application.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/key_watch.h"
#include "toolkit/process_watch.h"

struct TfrmOstrelLoaderTestAccess;

class TfrmOstrelLoader : public tk::Form {
 public:
  TfrmOstrelLoader(tk::Application& app, os::Platform& platform);

  using IniRewrite = execute::IniRewrite;  // what RewriteIniPortLine did

  // The client height the window shows from its creation on: the designed 535 less
  // the help text's and picture's hidden area below the controls.
  static constexpr int kShownClientHeight = 280;

  // --- controls on the window, top to bottom (mainwindow/layout.cpp) ---
  tk::Label lbl2;
  tk::Label lblCount;
  tk::Label lblNoSerial;
  tk::Label lblManyPorts;
  tk::Label lbl1;
  tk::ComboBox cbbPorts;
  tk::BitBtn btnReload;
  tk::Label lbl6;
  tk::BitBtn btnDeviceManager;
  tk::Label lbl3;
  tk::Edit edtExecutable;
  tk::BitBtn btnExecutable;
  tk::Label lbl4;
  tk::Edit edtINI;
  tk::BitBtn btnIniFile;
  tk::Label lbl5;
  tk::Edit edtCOM;
  tk::Label Label1;
  tk::ComboBox cmbConfig;
  tk::Panel pnl3;
  // --- controls on the bottom panel pnl3 ---
  tk::CheckBox chkAutoExucute;
  tk::Panel lblAutoExecuteTimeOut;
  tk::UpDown UpDown1;
  tk::BitBtn btnrun;
  tk::Panel pnl2;
  tk::Panel pnl1;
  // What the selected port is (its device, and whether it is the converter used
  // last), in the free corner left of the auto-execute box, ending where the labels
  // of the fields above end.
  tk::Label lblPortDevice;
  // --- a strip below the bottom panel, shown (the window growing by its height) only
  // while a converter is plugged in without a working port (what is wrong with it) or
  // a copy of the served program runs already ---
  tk::Label lblConverterProblem;
  // Below it, while it names converters: a link to open each in Device Manager.
  tk::Link lnkDeviceManager;
  // --- hidden controls below the visible area ---
  tk::Memo memoHelp;
  tk::Image img1;
  tk::BitBtn btOpenConfigDir;

  // --- actions and timers ---
  tk::ActionList actlst1;
  tk::Action actEnumerate;
  tk::Action actHelp;
  tk::Action actMail;
  tk::Action actOpenConfigDir;
  tk::Action actExecute;
  tk::Action actExit;
  tk::Action actBrowsExecutable;
  tk::Action actBrowseINIFile;
  tk::Timer tmrNoSerial;
  tk::Timer tmrAutoScan;
  tk::Timer tmr1sec;
  // Waits for a burst of device changes to end (250 ms of quiet) before the devices are
  // looked at again, but no longer than 1 s from the burst's first message.
  tk::Timer tmrDeviceChange;
  tk::Timer tmrDeviceChangeLatest;
  // Rescans as soon as the registry's list of serial ports changes (ports/port_watch.cpp).
  tk::KeyWatch wchPorts{*this, "wchPorts"};
  // Waits for the end of a copy of the served program that runs already.
  tk::ProcessWatch wchOstrel{*this};

  // --- handlers ---
  // mainwindow/startup.cpp
  void FormCreate(tk::Control* Sender);
  void FormActivate(tk::Control* Sender);
  void cmbConfigChange(tk::Control* Sender);
  // mainwindow/hover.cpp
  void FormMouseMove(tk::Control* Sender, int X, int Y);
  void pnl3MouseMove(tk::Control* Sender, int X, int Y);
  void pnl1MouseMove(tk::Control* Sender, int X, int Y);
  // ports/scan.cpp
  void actEnumerateExecute(tk::Control* Sender);
  void tmrNoSerialTimer(tk::Control* Sender);
  void tmrAutoScanTimer(tk::Control* Sender);
  void btnReloadClick(tk::Control* Sender);
  void cbbPortsChange(tk::Control* Sender);
  // ports/port_watch.cpp
  void wchPortsChange(tk::Control* Sender);
  // ports/port_devices.cpp
  void FormDeviceChange(tk::Control* Sender);
  void tmrDeviceChangeTimer(tk::Control* Sender);
  // execute/launch.cpp
  void btnrunClick(tk::Control* Sender);
  void actExecuteExecute(tk::Control* Sender);
  // execute/running_watch.cpp
  void wchOstrelEnd(tk::Control* Sender);
  // execute/countdown.cpp
  void tmr1secTimer(tk::Control* Sender);
  void chkAutoExucuteClick(tk::Control* Sender);
  void UpDown1Click(tk::Control* Sender, tk::UpDownButton Button);
  // help/help_export.cpp
  void actHelpExecute(tk::Control* Sender);
  // help/shortcuts.cpp
  void actMailExecute(tk::Control* Sender);
  void btnDeviceManagerClick(tk::Control* Sender);
  void lnkDeviceManagerClick(tk::Control* Sender);
  void actOpenConfigDirExecute(tk::Control* Sender);
  void btnExecutableClick(tk::Control* Sender);
  void btnIniFileClick(tk::Control* Sender);

 private:
  friend struct ::TfrmOstrelLoaderTestAccess;

  // settings/config_folder.cpp
  std::string GetConfigFolder(bool current);
  // Renames the old configuration folder; false when the user cancelled.
  bool MigrateConfigFolder();
  // Creates FConfigDir when it is not an existing folder (one level).
  void EnsureConfigDir();
  // settings/settings_file.cpp
  void LoadSettings();
  void SaveSettings();
  // ports/scan.cpp: the scan of every trigger; lookAtDevices looks at the devices
  // even when the port list is unchanged (start-up, F5, the rescan button, a device
  // change), which every scan does when it has changed.
  void ScanPorts(bool lookAtDevices);
  // ports/port_devices.cpp
  // The devices behind the listed ports, the converters without a working port (the
  // strip shows them), and the converter used last read again.
  void LookAtDevices(const std::vector<std::string>& portNames);
  // The strip shows FConverterProblems, the window growing or shrinking by its height.
  void ShowConverterProblems();
  // After a successful Execute: the executed port's device becomes the converter used
  // last, within what is left of Execute's wait for held files. Never throws: the
  // served program has been started whatever happens here.
  void RememberConverter(os::HeldFileWait& wait);
  // ports/port_watch.cpp: points wchPorts at the serial-port key.
  void WatchPorts();
  // execute/ini_rewrite.cpp
  // Every file it writes waits for a held file within `wait`, the action's one budget.
  IniRewrite RewriteIniPortLine(os::HeldFileWait& wait);
  // execute/running_watch.cpp: whether a copy of the served executable runs; watches
  // it, and when that changes the strip and the scan's outcome follow.
  bool LookForRunningCopy();
  // execute/countdown.cpp, the one owner of the count and its display: on (or on again)
  // from the full length with the armed look; off with the length in black on white.
  void StartCountdown();
  void StopCountdown();
  // mainwindow/version.cpp
  void GetFileVersionNumbers(std::uint16_t& Major, std::uint16_t& Minor, std::uint16_t& Release,
                             std::uint16_t& Build);
  std::string GetVersionString();
  // mainwindow/hover.cpp
  void ResetCreditLine();

  os::Platform& FPlatform;

  // settings/config_folder.cpp writes it once at start-up; settings/, ports/, help/ and
  // execute/ini_rewrite.cpp name files in it (os::ConfigFile).
  std::string FConfigDir;
  // settings/settings_file.cpp writes both: the file's VERSION, read by help/help_export.cpp;
  // loading under way, read by the handlers that save (settings/, execute/countdown.cpp).
  std::string FCfgVersion;
  bool FLoading = false;
  // execute/countdown.cpp alone writes and reads it: the seconds left of the count.
  std::int32_t FCountdown = 0;
  // mainwindow/startup.cpp writes it once: the exe's own version, which a save records
  // (settings/settings_file.cpp) and the help export compares (help/help_export.cpp).
  std::string FProgramVersion;

  // --- written by ports/scan.cpp alone, each scan from its outcome ---
  // The listed ports (0 while none or the listing failed) and whether the countdown
  // may run: read by the countdown's tick (execute/countdown.cpp).
  std::int32_t FPortCount = 0;
  bool FAutoExecArmed = false;
  // Armed although several ports are listed, because the selected one is the converter
  // used last: the countdown's end runs Execute only while it still holds.
  bool FArmedForConverter = false;
  // The selection in cbbPorts is the user's own pick, which the next scan keeps while a
  // port of its name is listed (set by cbbPortsChange, read by the scan).
  bool FPortPicked = false;
  // The registry listing error last reported, so that a persisting error is shown
  // once rather than on every automatic scan; empty after a good listing.
  std::string FReportedListError;

  // execute/running_watch.cpp writes it: a copy of the served executable runs (the
  // one wchOstrel waits on). Read by the scan (no count is armed) and the strip.
  bool FOstrelRunning = false;

  // help/shortcuts.cpp writes it when a device's properties could not be opened and its
  // instance id went on the clipboard instead; the strip says so while it names that
  // device (ports/port_devices.cpp).
  std::string FCopiedDeviceId;

  // --- written by ports/port_devices.cpp when it looks at the devices ---
  // The listed ports with their devices, read by the scan (the devices shown, the
  // converter found) and by RememberConverter after Execute. Empty with no port.
  std::vector<ports::PortInfo> FPortInfos;
  // The kit of converters used before, the most recent first, read by the scan; empty
  // while there is no readable memory. Only what finds them: Execute reads the file
  // again to update it.
  std::vector<ports::DeviceIdentity> FConverterMemory;
  // The converters plugged in without a working port, read by the scan (no count is
  // armed while there is one); empty when a device listing failed.
  std::vector<ports::ConverterProblem> FConverterProblems;
};
