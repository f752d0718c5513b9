// The start-up order, what each activation does, and the configuration selection handler.
#include "mainwindow/uOstrelUSBLoader.h"

void TfrmOstrelLoader::FormCreate(tk::Control*) {
  if (!MigrateConfigFolder()) {
    Hide();
    App().Terminate();
    return;
  }
  SetClientHeight(280);
  FAutoExecArmed = false;
  actEnumerate.Execute();
  FProgramVersion = GetVersionString();
  LoadSettings();
}

void TfrmOstrelLoader::FormActivate(tk::Control*) {
  // Top first, then left, so that the hint reads as a sentence after the count.
  lblManyPorts.SetTop(13);
  lblManyPorts.SetLeft(154);
  ResetCreditLine();
  actEnumerate.Execute();
}

void TfrmOstrelLoader::cmbConfigChange(tk::Control*) { SaveSettings(); }
