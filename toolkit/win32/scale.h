// The one place where the window description's pixels become device pixels. Each
// top-level window holds its own DPI (its form's peer); its children scale with it.
#pragma once

namespace tk {
namespace win32 {

// Every place, size and font height in the window description is meant at 96 DPI.
constexpr int kDesignDpi = 96;

// `designPixels` at `dpi`, rounded half away from zero as MulDiv does.
inline int ScaleTo(int designPixels, int dpi) {
  if (dpi == kDesignDpi) return designPixels;
  const long long v = static_cast<long long>(designPixels) * dpi;
  return static_cast<int>(v >= 0 ? (v + kDesignDpi / 2) / kDesignDpi : (v - kDesignDpi / 2) / kDesignDpi);
}

// Device pixels at `dpi` (a mouse position) back to the description's pixels.
inline int UnscaleFrom(int devicePixels, int dpi) {
  if (dpi == kDesignDpi) return devicePixels;
  const long long v = static_cast<long long>(devicePixels) * kDesignDpi;
  return static_cast<int>(v >= 0 ? (v + dpi / 2) / dpi : (v - dpi / 2) / dpi);
}

}  // namespace win32
}  // namespace tk
