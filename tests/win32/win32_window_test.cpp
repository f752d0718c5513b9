// The program's own window on the win32 back-end (with the fake services): its
// frame, places, fonts and keyboard order as Windows sees them, the hover cursor,
// and the resources the program carries (glyphs, icon, manifest, version).
// <windows.h> without the A/W macros that would rename the services' MessageBox.
#include "platform/win32/windows_api.h"
// After <windows.h>: they need its types.
#include <commctrl.h>

#include <cctype>
#include <cwchar>
#include <string>
#include <vector>

#include "mainwindow/uOstrelUSBLoader.h"
#include "ostrel_version.h"
#include "platform/fake/fake_platform.h"
#include "support/testkit.h"
#include "toolkit/win32/scale.h"
#include "toolkit/win32/win32_application.h"
#include "win32/win32_helpers.h"

using tk::Rect;
using win32test::HasStyle;
using win32test::PlaceOf;
using win32test::PumpUntil;

namespace {

using win32test::RealWindow;

// Asks the window for its font with WM_GETFONT and copies that font's description out with
// GetObjectW; the result of GetObjectW is not checked, so if it fails the zero-initialised
// structure comes back and the face, height and weight checks fail instead of reading stray
// values.
LOGFONTW FontOf(HWND hwnd) {
  LOGFONTW lf{};
  auto font = reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
  ::GetObjectW(font, sizeof lf, &lf);
  return lf;
}

// The tab stops in the order Windows walks them: z-order, descending into windows
// that hold controls of their own.
void CollectTabStops(HWND parent, std::vector<HWND>& out) {
  // GW_CHILD gives the child at the top of the z-order and GW_HWNDNEXT the next one below it. A
  // control parent's own stops are gathered as soon as it is met, so they come before its later
  // siblings, depth first.
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (HasStyle(child, WS_TABSTOP)) out.push_back(child);
    if (::GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) CollectTabStops(child, out);
  }
}

// Reads one string from the block for language 0409 with code page 04E4, which is 1252 in hex and
// matches the translation checked at the end of the version test.
os::win32::WideString VersionString(const std::vector<char>& info, const wchar_t* name) {
  std::wstring path = std::wstring(L"\\StringFileInfo\\040904E4\\") + name;
  void* value = nullptr;
  UINT length = 0;
  // "<missing>" stands in for an absent entry, so a failed lookup shows up as a wrong value in the
  // comparison rather than as an empty string.
  if (!::VerQueryValueW(info.data(), path.c_str(), &value, &length) || !value) return L"<missing>";
  return os::win32::WideString(static_cast<const wchar_t*>(value));
}

}  // namespace

TEST_CASE("after start-up the client area is 525 x 280 with the bottom panel on its bottom edge") {
  RealWindow f;
  RECT client;
  ::GetClientRect(f.Win(f.w), &client);
  CHECK_EQ(client.right, 525L);
  CHECK_EQ(client.bottom, 280L);
  // The bottom panel starts 2 pixels in and ends 2 pixels short of each side: its left 2 plus
  // width 521 gives 523 of 525, and its top 212 plus height 66 gives 278 of 280.
  CHECK(PlaceOf(f.Win(f.w.pnl3)) == (Rect{2, 212, 521, 66}));
  CHECK(PlaceOf(f.Win(f.w.btnrun)) == (Rect{326, 4, 188, 33}));
  CHECK(PlaceOf(f.Win(f.w.pnl1)) == (Rect{117, 44, 404, 22}));
  CHECK(PlaceOf(f.Win(f.w.edtCOM)) == (Rect{139, 143, 342, 21}));
  CHECK(PlaceOf(f.Win(f.w.cmbConfig)) == (Rect{140, 179, 341, 21}));
  CHECK_EQ(win32test::TextOf(f.Win(f.w)), std::string("Ostrel USB Loader v 0.9"));
  // Never shown: no window at all.
  CHECK(f.Win(f.w.memoHelp) == nullptr);
  CHECK(f.Win(f.w.img1) == nullptr);
}

TEST_CASE("Tab visits ports, the three edits, Execute, auto-execute, configuration and the strip's links") {
  RealWindow f;
  std::vector<HWND> stops;
  // The walk starts at the main window, so the stops of nested control parents appear where their
  // parent sits in the z-order.
  CollectTabStops(f.Win(f.w), stops);
  const std::vector<HWND> want = {f.Win(f.w.cbbPorts),  f.Win(f.w.edtExecutable),   f.Win(f.w.edtINI),
                                  f.Win(f.w.edtCOM),    f.Win(f.w.btnrun),          f.Win(f.w.chkAutoExucute),
                                  f.Win(f.w.cmbConfig), f.Win(f.w.lnkDeviceManager)};
  // The links are last, and hidden (so skipped) while the strip names no converter.
  CHECK(stops == want);
}

TEST_CASE("edits cannot be typed into and the combo boxes only offer their lists") {
  RealWindow f;
  for (tk::Control* edit : std::vector<tk::Control*>{&f.w.edtExecutable, &f.w.edtINI, &f.w.edtCOM}) {
    CHECK_EQ_AT(edit->Name(), HasStyle(f.Win(*edit), ES_READONLY), true);
  }
  for (tk::Control* combo : std::vector<tk::Control*>{&f.w.cbbPorts, &f.w.cmbConfig}) {
    // The low two style bits choose the combo kind as a number rather than as separate flags.
    // CBS_DROPDOWNLIST shares bits with the other kinds, so the bits are masked and compared
    // whole; a plain bit test would also pass a CBS_DROPDOWN box.
    CHECK_EQ_AT(combo->Name(), (::GetWindowLongPtrW(f.Win(*combo), GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST,
                true);
  }
  HWND config = f.Win(f.w.cmbConfig);
  CHECK_EQ(::SendMessageW(config, CB_GETCOUNT, 0, 0), 2L);
  // CB_GETCURSEL returns -1 when nothing is selected, so 1 means the second of the two entries is
  // chosen.
  CHECK_EQ(::SendMessageW(config, CB_GETCURSEL, 0, 0), 1L);
}

TEST_CASE("fonts: MS Sans Serif 11 px, the count bold, the warning line 13 px bold") {
  RealWindow f;
  struct Case {
    tk::Control* control;
    LONG height;
    LONG weight;
  };
  // A negative lfHeight is the character height without internal leading, so -11 is an 11-pixel
  // font and -13 a 13-pixel one.
  const std::vector<Case> cases = {{&f.w.edtExecutable, -11, FW_NORMAL},
                                   {&f.w.lbl2, -11, FW_NORMAL},
                                   {&f.w.lblCount, -11, FW_BOLD},
                                   {&f.w.lblNoSerial, -13, FW_BOLD},
                                   {&f.w.chkAutoExucute, -11, FW_NORMAL}};
  for (const Case& c : cases) {
    const LOGFONTW lf = FontOf(f.Win(*c.control));
    CHECK_EQ_AT(c.control->Name(), lstrcmpW(lf.lfFaceName, L"MS Sans Serif"), 0);
    CHECK_EQ_AT(c.control->Name(), lf.lfHeight, c.height);
    CHECK_EQ_AT(c.control->Name(), lf.lfWeight, c.weight);
  }
}

TEST_CASE("right-aligned labels end where the edits begin, whatever their text's width") {
  RealWindow f;
  for (tk::Control* label :
       std::vector<tk::Control*>{&f.w.lbl2, &f.w.lbl1, &f.w.lbl3, &f.w.lbl4, &f.w.lbl5, &f.w.Label1}) {
    const Rect place = PlaceOf(f.Win(*label));
    // Bounds() is the place the form describes; the window's right edge must match its right edge
    // even when the window's width differs from it, so any change in width is taken from the left.
    CHECK_EQ_AT(label->Name(), place.left + place.width, label->Bounds().left + label->Bounds().width);
    // A width of zero would also satisfy the right-edge check, so the label is also required to
    // keep some width.
    CHECK_EQ_AT(label->Name(), place.width > 0, true);
  }
}

TEST_CASE("the credit line shows the hand over itself and turns normal over the bare bottom panel") {
  RealWindow f;
  f.w.Show();
  HWND credit = f.Win(f.w.pnl1);
  ::SendMessageW(credit, WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
  CHECK(f.w.pnl1.GetFont().style & tk::kBold);
  CHECK(::SendMessageW(credit, WM_SETCURSOR, reinterpret_cast<WPARAM>(credit),
                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  CHECK(::GetCursor() == ::LoadCursorW(nullptr, IDC_HAND));

  ::SendMessageW(f.Win(f.w.pnl3), WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  CHECK(!(f.w.pnl1.GetFont().style & tk::kBold));
  CHECK(f.w.pnl1.GetFont().colour == tk::colours::kWindowText);
}

TEST_CASE("the glyphs are in the program: four 16-pixel pictures and the two-image Execute strip") {
  RealWindow f;
  struct Case {
    tk::Glyph glyph;
    int size;
    int count;
  };
  const std::vector<Case> cases = {{tk::Glyph::Reload, 16, 1},
                                   {tk::Glyph::Gear, 16, 1},
                                   {tk::Glyph::Star, 16, 1},
                                   {tk::Glyph::Page, 16, 1},
                                   {tk::Glyph::Execute, 18, 2}};
  for (const Case& c : cases) {
    // At the design DPI nothing is scaled, so the sizes here are the resource sizes themselves.
    const tk::win32::GlyphImages& images = f.app.Gdi().Glyphs(c.glyph, tk::win32::kDesignDpi);
    // The case is labelled by the glyph's enum number.
    const std::string at = std::to_string(static_cast<int>(c.glyph));
    // The size check below would be meaningless on a missing list, so the case stops here instead.
    REQUIRE(images.list != nullptr);
    CHECK_EQ_AT(at, images.count, c.count);
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(images.list, &cx, &cy);
    CHECK_EQ_AT(at, cx, c.size);
    CHECK_EQ_AT(at, cy, c.size);
  }
}

TEST_CASE("the window has the program's icon in the 32 x 32 size") {
  RealWindow f;
  // GCLP_HICON is the class's large icon. The mask bitmap is measured because GetIconInfo leaves
  // hbmColor null for a monochrome icon, while the mask is always there.
  auto icon = reinterpret_cast<HICON>(::GetClassLongPtrW(f.Win(f.w), GCLP_HICON));
  REQUIRE(icon != nullptr);
  ICONINFO info{};
  REQUIRE(::GetIconInfo(icon, &info));
  BITMAP bitmap{};
  ::GetObjectW(info.hbmMask, sizeof bitmap, &bitmap);
  CHECK_EQ(bitmap.bmWidth, 32L);
  // GetIconInfo hands back bitmaps that the caller must delete; the colour one exists only for
  // colour icons.
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
}

TEST_CASE("the manifest brings common controls 6") {
  // Version 6 lives in the side-by-side store; without the manifest the system
  // folder's version 5 is loaded. (Wine's DllGetVersion reports 5.81 for both.)
  HMODULE comctl = ::GetModuleHandleW(L"comctl32.dll");
  REQUIRE(comctl != nullptr);
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(comctl, path, MAX_PATH);
  std::string where = os::win32::Narrow(path, wcslen(path));
  // The path is lowered so that the match with the side-by-side folder name ignores case.
  for (char& c : where) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  CHECK_EQ_AT(where, where.find("microsoft.windows.common-controls_6595b64144ccf1df_6.") != std::string::npos,
              true);
}

TEST_CASE("the version resource: the project's version, an application for Windows NT, US English strings") {
  wchar_t path[MAX_PATH];
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  DWORD ignored = 0;
  // GetFileVersionInfoSizeW sets its second argument to zero; the value is not needed.
  const DWORD size = ::GetFileVersionInfoSizeW(path, &ignored);
  REQUIRE(size > 0);
  std::vector<char> info(size);
  REQUIRE(::GetFileVersionInfoW(path, 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root path "\\" returns the fixed-size VS_FIXEDFILEINFO part of the resource.
  REQUIRE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each half holds two of the four numbers, the first in its high word.
  const DWORD high = (DWORD{OSTREL_VERSION_MAJOR} << 16) | DWORD{OSTREL_VERSION_MINOR};
  const DWORD low = (DWORD{OSTREL_VERSION_RELEASE} << 16) | DWORD{OSTREL_VERSION_BUILD};
  CHECK_EQ(fixed->dwFileVersionMS, high);
  CHECK_EQ(fixed->dwFileVersionLS, low);
  CHECK_EQ(fixed->dwProductVersionMS, high);
  CHECK_EQ(fixed->dwProductVersionLS, low);
  CHECK_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  CHECK_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));

  struct Case {
    const wchar_t* name;
    const wchar_t* value;
  };
  const std::vector<Case> cases = {
      {L"FileDescription",
       L"Ostrel USB Loader: A freeware utility to assist technicians working with Ostrel Remote Controlling "
       L"S/W "
       L"on a Laptop"},
      {L"FileVersion", L"" OSTREL_VERSION_TEXT},
      {L"ProductVersion", L"" OSTREL_VERSION_TEXT},
      {L"InternalName", L"Ostrel USB Loader"},
      {L"ProductName", L"Ostrel USB Loader"},
      {L"Comments", L""},
      {L"OriginalFilename", L"OstrelUSBLoader.exe"},
  };
  for (const Case& c : cases) {
    CHECK_EQ_AT(os::win32::Narrow(c.name), os::win32::Narrow(VersionString(info, c.name)),
                os::win32::Narrow(c.value));
  }
  WORD* translation = nullptr;
  REQUIRE(::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                           &length));
  // The translation value is a list of (language, code page) WORD pairs, so 4 bytes is one pair.
  REQUIRE(length >= 4);
  CHECK_EQ(translation[0], static_cast<WORD>(0x0409));
  CHECK_EQ(translation[1], static_cast<WORD>(1252));
}

TEST_CASE("F5 rescans the ports while the window is active") {
  RealWindow f;
  // F5 is handled only while the window is active, so the case cannot go on unless showing it made
  // it active.
  REQUIRE(win32test::ShowActive(f.app, f.w));
  // The fake services record each key they open; a rescan opens more, so a growing count shows
  // that it ran.
  const size_t before = f.os.openedKeys.size();
  HWND focus = ::GetFocus();
  REQUIRE(focus != nullptr);
  ::PostMessageW(focus, WM_KEYDOWN, VK_F5, 0);
  ::PostMessageW(focus, WM_KEYUP, VK_F5, 0);
  // PumpUntil keeps processing messages until the condition holds, giving up at the 2000 limit.
  CHECK(PumpUntil(
      f.app, [&] { return f.os.openedKeys.size() > before; }, 2000));
}

TESTKIT_MAIN
