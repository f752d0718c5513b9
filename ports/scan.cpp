// TEMPORARY placeholder until this subsystem lands; replaced by its real file.
#include "mainwindow/uOstrelUSBLoader.h"

void TfrmOstrelLoader::actEnumerateExecute(tk::Control*) {}
void TfrmOstrelLoader::tmrNoSerialTimer(tk::Control*) {}
void TfrmOstrelLoader::tmrAutoScanTimer(tk::Control*) {}
void TfrmOstrelLoader::btnReloadClick(tk::Control*) {}
void TfrmOstrelLoader::FillPortList() {}
