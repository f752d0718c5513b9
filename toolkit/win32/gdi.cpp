// Fonts, brushes and glyph image lists, created on first use and kept for the
// application's life; colours of the model resolved to what GDI takes.
#include "toolkit/win32/gdi.h"

#include <commctrl.h>

#include "platform/win32/wide.h"
#include "toolkit/win32/resource_ids.h"
#include "toolkit/win32/scale.h"

namespace tk {
namespace win32 {

namespace {

// The glyph bitmaps mark their transparent pixels with this colour.
constexpr COLORREF kGlyphKey = RGB(255, 0, 255);

struct GlyphResource {
  int id;
  int size;
};

GlyphResource ResourceOf(Glyph glyph) {
  switch (glyph) {
    case Glyph::Reload:
      return {IDB_GLYPH_RELOAD, 16};
    case Glyph::Gear:
      return {IDB_GLYPH_GEAR, 16};
    case Glyph::Star:
      return {IDB_GLYPH_STAR, 16};
    case Glyph::Page:
      return {IDB_GLYPH_PAGE, 16};
    case Glyph::Execute:
      // Two 18-pixel images side by side: enabled, then disabled.
      return {IDB_GLYPH_EXECUTE, 18};
    case Glyph::None:
      break;
  }
  return {0, 0};
}

// The strip at another size. Pixels are repeated, never blended, so the key colour
// stays exact and the transparent edge stays clean.
BitmapHandle Stretched(HBITMAP source, int width, int height) {
  BITMAP info{};
  ::GetObjectW(source, sizeof info, &info);
  BitmapHandle result;
  {
    ClientDc screen(nullptr);
    result = BitmapHandle(::CreateCompatibleBitmap(screen.Get(), width, height));
  }
  MemoryDc from;
  MemoryDc to;
  if (!result || !from.Get() || !to.Get()) return BitmapHandle();
  SelectGuard fromBitmap(from.Get(), source);
  SelectGuard toBitmap(to.Get(), result.Get());
  ::SetStretchBltMode(to.Get(), COLORONCOLOR);
  ::StretchBlt(to.Get(), 0, 0, width, height, from.Get(), 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  return result;
}

}  // namespace

COLORREF ToColorRef(const Colour& colour) {
  switch (colour.sys) {
    case SysColour::BtnFace:
      return ::GetSysColor(COLOR_BTNFACE);
    case SysColour::WindowText:
      return ::GetSysColor(COLOR_WINDOWTEXT);
    case SysColour::Window:
      return ::GetSysColor(COLOR_WINDOW);
    case SysColour::GrayText:
      return ::GetSysColor(COLOR_GRAYTEXT);
    case SysColour::None:
      break;
  }
  return RGB((colour.rgb >> 16) & 0xFF, (colour.rgb >> 8) & 0xFF, colour.rgb & 0xFF);
}

Colour BackgroundOf(const Control& control) {
  const Control* c = &control;
  if (c->ParentColour() && (c->GetKind() == Kind::Edit || c->GetKind() == Kind::ComboBox)) {
    return Colour::System(SysColour::Window);
  }
  while (c->ParentColour() && c->Parent()) c = c->Parent();
  return c->GetColour();
}

HFONT GdiCache::FontFor(const Font& font, int dpi) {
  // Keyed by the device height: after a DPI change the same font is a new one, while
  // the windows that still hold the old one keep it valid until they are given theirs.
  const int height = ScaleTo(font.height, dpi);
  auto key = std::make_tuple(font.face, height, font.style & (kBold | kItalic | kUnderline));
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.Get();

  LOGFONTW lf{};
  // Negative: the height of the characters themselves, without internal leading.
  lf.lfHeight = -height;
  lf.lfWeight = (font.style & kBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (font.style & kItalic) ? TRUE : FALSE;
  lf.lfUnderline = (font.style & kUnderline) ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  os::win32::WideString face = os::win32::Widen(font.face);
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  FontHandle handle(::CreateFontIndirectW(&lf));
  HFONT result = handle.Get();
  fonts_.emplace(key, std::move(handle));
  return result;
}

HBRUSH GdiCache::BrushFor(COLORREF colour) {
  auto it = brushes_.find(colour);
  if (it != brushes_.end()) return it->second.Get();
  BrushHandle handle(::CreateSolidBrush(colour));
  HBRUSH result = handle.Get();
  brushes_.emplace(colour, std::move(handle));
  return result;
}

const GlyphImages& GdiCache::Glyphs(Glyph glyph, int dpi) {
  const GlyphResource res = ResourceOf(glyph);
  const int size = ScaleTo(res.size, dpi);
  const auto key = std::make_pair(glyph, size);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second.images;

  LoadedGlyph& loaded = glyphs_[key];
  if (res.id == 0) return loaded.images;
  BitmapHandle bitmap(static_cast<HBITMAP>(
      ::LoadImageW(instance_, MAKEINTRESOURCEW(res.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!bitmap) return loaded.images;  // a build without the program's resources (tests)

  BITMAP info{};
  ::GetObjectW(bitmap.Get(), sizeof info, &info);
  const int count = info.bmWidth / res.size;
  if (size != res.size) {
    bitmap = Stretched(bitmap.Get(), count * size, size);
    if (!bitmap) return loaded.images;
  }
  ImageListHandle list(::ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, count, 0));
  if (!list) return loaded.images;
  // Splits the strip into square images and makes the key colour transparent.
  ::ImageList_AddMasked(list.Get(), bitmap.Get(), kGlyphKey);
  loaded.images = GlyphImages{list.Get(), size, ::ImageList_GetImageCount(list.Get())};
  loaded.list = std::move(list);
  return loaded.images;
}

}  // namespace win32
}  // namespace tk
