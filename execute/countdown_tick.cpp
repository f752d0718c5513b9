// The auto-execute countdown's decisions: the one-second tick, the digits it shows, and
// whether the end of the count starts the served program.
#include "execute/countdown_tick.h"

namespace countdown {

Digits DigitsFor(int seconds, bool running) {
  const tk::Colour colour = !running      ? tk::colours::kGrayText
                            : seconds > 3 ? tk::colours::kGreen
                                          : tk::colours::kRed;
  return {std::to_string(seconds), colour};
}

Tick DecideTick(int remaining, int length, int ports, bool armed) {
  if (ports == 0) {
    const Digits waiting = DigitsFor(length, false);
    return {Step::kWait, length, waiting.caption, waiting.colour};
  }
  // The digits held keep their text (the length as the settings file wrote it, "07").
  if (!armed) return {Step::kHold, remaining, std::nullopt, DigitsFor(remaining, false).colour};
  // Past 0 the window hides and looks again: the display is left as it is.
  if (remaining - 1 < 0) return {Step::kFire, remaining - 1, std::nullopt, DigitsFor(0, true).colour};
  const Digits counted = DigitsFor(remaining - 1, true);
  return {Step::kCount, remaining - 1, counted.caption, counted.colour};
}

bool StartsAtEnd(int ports, bool armedForConverter, const std::string& armedPort,
                 const std::string& selected) {
  return ports == 1 || (armedForConverter && !armedPort.empty() && selected == armedPort);
}

}  // namespace countdown
