// The start-up floor "the same window by hand": the loader's window made with bare
// CreateWindowExW, no toolkit and no logic. What it makes comes from the window
// description itself (TfrmOstrelLoader's constructor, read on the headless back-end, so
// nothing of it is copied here): every control of a kind the loader gives a window, with
// the loader's window classes and styles, places, texts, fonts, glyphs (the same
// bitmaps, drawn as the loader's buttons draw them) and hints (one tooltip), in an exe
// with the loader's manifest and build options. It shows and paints them and waits for
// input; it scans nothing, reads no setting and looks at no device.
#include "platform/win32/windows_api.h"
// After <windows.h>: they need its types.
#include <commctrl.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/fake/fake_platform.h"
#include "platform/win32/wide.h"
#include "toolkit/headless/headless_application.h"
#include "toolkit/win32/gdi.h"
#include "toolkit/win32/handle.h"
#include "toolkit/win32/resource_ids.h"

namespace {

constexpr wchar_t kFormClass[] = L"ByHandForm";
constexpr wchar_t kPanelClass[] = L"ByHandPanel";
constexpr COLORREF kGlyphKey = RGB(255, 0, 255);  // the glyph bitmaps' transparent colour

int dpi = 96;
int Scale(int pixels) { return ::MulDiv(pixels, dpi, 96); }

// The toolkit's own reading of a colour, so that both windows paint alike.
COLORREF ColourOf(const tk::Colour& colour) { return tk::win32::ToColorRef(colour); }

// One font per face, height and style, as the loader keeps them, for the process's life.
HFONT FontOf(const tk::Font& font) {
  static std::map<std::tuple<std::string, int, unsigned>, tk::win32::FontHandle> fonts;
  const auto key = std::make_tuple(font.face, font.height, font.style);
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second.Get();
  LOGFONTW lf{};
  lf.lfHeight = -Scale(font.height);
  lf.lfWeight = (font.style & tk::kBold) ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  const os::win32::WideString face = os::win32::Widen(font.face);
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  tk::win32::FontHandle& made = fonts[key];
  made.Reset(::CreateFontIndirectW(&lf));
  return made.Get();
}

// A glyph's images, from the loader's own bitmap of it.
HIMAGELIST GlyphsOf(tk::Glyph glyph) {
  int id = 0, size = 16;
  switch (glyph) {
    case tk::Glyph::Reload:
      id = IDB_GLYPH_RELOAD;
      break;
    case tk::Glyph::Gear:
      id = IDB_GLYPH_GEAR;
      break;
    case tk::Glyph::Star:
      id = IDB_GLYPH_STAR;
      break;
    case tk::Glyph::Page:
      id = IDB_GLYPH_PAGE;
      break;
    case tk::Glyph::Execute:
      id = IDB_GLYPH_EXECUTE;
      size = 18;
      break;
    case tk::Glyph::None:
      return nullptr;
  }
  const tk::win32::BitmapHandle bitmap(static_cast<HBITMAP>(::LoadImageW(
      ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!bitmap) return nullptr;
  // Kept for the process's life, as the loader keeps its glyphs.
  static std::vector<tk::win32::ImageListHandle> lists;
  lists.emplace_back(::ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 2, 0));
  ::ImageList_AddMasked(lists.back().Get(), bitmap.Get(), kGlyphKey);
  return lists.back().Get();
}

// What painting needs of each control window.
struct Made {
  const tk::Control* control;
  HIMAGELIST glyphs;
};
std::map<HWND, Made> made;

void DrawButton(const DRAWITEMSTRUCT& item) {
  const Made& m = made[item.hwndItem];
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  RECT r = item.rcItem;
  if (const tk::win32::ThemeHandle theme{::OpenThemeData(item.hwndItem, L"BUTTON")}) {
    ::DrawThemeBackground(theme.Get(), item.hDC, BP_PUSHBUTTON, pressed ? PBS_PRESSED : PBS_NORMAL, &r,
                          nullptr);
  } else {
    ::DrawFrameControl(item.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  }
  int size = 0, unused = 0;
  if (m.glyphs) ::ImageList_GetIconSize(m.glyphs, &size, &unused);
  const os::win32::WideString caption = os::win32::Widen(m.control->Caption());
  if (caption.empty()) {
    if (m.glyphs)
      ::ImageList_Draw(m.glyphs, 0, item.hDC, (r.right - r.left - size) / 2, (r.bottom - r.top - size) / 2,
                       ILD_TRANSPARENT);
    return;
  }
  ::SetBkMode(item.hDC, TRANSPARENT);
  HGDIOBJ old = ::SelectObject(item.hDC, FontOf(m.control->GetFont()));
  RECT text = r;
  if (m.glyphs) {
    ::ImageList_Draw(m.glyphs, 0, item.hDC, r.left + Scale(8), (r.bottom - r.top - size) / 2,
                     ILD_TRANSPARENT);
    text.left += size + Scale(8);
  }
  ::DrawTextW(item.hDC, caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(item.hDC, old);
}

void PaintPanel(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(hwnd, &ps);
  RECT r;
  ::GetClientRect(hwnd, &r);
  const auto& panel = static_cast<const tk::Panel&>(*made[hwnd].control);
  const tk::win32::BrushHandle face(::CreateSolidBrush(ColourOf(panel.GetColour())));
  ::FillRect(dc, &r, face.Get());
  if (panel.Border() == tk::BorderStyle::Single)
    ::FrameRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  if (panel.BevelOuter() == tk::Bevel::Lowered) ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  if (panel.BevelOuter() == tk::Bevel::Raised) ::DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
  const os::win32::WideString caption = os::win32::Widen(panel.Caption());
  if (!caption.empty()) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColourOf(panel.GetFont().colour));
    HGDIOBJ old = ::SelectObject(dc, FontOf(panel.GetFont()));
    ::DrawTextW(dc, caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc, old);
  }
  ::EndPaint(hwnd, &ps);
}

// The form's and the panels' messages: their children's drawing and colours, the
// panels' own painting, and the end.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM:
      DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      auto found = made.find(reinterpret_cast<HWND>(lParam));
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (found != made.end()) ::SetTextColor(dc, ColourOf(found->second.control->GetFont().colour));
      ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_PAINT:
      if (made.count(hwnd)) {
        PaintPanel(hwnd);
        return 0;
      }
      break;
    case WM_DESTROY:
      if (!made.count(hwnd)) ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// The window class and styles the loader gives a control of this kind; no class for
// the kinds it gives no window (the hidden help text and picture).
std::pair<const wchar_t*, DWORD> ClassOf(const tk::Control& control, DWORD& exStyle) {
  const DWORD tab = control.TabStop() ? WS_TABSTOP : 0;
  exStyle = 0;
  switch (control.GetKind()) {
    case tk::Kind::Label: {
      const tk::Alignment a = control.GetAlignment();
      return {L"STATIC", (a == tk::Alignment::Right    ? SS_RIGHT
                          : a == tk::Alignment::Center ? SS_CENTER
                                                       : SS_LEFT) |
                             SS_NOPREFIX | SS_NOTIFY};
    }
    case tk::Kind::Edit:
      exStyle = WS_EX_CLIENTEDGE;
      return {L"EDIT", ES_AUTOHSCROLL | tab};
    case tk::Kind::ComboBox: {
      const auto& combo = static_cast<const tk::ComboBox&>(control);
      return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | tab |
                               (combo.ShowItemDetails() ? CBS_OWNERDRAWFIXED | CBS_HASSTRINGS : 0)};
    }
    case tk::Kind::BitBtn:
      return {L"BUTTON", BS_OWNERDRAW | BS_NOTIFY | tab};
    case tk::Kind::CheckBox:
      return {L"BUTTON", BS_CHECKBOX | BS_NOTIFY | tab};
    case tk::Kind::UpDown:
      return {UPDOWN_CLASSW, UDS_ARROWKEYS};
    case tk::Kind::Panel:
      exStyle = WS_EX_CONTROLPARENT;
      return {kPanelClass, WS_CLIPCHILDREN};
    case tk::Kind::Link:
      return {WC_LINK, tab};
    case tk::Kind::Memo:
    case tk::Kind::Image:
    case tk::Kind::Form:
      break;
  }
  return {nullptr, 0};
}

void MakeChildren(const tk::Control& parent, HWND parentWindow, HWND tooltip, HWND form) {
  for (const tk::Control* control : parent.Children()) {
    DWORD exStyle = 0;
    const auto [className, style] = ClassOf(*control, exStyle);
    if (!className) continue;
    const tk::Rect& b = control->Bounds();
    HWND hwnd = ::CreateWindowExW(exStyle, className, os::win32::Widen(control->Caption()).c_str(),
                                  WS_CHILD | WS_CLIPSIBLINGS | (control->Visible() ? WS_VISIBLE : 0) | style,
                                  Scale(b.left), Scale(b.top), Scale(b.width), Scale(b.height), parentWindow,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) continue;
    ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control->GetFont())), FALSE);
    HIMAGELIST glyphs = nullptr;
    switch (control->GetKind()) {
      case tk::Kind::ComboBox: {
        const auto& combo = static_cast<const tk::ComboBox&>(*control);
        for (const std::string& item : combo.Items())
          ::SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(os::win32::Widen(item).c_str()));
        ::SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
        break;
      }
      case tk::Kind::UpDown: {
        const auto& upDown = static_cast<const tk::UpDown&>(*control);
        ::SendMessageW(hwnd, UDM_SETRANGE32, static_cast<WPARAM>(upDown.Min()), upDown.Max());
        ::SendMessageW(hwnd, UDM_SETPOS32, 0, upDown.Position());
        break;
      }
      case tk::Kind::BitBtn:
        glyphs = GlyphsOf(static_cast<const tk::BitBtn&>(*control).GlyphImage());
        break;
      default:
        break;
    }
    made[hwnd] = Made{control, glyphs};
    if (!control->Hint().empty()) {
      const os::win32::WideString hint = os::win32::Widen(control->Hint());
      TTTOOLINFOW info{};
      info.cbSize = TTTOOLINFOW_V2_SIZE;
      info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      info.hwnd = form;
      info.uId = reinterpret_cast<UINT_PTR>(hwnd);
      info.lpszText = const_cast<wchar_t*>(hint.c_str());
      ::SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    MakeChildren(*control, hwnd, tooltip, form);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_LINK_CLASS;
  ::InitCommonControlsEx(&controls);

  // The description, as the loader's layout makes it, at the height the loader shows
  // it (which places the bottom row); it stays for the painting, until the end.
  static tk::HeadlessApplication app;
  static os::FakePlatform platform;
  static TfrmOstrelLoader description(app, platform);
  description.SetClientHeight(TfrmOstrelLoader::kShownClientHeight);

  for (const wchar_t* name : {kFormClass, kPanelClass}) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    if (name == kFormClass) {
      windowClass.hIcon = static_cast<HICON>(
          ::LoadImageW(instance, MAKEINTRESOURCEW(IDI_OSTREL), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    }
    ::RegisterClassW(&windowClass);
  }
  {
    HDC screen = ::GetDC(nullptr);
    dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
  }
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  RECT frame{0, 0, Scale(description.ClientWidth()), Scale(description.ClientHeight())};
  ::AdjustWindowRect(&frame, style, FALSE);
  HWND form = ::CreateWindowExW(0, kFormClass, os::win32::Widen(description.Caption()).c_str(), style,
                                CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  HWND tooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr, instance, nullptr);
  MakeChildren(description, form, tooltip, form);
  ::ShowWindow(form, SW_SHOWNORMAL);
  ::UpdateWindow(form);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (::IsDialogMessageW(form, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}
