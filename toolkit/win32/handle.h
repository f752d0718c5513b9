// Owners for the GDI and window handles the toolkit creates: the project's one
// move-only wrapper with a trait per kind, plus scope guards for device contexts.
#pragma once

#include "platform/win32/windows_api.h"
// After <windows.h>: these need its types.
#include <commctrl.h>
#include <uxtheme.h>

#include "platform/win32/handle.h"

namespace tk {
namespace win32 {

using os::win32::UniqueHandle;

// Fonts, brushes and bitmaps are all GDI objects: one close call serves them.
template <typename H>
struct GdiTraits {
  using Type = H;
  static Type None() { return nullptr; }
  static void Close(Type h) { ::DeleteObject(h); }
};

struct ImageListTraits {
  using Type = HIMAGELIST;
  static Type None() { return nullptr; }
  static void Close(Type h) { ::ImageList_Destroy(h); }
};

struct AccelTraits {
  using Type = HACCEL;
  static Type None() { return nullptr; }
  static void Close(Type h) { ::DestroyAcceleratorTable(h); }
};

struct ThemeTraits {
  using Type = HTHEME;
  static Type None() { return nullptr; }
  static void Close(Type h) { ::CloseThemeData(h); }
};

// A top-level window; its child windows go with it.
struct WindowTraits {
  using Type = HWND;
  static Type None() { return nullptr; }
  static void Close(Type h) {
    if (::IsWindow(h)) ::DestroyWindow(h);
  }
};

using FontHandle = UniqueHandle<GdiTraits<HFONT>>;
using BrushHandle = UniqueHandle<GdiTraits<HBRUSH>>;
using BitmapHandle = UniqueHandle<GdiTraits<HBITMAP>>;
using ImageListHandle = UniqueHandle<ImageListTraits>;
using AccelHandle = UniqueHandle<AccelTraits>;
using ThemeHandle = UniqueHandle<ThemeTraits>;
using WindowHandle = UniqueHandle<WindowTraits>;

// A window's DC for measuring, released on every path out.
class ClientDc {
 public:
  explicit ClientDc(HWND hwnd) : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
  ~ClientDc() {
    if (dc_) ::ReleaseDC(hwnd_, dc_);
  }
  ClientDc(const ClientDc&) = delete;
  ClientDc& operator=(const ClientDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// A memory DC compatible with the screen, for drawing into a bitmap.
class MemoryDc {
 public:
  MemoryDc() : dc_(::CreateCompatibleDC(nullptr)) {}
  ~MemoryDc() {
    if (dc_) ::DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

// BeginPaint/EndPaint as a scope.
class PaintDc {
 public:
  explicit PaintDc(HWND hwnd) : hwnd_(hwnd) { dc_ = ::BeginPaint(hwnd, &ps_); }
  ~PaintDc() { ::EndPaint(hwnd_, &ps_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// Selects an object into a DC and puts the previous one back, so that the object
// can be deleted by its owner afterwards.
class SelectGuard {
 public:
  SelectGuard(HDC dc, HGDIOBJ obj) : dc_(dc), old_(obj ? ::SelectObject(dc, obj) : nullptr) {}
  ~SelectGuard() {
    if (old_) ::SelectObject(dc_, old_);
  }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace win32
}  // namespace tk
