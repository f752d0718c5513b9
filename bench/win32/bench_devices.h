// The device lookup's own cost: listing the Ports-class devices and tying them to the
// listed ports.
#pragma once

namespace bench {

void RunDeviceFigures(int samples);

}  // namespace bench
