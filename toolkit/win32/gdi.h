// Drawing resources shared by every window of the application: fonts, brushes and
// the button glyphs, each created once and owned here; colours resolved to COLORREF.
#pragma once

#include "platform/win32/windows_api.h"

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "toolkit/control.h"
#include "toolkit/types.h"
#include "toolkit/win32/handle.h"

namespace tk {
namespace win32 {

// System colours are read at each call, so a theme change is followed.
COLORREF ToColorRef(const Colour& colour);

// The background a control paints with: its own colour, or its parent's while it
// follows the parent; edits and combo boxes default to the window colour.
Colour BackgroundOf(const Control& control);

struct GlyphImages {
  HIMAGELIST list = nullptr;  // null when the program carries no such picture
  int size = 0;               // width and height of one image, in device pixels
  int count = 0;              // images in the list: normal, then disabled
};

class GdiCache {
 public:
  explicit GdiCache(HINSTANCE instance) : instance_(instance) {}
  GdiCache(const GdiCache&) = delete;
  GdiCache& operator=(const GdiCache&) = delete;

  // The font at `dpi`.
  HFONT FontFor(const Font& font, int dpi);
  HBRUSH BrushFor(COLORREF colour);
  HBRUSH BrushFor(const Colour& colour) { return BrushFor(ToColorRef(colour)); }
  // Loaded on first use from the module's bitmap resources, at `dpi`.
  const GlyphImages& Glyphs(Glyph glyph, int dpi);

 private:
  HINSTANCE instance_;
  std::map<std::tuple<std::string, int, unsigned>, FontHandle> fonts_;
  std::map<COLORREF, BrushHandle> brushes_;
  struct LoadedGlyph {
    ImageListHandle list;
    GlyphImages images;
  };
  std::map<std::pair<Glyph, int>, LoadedGlyph> glyphs_;
};

}  // namespace win32
}  // namespace tk
