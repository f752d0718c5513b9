// The start-up order, what each activation does, and the configuration selection handler.
#include <exception>

#include "mainwindow/uOstrelUSBLoader.h"

void TfrmOstrelLoader::FormCreate(tk::Control*) {
  if (!MigrateConfigFolder()) {
    Hide();
    App().Terminate();
    return;
  }
  SetClientHeight(kShownClientHeight);
  // A registry fault in the first scan is still reported, but only once the settings
  // are loaded: ending the start-up there would leave the window's defaults in place,
  // and the user's next change would save them over the settings file.
  std::exception_ptr scanError;
  try {
    actEnumerate.Execute();
  } catch (...) {
    scanError = std::current_exception();
  }
  FProgramVersion = GetVersionString();
  if (!scanError) {
    LoadSettings();
    // With the served executable's path loaded: a copy of it running keeps the
    // count from arming.
    LookForRunningCopy();
    return;
  }
  // A settings fault as well (a bad TIMEOUT): both are the user's to see, the scan's
  // first, as they came. Lost, the registry fault would also count as reported and
  // later scans would stay silent about it.
  try {
    LoadSettings();
  } catch (...) {
    App().ReportErrors({scanError, std::current_exception()});
    return;
  }
  std::rethrow_exception(scanError);
}

void TfrmOstrelLoader::FormActivate(tk::Control*) {
  // Top first, then left, so that the hint reads as a sentence after the count.
  lblManyPorts.SetTop(13);
  lblManyPorts.SetLeft(154);
  ResetCreditLine();
  ScanPorts(false);
}

void TfrmOstrelLoader::cmbConfigChange(tk::Control*) { SaveSettings(); }
