// The one place where the window description's pixels become device pixels.
#pragma once

namespace tk {
namespace win32 {

// Every place, size and font height in the window description is meant at 96 DPI.
// The program declares no DPI awareness, so Windows scales the whole window and we
// always see 96; declaring awareness later only needs this pair to read the DPI.
constexpr int kDesignDpi = 96;

inline int CurrentDpi() { return kDesignDpi; }

inline int Scale(int designPixels) {
  const int dpi = CurrentDpi();
  if (dpi == kDesignDpi) return designPixels;
  // Rounded half away from zero, as MulDiv does.
  const long long v = static_cast<long long>(designPixels) * dpi;
  return static_cast<int>(v >= 0 ? (v + kDesignDpi / 2) / kDesignDpi : (v - kDesignDpi / 2) / kDesignDpi);
}

// Device pixels (a mouse position) back to the description's pixels.
inline int Unscale(int devicePixels) {
  const int dpi = CurrentDpi();
  if (dpi == kDesignDpi) return devicePixels;
  const long long v = static_cast<long long>(devicePixels) * kDesignDpi;
  return static_cast<int>(v >= 0 ? (v + dpi / 2) / dpi : (v - dpi / 2) / dpi);
}

}  // namespace win32
}  // namespace tk
