// TEMPORARY placeholder until this subsystem lands; replaced by its real file.
#include "mainwindow/uOstrelUSBLoader.h"

bool TfrmOstrelLoader::RewriteIniPortLine() { return false; }
