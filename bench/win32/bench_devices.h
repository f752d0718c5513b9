// The device lookup's own cost: listing the Ports-class devices and tying them to the
// listed ports.
#pragma once

namespace bench {

void RunDeviceFigures(int samples);
// One look at the devices among 10, 100 and 1000 present USB devices.
void RunLookFigures(int samples);

}  // namespace bench
