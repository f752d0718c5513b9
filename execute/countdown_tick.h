// The auto-execute countdown's decisions: what a one-second tick does, and whether the
// end of the count starts the served program.
#pragma once

#include <optional>
#include <string>

#include "toolkit/types.h"

namespace countdown {

// The digits as shown. While the count runs the last three seconds are red, to warn
// that the start is near, and the others green; while it does not run (auto-execute on,
// nothing armed: no port, several, a converter without its port) they are in the
// system's grey text, so that a number that stands still does not look like a count.
struct Digits {
  std::string caption;
  tk::Colour colour;
};
Digits DigitsFor(int seconds, bool running);

// kWait: no port, the count waits at the full length; kHold: disarmed (several ports or
// a missing file), it stays; kCount: one second less; kFire: past 0, look again and start.
enum class Step { kWait, kHold, kCount, kFire };
struct Tick {
  Step step = Step::kHold;
  int remaining = 0;                   // the count after this tick
  std::optional<std::string> caption;  // none: the digits are left as they are
  tk::Colour colour;                   // the digits' colour after this tick
};
Tick DecideTick(int remaining, int length, int ports, bool armed);

// After the firing's own scan: a single port starts, and so does the converter used last
// while still armed for it and still `armedPort`, the selection as the count ended.
bool StartsAtEnd(int ports, bool armedForConverter, const std::string& armedPort,
                 const std::string& selected);

}  // namespace countdown
