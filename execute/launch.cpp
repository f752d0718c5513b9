// TEMPORARY placeholder until this subsystem lands; replaced by its real file.
#include "mainwindow/uOstrelUSBLoader.h"

void TfrmOstrelLoader::btnrunClick(tk::Control*) {}
void TfrmOstrelLoader::actExecuteExecute(tk::Control*) {}
