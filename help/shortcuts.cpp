// TEMPORARY placeholder until this subsystem lands; replaced by its real file.
#include "mainwindow/uOstrelUSBLoader.h"

void TfrmOstrelLoader::actMailExecute(tk::Control*) {}
void TfrmOstrelLoader::btnDeviceManagerClick(tk::Control*) {}
void TfrmOstrelLoader::actOpenConfigDirExecute(tk::Control*) {}
void TfrmOstrelLoader::btnExecutableClick(tk::Control*) {}
void TfrmOstrelLoader::btnIniFileClick(tk::Control*) {}
