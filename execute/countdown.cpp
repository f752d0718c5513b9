// TEMPORARY placeholder until this subsystem lands; replaced by its real file.
#include "mainwindow/uOstrelUSBLoader.h"

void TfrmOstrelLoader::tmr1secTimer(tk::Control*) {}
void TfrmOstrelLoader::chkAutoExucuteClick(tk::Control*) {}
void TfrmOstrelLoader::UpDown1Click(tk::Control*, tk::UpDownButton) {}
void TfrmOstrelLoader::ShowCountdown(int) {}
