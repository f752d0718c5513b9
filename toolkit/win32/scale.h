// The one place where the window description's pixels become device pixels.
#pragma once

namespace tk {
namespace win32 {

// Every place, size and font height in the window description is meant at 96 DPI.
constexpr int kDesignDpi = 96;

// The DPI the windows are laid out for. The program has one window, so one value
// serves: the form sets it from the monitor it is on, before creating its children,
// and again when Windows moves it to a monitor of another DPI.
int CurrentDpi();
void SetCurrentDpi(int dpi);

// `designPixels` at `dpi`, rounded half away from zero as MulDiv does.
inline int ScaleTo(int designPixels, int dpi) {
  if (dpi == kDesignDpi) return designPixels;
  const long long v = static_cast<long long>(designPixels) * dpi;
  return static_cast<int>(v >= 0 ? (v + kDesignDpi / 2) / kDesignDpi : (v - kDesignDpi / 2) / kDesignDpi);
}

inline int Scale(int designPixels) { return ScaleTo(designPixels, CurrentDpi()); }

// Device pixels (a mouse position) back to the description's pixels.
inline int Unscale(int devicePixels) {
  const int dpi = CurrentDpi();
  if (dpi == kDesignDpi) return devicePixels;
  const long long v = static_cast<long long>(devicePixels) * kDesignDpi;
  return static_cast<int>(v >= 0 ? (v + dpi / 2) / dpi : (v - dpi / 2) / dpi);
}

}  // namespace win32
}  // namespace tk
