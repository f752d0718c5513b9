// TEMPORARY placeholder until this subsystem lands; replaced by its real file.
#include "mainwindow/uOstrelUSBLoader.h"

std::string TfrmOstrelLoader::GetConfigFolder(bool) { return {}; }
bool TfrmOstrelLoader::MigrateConfigFolder() { return true; }
void TfrmOstrelLoader::EnsureConfigDir() {}
