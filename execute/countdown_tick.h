// The auto-execute countdown's decisions: what a one-second tick does, and whether the
// end of the count starts the served program.
#pragma once

#include <optional>
#include <string>

#include "toolkit/types.h"

namespace countdown {

// The digits as shown: the last three seconds red, to warn that the start is near.
struct Digits {
  std::string caption;
  tk::Colour colour;
};
Digits DigitsFor(int seconds);

// kWait: no port, the count waits at the full length; kHold: disarmed (several ports or
// a missing file), it stays; kCount: one second less; kFire: past 0, look again and start.
enum class Step { kWait, kHold, kCount, kFire };
struct Tick {
  Step step = Step::kHold;
  int remaining = 0;             // the count after this tick
  std::optional<Digits> digits;  // none: the display is left as it is
};
Tick DecideTick(int remaining, int length, int ports, bool armed);

// After the firing's own scan: a single port starts, and so does the converter used last
// while still armed for it and still `armedPort`, the selection as the count ended.
bool StartsAtEnd(int ports, bool armedForConverter, const std::string& armedPort,
                 const std::string& selected);

}  // namespace countdown
