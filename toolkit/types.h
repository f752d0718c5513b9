// Plain value types shared by the toolkit's controls and its back-ends.
#pragma once

#include <cstdint>
#include <string>

namespace tk {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

// A colour is either a fixed RGB value or one of the system colours, which the
// win32 back-end resolves at paint time so that theme changes are followed.
enum class SysColour { None, BtnFace, WindowText, Window, GrayText };

struct Colour {
  std::uint32_t rgb = 0;  // 0x00RRGGBB, used when sys is None
  SysColour sys = SysColour::None;

  static constexpr Colour Rgb(int r, int g, int b) {
    return Colour{static_cast<std::uint32_t>((r << 16) | (g << 8) | b), SysColour::None};
  }
  static constexpr Colour System(SysColour s) { return Colour{0, s}; }
  bool operator==(const Colour& o) const { return sys == o.sys && (sys != SysColour::None || rgb == o.rgb); }
  bool operator!=(const Colour& o) const { return !(*this == o); }
};

namespace colours {
inline constexpr Colour kRed = Colour::Rgb(255, 0, 0);
inline constexpr Colour kGreen = Colour::Rgb(0, 128, 0);
inline constexpr Colour kBlue = Colour::Rgb(0, 0, 255);
inline constexpr Colour kBlack = Colour::Rgb(0, 0, 0);
inline constexpr Colour kWhite = Colour::Rgb(255, 255, 255);
inline constexpr Colour kBtnFace = Colour::System(SysColour::BtnFace);
inline constexpr Colour kWindowText = Colour::System(SysColour::WindowText);
inline constexpr Colour kGrayText = Colour::System(SysColour::GrayText);  // the system's disabled text
}  // namespace colours

// Style bits; the hover effect adds and removes bold without touching the others.
enum FontStyle : unsigned { kBold = 1u, kItalic = 2u, kUnderline = 4u };

struct Font {
  std::string face = "MS Sans Serif";
  int height = 11;  // character height in pixels at 96 DPI
  unsigned style = 0;
  Colour colour = colours::kWindowText;
  bool operator==(const Font& o) const {
    return face == o.face && height == o.height && style == o.style && colour == o.colour;
  }
};

enum class Alignment { Left, Right, Center };
enum class Bevel { None, Lowered, Raised };
enum class BorderStyle { None, Single };
enum class Cursor { Default, HandPoint };
enum class Align { None, Bottom };
enum class UpDownButton { Up, Down };

// Virtual-key codes as plain numbers, so that logic code never needs <windows.h>.
namespace keys {
constexpr int kF1 = 0x70;
constexpr int kF3 = 0x72;
constexpr int kF4 = 0x73;
constexpr int kF5 = 0x74;
constexpr int kF12 = 0x7B;
}  // namespace keys

struct ShortCut {
  int key = 0;  // 0: none
  bool ctrl = false;
  bool operator==(const ShortCut& o) const { return key == o.key && ctrl == o.ctrl; }
};

}  // namespace tk
