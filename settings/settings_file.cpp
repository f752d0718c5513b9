// TEMPORARY placeholder until this subsystem lands; replaced by its real file.
#include "mainwindow/uOstrelUSBLoader.h"

void TfrmOstrelLoader::LoadSettings() {}
void TfrmOstrelLoader::SaveSettings() {}
