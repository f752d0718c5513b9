// The hover effect of the credit line: bold and blue with a hand cursor while the
// mouse is over it, back to normal over the bare window or bottom panel.
#include "mainwindow/uOstrelUSBLoader.h"

void TfrmOstrelLoader::ResetCreditLine() {
  pnl1.SetFontStyle(pnl1.GetFont().style & ~tk::kBold);
  pnl1.SetFontColour(tk::colours::kWindowText);
  SetCursor(tk::Cursor::Default);
}

void TfrmOstrelLoader::pnl1MouseMove(tk::Control*, int, int) {
  pnl1.SetFontStyle(pnl1.GetFont().style | tk::kBold);
  pnl1.SetFontColour(tk::colours::kBlue);
  pnl1.SetCursor(tk::Cursor::HandPoint);
}

void TfrmOstrelLoader::pnl3MouseMove(tk::Control*, int, int) { ResetCreditLine(); }

void TfrmOstrelLoader::FormMouseMove(tk::Control*, int, int) { ResetCreditLine(); }
