// The auto-execute countdown's decisions: the one-second tick, the digits it shows, and
// whether the end of the count starts the served program.
#include "execute/countdown_tick.h"

namespace countdown {

Digits DigitsFor(int seconds) {
  return {std::to_string(seconds), seconds > 3 ? tk::colours::kGreen : tk::colours::kRed};
}

Tick DecideTick(int remaining, int length, int ports, bool armed) {
  if (ports == 0) return {Step::kWait, length, DigitsFor(length)};
  if (!armed) return {Step::kHold, remaining, std::nullopt};
  if (remaining - 1 < 0) return {Step::kFire, remaining - 1, std::nullopt};
  return {Step::kCount, remaining - 1, DigitsFor(remaining - 1)};
}

bool StartsAtEnd(int ports, bool armedForConverter, const std::string& armedPort,
                 const std::string& selected) {
  return ports == 1 || (armedForConverter && !armedPort.empty() && selected == armedPort);
}

}  // namespace countdown
