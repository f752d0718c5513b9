// The immediate rescan: a converter plugged in or pulled out changes the registry's
// list of serial ports, and the port box follows within moments rather than at the
// next automatic scan, up to 2.5 s later.
#include "mainwindow/uOstrelUSBLoader.h"
#include "ports/serial_list.h"

void TfrmOstrelLoader::WatchPorts() {
  wchPorts.SetSubKey(ports::kSerialCommSubKey);
  wchPorts.OnChange = [this](tk::Control* s) { wchPortsChange(s); };
}

// The same scan as every other trigger, so a change seen here and one seen by the
// timer end in the same state; a scan that finds nothing new redraws nothing. A
// changed list has the devices looked at by itself.
void TfrmOstrelLoader::wchPortsChange(tk::Control*) { ScanPorts(false); }
