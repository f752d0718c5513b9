// The win32 back-end on a small form of every kind of control: properties reach the
// windows without firing handlers, and what the user does reaches the model once.
#include "platform/win32/windows_api.h"
// After <windows.h>: it needs its types.
#include <commctrl.h>

#include <cctype>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/testkit.h"
#include "toolkit/win32/form_peer.h"
#include "toolkit/win32/open_dialog.h"
#include "toolkit/win32/win32_application.h"
#include "win32/win32_helpers.h"

using tk::Rect;
using win32test::HasStyle;
using win32test::PlaceOf;
using win32test::PumpFor;
using win32test::PumpUntil;
using win32test::TextOf;

namespace {

// Every handler counts its calls, so a test can tell that setting a property from
// code fired nothing.
struct Calls {
  // One counter per handler that TestForm wires up; each handler only increments its own, so a
  // test reads how many times a user action reached the model.
  int labelMoves = 0, formMoves = 0, panelMoves = 0, panelClicks = 0, buttonClicks = 0, innerClicks = 0,
      checkClicks = 0, comboChanges = 0, arrows = 0, ticks = 0, activations = 0, f5 = 0, ctrlF12 = 0;
  // Which arrow the last OnUpDownClick reported. The up-down test checks it case by case, and its
  // first case expects Up, so this starting value cannot satisfy that check on its own.
  tk::UpDownButton lastArrow = tk::UpDownButton::Down;
  // Sum that the property test expects to be zero after setting everything from code; any nonzero
  // counter in it fails that check.
  int Total() const {
    return labelMoves + formMoves + panelMoves + panelClicks + buttonClicks + checkClicks + comboChanges +
           arrows + ticks + activations + f5 + ctrlF12;
  }
};

// One control of each kind on a 400 by 300 client area. Tab indices are edit 0, combo 1, inner 2,
// check 3, so Tab from the edit visits combo, inner, check and wraps back to the edit, as the Tab
// test walks it.
struct TestForm : tk::Form {
  // Created in an order that is not the keyboard order, so the back-end must sort.
  tk::Label label{this, "label"};
  tk::CheckBox check{this, "check"};
  tk::Edit edit{this, "edit"};
  tk::Panel panel{this, "panel"};
  // The up-down and the inner button belong to the panel, so their windows are children of the
  // panel's window and their bounds are in the panel's client coordinates.
  tk::UpDown upDown{&panel, "upDown"};
  tk::BitBtn inner{&panel, "inner"};
  tk::Panel bottom{this, "bottom"};
  tk::ComboBox combo{this, "combo"};
  tk::BitBtn button{this, "button"};
  tk::Memo memo{this, "memo"};
  // A form-level action list; each action carries a key and a flag, and the Ctrl+F12 test shows
  // that true asks for Ctrl with the key.
  tk::ActionList actions{"actions"};
  tk::Action refresh{actions, "refresh", {tk::keys::kF5, false}};
  tk::Action folder{actions, "folder", {tk::keys::kF12, true}};
  // Has no OnExecute handler, so the shortcut test can press F3 and expect nothing to run.
  tk::Action silent{actions, "silent", {tk::keys::kF3, false}};
  // Built stopped; the timer tests enable it themselves, and the other tests rely on it not
  // ticking.
  tk::Timer ticker{*this, "ticker", 30, false};
  Calls calls;

  explicit TestForm(tk::Application& app) : tk::Form(app, "form") {
    SetCaption("Test form");
    // The 2-pixel inner border is why the bottom-aligned panel sits at x 2 and is 396 wide.
    SetBorderWidth(2);
    SetClientSize(400, 300);
    AddActionList(actions);

    // Model bounds are at 96 DPI; the first test compares each child window's place with them
    // directly.
    label.SetBounds(Rect{10, 10, 100, 14});
    label.SetCaption("Label text");
    check.SetBounds(Rect{10, 40, 120, 17});
    check.SetCaption("Check");
    check.SetTabStop(true, 3);
    edit.SetBounds(Rect{10, 70, 150, 21});
    edit.SetText("C:\\some\\path.exe");
    // Tab index 0 makes the edit the first tab stop, which gets the focus when the form is
    // activated.
    edit.SetTabStop(true, 0);
    panel.SetBounds(Rect{200, 10, 180, 80});
    panel.SetCaption("Panel");
    upDown.SetBounds(Rect{5, 5, 17, 25});
    // Range 2 to 9 with position 5 are the numbers the up-down test's cases start from and clamp
    // to.
    upDown.SetRange(2, 9);
    upDown.SetPosition(5);
    inner.SetBounds(Rect{40, 5, 60, 25});
    inner.SetCaption("Inner");
    inner.SetTabStop(true, 2);
    // The bounds already match where bottom alignment puts the panel: top 300 − 2 − 66 = 232,
    // width 400 − 2 − 2 = 396.
    bottom.SetBounds(Rect{2, 232, 396, 66});
    bottom.SetAlign(tk::Align::Bottom);
    combo.SetBounds(Rect{10, 100, 150, 21});
    combo.SetItems({"COM1", "COM3", "COM7"});
    // Index 0 selects COM1, so one VK_DOWN in the combo test must land on index 1, COM3.
    combo.SetItemIndex(0);
    combo.SetTabStop(true, 1);
    button.SetBounds(Rect{10, 130, 100, 28});
    button.SetCaption("Button");
    // The only hint set at creation, so the tooltip window starts with exactly one tool.
    button.SetHint("Press me");
    // A hidden memo gets no window at all; the first test checks WindowOf returns null for it.
    memo.Hide();

    // Every handler below only counts, so handlers never change what the tests observe beyond the
    // counters.
    label.OnMouseMove = [this](tk::Control*, int, int) { ++calls.labelMoves; };
    OnMouseMove = [this](tk::Control*, int, int) { ++calls.formMoves; };
    panel.OnMouseMove = [this](tk::Control*, int, int) { ++calls.panelMoves; };
    panel.OnClick = [this](tk::Control*) { ++calls.panelClicks; };
    button.OnClick = [this](tk::Control*) { ++calls.buttonClicks; };
    inner.OnClick = [this](tk::Control*) { ++calls.innerClicks; };
    check.OnClick = [this](tk::Control*) { ++calls.checkClicks; };
    combo.OnChange = [this](tk::Control*) { ++calls.comboChanges; };
    upDown.OnUpDownClick = [this](tk::Control*, tk::UpDownButton b) {
      ++calls.arrows;
      calls.lastArrow = b;
    };
    ticker.OnTimer = [this](tk::Control*) { ++calls.ticks; };
    OnActivate = [this](tk::Control*) { ++calls.activations; };
    refresh.OnExecute = [this](tk::Control*) { ++calls.f5; };
    folder.OnExecute = [this](tk::Control*) { ++calls.ctrlF12; };
  }
};

// A Win32 application with a TestForm whose windows are made in the constructor; error boxes are
// recorded instead of shown, so tests can read them.
struct Fixture {
  tk::win32::Win32Application app;
  TestForm form{app};
  std::vector<std::string> boxes;

  Fixture() {
    app.SetTitle("Test");
    // The box callback keeps only the text; caption and flags are checked in the failure test
    // instead.
    app.SetMessageBox([this](const std::string& text, const std::string&, unsigned) {
      boxes.push_back(text);
      return 1;  // OK
    });
    // After this the windows exist; tests that need the form on screen or active call Show or
    // ShowActive themselves.
    app.CreateForm(form);
  }
  // Null for a control without a window, such as the hidden memo or any control after the form is
  // closed.
  HWND Win(const tk::Control& c) { return app.WindowOf(c); }
};

// A left-button press and release at a point of a window's client area.
void Click(HWND hwnd, int x, int y, int releaseX, int releaseY) {
  ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(releaseX, releaseY));
}

}  // namespace

// Checks, for each windowed control, both its parent window and its place against the model.
TEST_CASE("every control but the memo gets a window where the model puts it") {
  Fixture f;
  REQUIRE(f.Win(f.form) != nullptr);
  CHECK(f.Win(f.form.memo) == nullptr);
  struct Case {
    tk::Control* control;
    HWND parent;
  };
  // Form-level controls must hang off the form window, the panel's children off the panel window.
  const std::vector<Case> cases = {
      {&f.form.check, f.Win(f.form)},       {&f.form.edit, f.Win(f.form)},
      {&f.form.panel, f.Win(f.form)},       {&f.form.upDown, f.Win(f.form.panel)},
      {&f.form.inner, f.Win(f.form.panel)}, {&f.form.button, f.Win(f.form)}};
  for (const Case& c : cases) {
    HWND hwnd = f.Win(*c.control);
    REQUIRE(hwnd != nullptr);
    CHECK_EQ_AT(c.control->Name(), ::GetParent(hwnd), c.parent);
    // PlaceOf maps into the parent's client area, so equality means the model's bounds reached the
    // window unchanged.
    CHECK_EQ_AT(c.control->Name(), PlaceOf(hwnd) == c.control->Bounds(), true);
  }
  // A closed drop-down list is as tall as the model says, whatever its list's height.
  CHECK(PlaceOf(f.Win(f.form.combo)) == f.form.combo.Bounds());
  // The edit's window text is the model text set in the TestForm constructor.
  CHECK_EQ(TextOf(f.Win(f.form.edit)), std::string("C:\\some\\path.exe"));
  CHECK_EQ(TextOf(f.Win(f.form)), std::string("Test form"));
}

// Style bits, then the client rectangle, then a height change with its effect on an aligned panel.
TEST_CASE("the frame is fixed, can be minimised but not maximised, and holds the model's client size") {
  Fixture f;
  HWND hwnd = f.Win(f.form);
  CHECK(HasStyle(hwnd, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
  CHECK(!HasStyle(hwnd, WS_THICKFRAME));
  CHECK(!HasStyle(hwnd, WS_MAXIMIZEBOX));
  RECT client;
  ::GetClientRect(hwnd, &client);
  // The client area, not the outer frame, is what the model's 400 by 300 sets.
  CHECK_EQ(client.right, 400L);
  CHECK_EQ(client.bottom, 300L);

  // Changing only the height keeps the width at 400 and re-lays the bottom panel: top 180 − 2 − 66
  // = 112.
  f.form.SetClientHeight(180);
  ::GetClientRect(hwnd, &client);
  CHECK_EQ(client.right, 400L);
  CHECK_EQ(client.bottom, 180L);
  // The bottom-aligned panel follows, inside the inner border.
  CHECK(PlaceOf(f.Win(f.form.bottom)) == (Rect{2, 112, 396, 66}));
}

// Two forms on one application; only the first gets the DPI change, so the second shows per-window
// DPI is kept.
TEST_CASE("each window keeps its own DPI: one moved to a 144-DPI monitor scales, another stays") {
  Fixture f;
  TestForm other{f.app};
  f.app.CreateForm(other);
  HWND moved = f.Win(f.form);
  RECT frame;
  ::GetWindowRect(moved, &frame);
  // The suggested frame grows by 144 / 96 = 3 / 2, as a move to a 144-DPI monitor would.
  RECT suggested{frame.left, frame.top, frame.left + (frame.right - frame.left) * 3 / 2,
                 frame.top + (frame.bottom - frame.top) * 3 / 2};
  ::SendMessageW(moved, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

  // Only the form peer that received WM_DPICHANGED moves to 144; the other stays at the default
  // 96.
  CHECK_EQ(f.app.FormPeerOf(f.form)->Dpi(), 144);
  CHECK_EQ(f.app.FormPeerOf(other)->Dpi(), 96);
  // Scaled by 1.5 with halves rounded up: edit {10,70,150,21} becomes {15,105,225,32} (21 × 1.5 =
  // 31.5 → 32); up-down {5,5,17,25} becomes {8,8,26,38}.
  CHECK(PlaceOf(f.Win(f.form.edit)) == (Rect{15, 105, 225, 32}));
  CHECK(PlaceOf(f.Win(f.form.upDown)) == (Rect{8, 8, 26, 38}));
  // The second form's controls keep their model bounds exactly.
  CHECK(PlaceOf(f.Win(other.edit)) == other.edit.Bounds());
  CHECK(PlaceOf(f.Win(other.upDown)) == other.upDown.Bounds());
  // A control placed anew follows its own window's DPI.
  other.edit.SetBounds(Rect{12, 72, 160, 21});
  CHECK(PlaceOf(f.Win(other.edit)) == (Rect{12, 72, 160, 21}));
  // The same bounds on the 144-DPI form are scaled: 12 → 18, 72 → 108, 160 → 240, 21 → 32.
  f.form.edit.SetBounds(Rect{12, 72, 160, 21});
  CHECK(PlaceOf(f.Win(f.form.edit)) == (Rect{18, 108, 240, 32}));
}

// Every setter is followed by a direct query of the window, and at the end no handler may have
// run.
TEST_CASE("setting properties from code reaches the windows and fires no handler") {
  Fixture f;
  TestForm& m = f.form;

  // Checking from code sets BST_CHECKED without the click handler.
  m.check.SetChecked(true);
  CHECK_EQ(::SendMessageW(f.Win(m.check), BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  m.combo.SetItemIndex(2);
  CHECK_EQ(::SendMessageW(f.Win(m.combo), CB_GETCURSEL, 0, 0), 2L);
  // Replacing the items leaves one entry and no selection, so CB_GETCURSEL answers CB_ERR rather
  // than the old index 2.
  m.combo.SetItems({"COM4"});
  CHECK_EQ(::SendMessageW(f.Win(m.combo), CB_GETCOUNT, 0, 0), 1L);
  CHECK_EQ(::SendMessageW(f.Win(m.combo), CB_GETCURSEL, 0, 0), static_cast<LRESULT>(CB_ERR));
  // UDM_GETPOS32 reads the control's own position, proving the model pushed it.
  m.upDown.SetPosition(8);
  CHECK_EQ(::SendMessageW(f.Win(m.upDown), UDM_GETPOS32, 0, 0), 8L);
  // UTF-8 in the model, UTF-16 in the window.
  m.edit.SetText("D:\\Zo\xc3\xab\\\xe2\x9c\x93.ini");
  // Each multi-byte UTF-8 sequence in the model text becomes one UTF-16 unit, so 32 wide
  // characters is ample.
  wchar_t wide[32] = {};
  ::GetWindowTextW(f.Win(m.edit), wide, 32);
  CHECK(std::wstring(wide) == L"D:\\Zo\u00eb\\\u2713.ini");
  m.button.SetEnabled(false);
  CHECK(!::IsWindowEnabled(f.Win(m.button)));
  // Hide and Show toggle WS_VISIBLE on the label's window even though the form is not shown.
  m.label.Hide();
  CHECK(!HasStyle(f.Win(m.label), WS_VISIBLE));
  m.label.Show();
  CHECK(HasStyle(f.Win(m.label), WS_VISIBLE));
  m.edit.SetBounds(Rect{12, 72, 160, 21});
  CHECK(PlaceOf(f.Win(m.edit)) == (Rect{12, 72, 160, 21}));
  // Panel caption and bevel are drawn by the toolkit, so no window query follows; they only feed
  // the handler count.
  m.panel.SetCaption("Other");
  m.panel.SetBevelOuter(tk::Bevel::Lowered);
  m.SetCaption("Renamed");
  CHECK_EQ(TextOf(f.Win(m)), std::string("Renamed"));

  PumpFor(f.app, 100);  // whatever the changes queued has run
  // Zero means none of the setters above fired any counted handler, even after their queued
  // messages ran.
  CHECK_EQ(m.calls.Total(), 0);
}

// The form is shown first, so these setters act on live, visible windows.
TEST_CASE("properties set after the windows are made reach them at once") {
  Fixture f;
  TestForm& m = f.form;
  m.Show();
  HWND edit = f.Win(m.edit), upDown = f.Win(m.upDown), label = f.Win(m.label), combo = f.Win(m.combo);

  // The edit's window starts read-only, so toggling both ways proves each call reaches it.
  CHECK(HasStyle(edit, ES_READONLY));
  m.edit.SetReadOnly(false);
  CHECK(!HasStyle(edit, ES_READONLY));
  m.edit.SetReadOnly(true);
  CHECK(HasStyle(edit, ES_READONLY));

  // UDM_GETRANGE32 writes both limits through the two pointers.
  m.upDown.SetRange(1, 20);
  int low = 0, high = 0;
  ::SendMessageW(upDown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  CHECK_EQ(low, 1);
  CHECK_EQ(high, 20);

  // An auto-sized label is narrower than its place; aligned right it keeps the right edge.
  const Rect left = PlaceOf(label);
  // An auto-sized label shrinks to its text, narrower than its 100-pixel model width.
  REQUIRE(left.width < 100);
  m.label.SetAlignment(tk::Alignment::Right);
  CHECK_EQ(::GetWindowLongPtrW(label, GWL_STYLE) & SS_TYPEMASK, static_cast<LONG_PTR>(SS_RIGHT));
  // Right alignment keeps the right edge at the model's 10 + 100 = 110 while the width stays the
  // text's.
  CHECK_EQ(PlaceOf(label).left + PlaceOf(label).width, 110);
  m.label.SetAutoSize(false);
  // With auto-size off the window takes the full model bounds again.
  CHECK(PlaceOf(label) == m.label.Bounds());

  // The open list is eight entries high: seven pixels more an entry make it 56 taller;
  // the closed box keeps its height.
  auto droppedHeight = [combo] {
    RECT dropped{};
    ::SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    return dropped.bottom - dropped.top;
  };
  // The open list's height is measured before and after, so only the difference matters: 8 entries
  // × 7 pixels = 56.
  const LONG before = droppedHeight();
  m.combo.SetItemHeight(m.combo.ItemHeight() + 7);
  CHECK_EQ(droppedHeight() - before, 56L);
  // The closed box itself keeps its model height whatever the item height.
  CHECK(PlaceOf(combo) == m.combo.Bounds());

  // What is drawn by our own painting asks for a new paint.
  struct Painted {
    const char* name;
    HWND window;
    std::function<void()> set;
  };
  // Properties drawn by the toolkit's own painting; each setter must invalidate its window.
  const std::vector<Painted> painted = {
      {"panel border", f.Win(m.panel), [&m] { m.panel.SetBorder(tk::BorderStyle::Single); }},
      {"panel alignment", f.Win(m.panel), [&m] { m.panel.SetAlignment(tk::Alignment::Left); }},
      {"button glyph", f.Win(m.button), [&m] { m.button.SetGlyphImage(tk::Glyph::Gear); }},
  };
  // UpdateWindow paints everything pending, so GetUpdateRect must first say FALSE; after the
  // setter TRUE shows it asked for a new paint.
  for (const Painted& p : painted) {
    ::UpdateWindow(p.window);
    CHECK_EQ_AT(p.name, ::GetUpdateRect(p.window, nullptr, FALSE), FALSE);
    p.set();
    CHECK_EQ_AT(p.name, ::GetUpdateRect(p.window, nullptr, FALSE), TRUE);
  }
  // Shown, the form may be activated and get mouse moves; no property fired a handler.
  PumpFor(f.app, 50);
  // Activations and mouse moves are left out, since a shown form may get them from the system;
  // these four come only from user actions.
  CHECK_EQ(m.calls.comboChanges + m.calls.arrows + m.calls.buttonClicks + m.calls.panelClicks, 0);
}

// BM_CLICK acts like a user click, so each one must flip both the model and the window, and count
// once.
TEST_CASE("a click on the check box toggles it once and runs its handler once") {
  Fixture f;
  f.form.Show();
  HWND box = f.Win(f.form.check);
  ::SendMessageW(box, BM_CLICK, 0, 0);
  CHECK(f.form.check.Checked());
  CHECK_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  CHECK_EQ(f.form.calls.checkClicks, 1);
  ::SendMessageW(box, BM_CLICK, 0, 0);
  CHECK(!f.form.check.Checked());
  CHECK_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  CHECK_EQ(f.form.calls.checkClicks, 2);
}

// Buttons report through WM_COMMAND; the panel click is made from raw mouse messages.
TEST_CASE("button clicks, and a panel click needs press and release on the panel") {
  Fixture f;
  f.form.Show();
  ::SendMessageW(f.Win(f.form.button), BM_CLICK, 0, 0);
  CHECK_EQ(f.form.calls.buttonClicks, 1);
  // A button on a panel: the panel passes its notification on.
  ::SendMessageW(f.Win(f.form.inner), BM_CLICK, 0, 0);
  CHECK_EQ(f.form.calls.innerClicks, 1);
  // The panel's pass-on reached the inner button's handler only; the form's button count is
  // untouched.
  CHECK_EQ(f.form.calls.buttonClicks, 1);

  HWND panel = f.Win(f.form.panel);
  // Press and release both fall inside the 180 by 80 panel, so this is one click.
  Click(panel, 150, 60, 151, 61);
  CHECK_EQ(f.form.calls.panelClicks, 1);
  // Pressed on the panel, released beside it: no click.
  Click(panel, 150, 60, 500, 61);
  CHECK_EQ(f.form.calls.panelClicks, 1);
}

// A keyboard move of the selection stands in for picking with the mouse.
TEST_CASE("picking an entry of the combo box selects it in the model and runs the change handler") {
  Fixture f;
  f.form.Show();
  HWND combo = f.Win(f.form.combo);
  ::SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
  CHECK_EQ(f.form.combo.ItemIndex(), 1);
  CHECK_EQ(f.form.combo.Text(), std::string("COM3"));
  CHECK_EQ(f.form.calls.comboChanges, 1);
}

TEST_CASE("the up-down arrows move the model, and only the model moves the control") {
  Fixture f;
  f.form.Show();
  HWND arrows = f.Win(f.form.upDown);
  RECT r;
  ::GetClientRect(arrows, &r);
  // Horizontal middle; y 2 hits the upper arrow and three pixels above the bottom hits the lower
  // one.
  const int x = r.right / 2;
  const int upY = 2, downY = r.bottom - 3;
  // Windows would move by one; the model moves by its own increment.
  f.form.upDown.Increment = 2;

  struct Case {
    int y;
    int before;
    int after;
    tk::UpDownButton button;
  };
  // With Increment 2: 5 + 2 = 7, 7 − 2 = 5, 9 is already at Max and stays, 3 − 2 = 1 is held to
  // Min 2.
  const std::vector<Case> cases = {
      {upY, 5, 7, tk::UpDownButton::Up},
      {downY, 7, 5, tk::UpDownButton::Down},
      {upY, 9, 9, tk::UpDownButton::Up},      // at the limit: no move, still a click
      {downY, 3, 2, tk::UpDownButton::Down},  // held to Min
  };
  int clicks = 0;
  for (const Case& c : cases) {
    const std::string at = std::to_string(c.before) + "->" + std::to_string(c.after);
    // Setting the position from code before each click also sets the control's position, so each
    // case starts from a known value.
    f.form.upDown.SetPosition(c.before);
    Click(arrows, x, c.y, x, c.y);
    ++clicks;
    CHECK_EQ_AT(at, f.form.upDown.Position(), c.after);
    // The control must show the model's result, not the one-step move Windows would have made.
    CHECK_EQ_AT(at, ::SendMessageW(arrows, UDM_GETPOS32, 0, 0), static_cast<LRESULT>(c.after));
    // Every click counts, including the one at the limit that moved nothing.
    CHECK_EQ_AT(at, f.form.calls.arrows, clicks);
    CHECK_EQ_AT(at, f.form.calls.lastArrow == c.button, true);
  }
}

// Movement must reach the deepest control's handler and not also its parent's.
TEST_CASE("mouse movement goes to the control under it, labels included") {
  Fixture f;
  f.form.Show();
  HWND label = f.Win(f.form.label);
  RECT r;
  ::GetWindowRect(label, &r);
  // A label must take the mouse itself: were it see-through, movement over it
  // would count as movement over the bare window.
  const LRESULT hit =
      ::SendMessageW(label, WM_NCHITTEST, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  // HTTRANSPARENT here would pass the mouse to the form; HTCLIENT keeps it on the label.
  CHECK_EQ(hit, static_cast<LRESULT>(HTCLIENT));

  ::SendMessageW(f.Win(f.form), WM_MOUSEMOVE, 0, MAKELPARAM(150, 200));
  // A move on the bare form counts once for the form.
  CHECK_EQ(f.form.calls.formMoves, 1);
  ::SendMessageW(f.Win(f.form.panel), WM_MOUSEMOVE, 0, MAKELPARAM(100, 50));
  CHECK_EQ(f.form.calls.panelMoves, 1);
  // A move over the panel counts for the panel and leaves the form's count at 1.
  CHECK_EQ(f.form.calls.formMoves, 1);
}

// Auto-size widens or narrows the window to the text; the alignment picks which edge stays put.
TEST_CASE("an auto-sized label is as wide as its text and keeps the edge it is aligned to") {
  Fixture f;
  tk::Label& label = f.form.label;
  HWND hwnd = f.Win(label);

  label.SetCaption("A much longer text than the label had before");
  const Rect left = PlaceOf(hwnd);
  // Left-aligned, the left edge stays at the model's 10 while the width grows beyond 100.
  CHECK_EQ(left.left, 10);
  CHECK(left.width > 100);

  label.SetAlignment(tk::Alignment::Right);
  // Right edge of these bounds is 22 + 109 = 131, the edge every later caption must keep.
  label.SetBounds(Rect{22, 13, 109, 14});
  label.SetCaption("x");
  const Rect right = PlaceOf(hwnd);
  CHECK_EQ(right.left + right.width, 131);
  // A one-letter caption shrinks the window well below its model width.
  CHECK(right.width < 20);
  label.SetCaption("Number of Serial Ports: and more");
  const Rect wider = PlaceOf(hwnd);
  CHECK_EQ(wider.left + wider.width, 131);
  // A longer caption grows leftward, the right edge still at 131.
  CHECK(wider.width > right.width);
}

// Built without the fixture, so item details are set before CreateForm and the window is made with
// them.
TEST_CASE("a box showing item details keeps its entries' text and widens its open list to fit the details") {
  tk::win32::Win32Application app;
  tk::Form form(app, "form");
  form.SetClientSize(300, 200);
  tk::ComboBox ports(&form, "ports");
  ports.SetBounds(Rect{10, 10, 105, 21});
  ports.SetShowItemDetails(true);
  ports.SetItems({"COM3", "COM7"});
  ports.SetItemDetails({"Standard Serial over Bluetooth link", ""});
  ports.SetItemIndex(0);
  app.CreateForm(form);
  HWND combo = app.WindowOf(ports);
  // Owner drawing with strings kept: the box paints details itself but still stores the bare entry
  // text.
  CHECK(HasStyle(combo, CBS_OWNERDRAWFIXED | CBS_HASSTRINGS));
  wchar_t entry[64] = {};
  ::SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
  // The stored entry is only "COM3", without its detail.
  CHECK_EQ(os::win32::Narrow(entry, wcslen(entry)), std::string("COM3"));
  // The closed box keeps the model's 21-pixel height despite owner drawing.
  CHECK_EQ(PlaceOf(combo).height, 21);
  const LRESULT wide = ::SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0);
  // A detail widens the open list well past the box's own 105 pixels.
  CHECK(wide > 105 + 100);
  // Without details the list is as wide as the box; a longer detail widens it more.
  ports.SetItemDetails({"", ""});
  // With all details empty the list is exactly the box's width.
  CHECK_EQ(::SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0), 105);
  ports.SetItemDetails({"", "Standard Serial over Bluetooth link, the one in the docking station"});
  // The list width follows the longest detail, here the second entry's.
  CHECK(::SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0) > wide);
  // Picking still reaches the model with the bare entry.
  ::SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
  // Picking sets the model text to the bare entry, not entry plus detail.
  CHECK_EQ(ports.Text(), std::string("COM7"));
}

// Auto-size off and vertical centring on: the window shrinks in height to the text and sits
// centred in the model's 150 to 190.
TEST_CASE("a label centred in its height puts its wrapped lines in the middle, never beyond its place") {
  Fixture f;
  tk::Label& label = f.form.label;
  label.SetAutoSize(false);
  label.SetCentreVertically(true);
  label.SetBounds(Rect{10, 150, 125, 40});
  HWND hwnd = f.Win(label);
  label.SetCaption("COM3");
  const Rect one = PlaceOf(hwnd);
  CHECK_EQ(one.left, 10);
  CHECK_EQ(one.width, 125);
  CHECK(one.height > 0 && one.height < 20);
  // Top gap and bottom gap differ by at most a pixel of rounding.
  CHECK(std::abs((one.top - 150) - (190 - (one.top + one.height))) <= 1);
  label.SetCaption("COM3: Standard Serial over Bluetooth link, the converter used last");
  const Rect more = PlaceOf(hwnd);
  // The long caption wraps to at least two lines within the 125-pixel width.
  CHECK(more.height >= 2 * one.height);
  // However many lines, the window never leaves the 150 to 190 band.
  CHECK(more.top >= 150 && more.top + more.height <= 190);
  CHECK(std::abs((more.top - 150) - (190 - (more.top + more.height))) <= 1);
  // Wrapping is only drawing; the window text is the whole caption.
  CHECK_EQ(TextOf(hwnd), label.Caption());
}

namespace {

// Named callbacks of the window lists: a lambda has no stdcall conversion, which 32-bit
// Windows calls them with.
BOOL CALLBACK FindOwnTooltip(HWND w, LPARAM out) {
  // EnumWindows lists top-level windows of every process, so the thread check picks this test's
  // own tooltip window.
  wchar_t cls[64];
  ::GetClassNameW(w, cls, 64);
  if (::GetWindowThreadProcessId(w, nullptr) == ::GetCurrentThreadId() &&
      lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0) {
    *reinterpret_cast<HWND*>(out) = w;
    // FALSE stops the enumeration at the first match.
    return FALSE;
  }
  return TRUE;
}

// Looks for a visible window of class #32770, the class Windows gives dialog boxes.
BOOL CALLBACK FindVisibleDialog(HWND w, LPARAM out) {
  wchar_t cls[16];
  ::GetClassNameW(w, cls, 16);
  if (lstrcmpW(cls, L"#32770") != 0 || !::IsWindowVisible(w)) return TRUE;
  *reinterpret_cast<HWND*>(out) = w;
  return FALSE;
}

}  // namespace

// Hints are tools of one tooltip window, each keyed by its control's window.
TEST_CASE("hints become tooltips of their control, and follow the model") {
  Fixture f;
  HWND tips = nullptr;
  ::EnumWindows(&FindOwnTooltip, reinterpret_cast<LPARAM>(&tips));
  REQUIRE(tips != nullptr);
  // Only the button had a hint when the windows were made.
  CHECK_EQ(::SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 1L);

  auto textOf = [&](const tk::Control& c) {
    wchar_t buffer[80] = {};
    TTTOOLINFOW info{};
    // The V2 size is what this request needs; the text comes back into the buffer.
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = f.Win(f.form);
    // Tools are identified by the owning form window and the control's window handle as the id.
    info.uId = reinterpret_cast<UINT_PTR>(f.Win(c));
    info.lpszText = buffer;
    ::SendMessageW(tips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    return os::win32::Narrow(buffer, wcslen(buffer));
  };
  CHECK_EQ(textOf(f.form.button), std::string("Press me"));
  // Changing a hint updates the existing tool's text.
  f.form.button.SetHint("Rescan serial ports");
  CHECK_EQ(textOf(f.form.button), std::string("Rescan serial ports"));
  f.form.edit.SetHint("An edit");
  // A first hint on the edit adds a second tool.
  CHECK_EQ(::SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 2L);
  f.form.edit.SetHint("", false);
  // An empty hint removes the edit's tool again.
  CHECK_EQ(::SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 1L);
}

// Uses its own application so the timer can be enabled before CreateForm.
TEST_CASE("timers tick from the message loop while enabled, also one enabled before creation") {
  tk::win32::Win32Application app;
  TestForm form(app);
  form.ticker.SetEnabled(true);  // before the form has a window
  app.CreateForm(form);
  // Three ticks at a 30 ms interval, delivered only while the loop is pumped.
  CHECK(PumpUntil(app, [&] { return form.calls.ticks >= 3; }));

  form.ticker.SetEnabled(false);
  const int stopped = form.calls.ticks;
  PumpFor(app, 150);
  // Disabled, no tick arrives over 150 ms.
  CHECK_EQ(form.calls.ticks, stopped);

  form.ticker.SetInterval(20);
  form.ticker.SetEnabled(true);
  // Re-enabled with a new interval, ticks resume.
  CHECK(PumpUntil(app, [&] { return form.calls.ticks >= stopped + 2; }));
}

// Keys are posted, not sent, so they pass through the application's message loop as real key
// presses would.
TEST_CASE("Tab walks the tab stops in TabOrder, into panels, and the form learns the focus") {
  Fixture f;
  REQUIRE(win32test::ShowActive(f.app, f.form));
  TestForm& m = f.form;
  // ShowActive leads to exactly one OnActivate.
  CHECK_EQ(f.form.calls.activations, 1);
  // Activation gives the focus to the first tab stop.
  CHECK(::GetFocus() == f.Win(m.edit));

  // After the edit (index 0): combo 1, inner 2 inside the panel, check 3, then back to the edit.
  const std::vector<tk::Control*> order = {&m.combo, &m.inner, &m.check, &m.edit};
  for (tk::Control* next : order) {
    // Each Tab is posted to whichever window currently has the focus.
    HWND focus = ::GetFocus();
    ::PostMessageW(focus, WM_KEYDOWN, VK_TAB, 0);
    ::PostMessageW(focus, WM_KEYUP, VK_TAB, 0);
    CHECK_EQ_AT(next->Name(),
                PumpUntil(
                    f.app, [&] { return ::GetFocus() == f.Win(*next); }, 2000),
                true);
    // The form's ActiveControl follows each focus change the system makes.
    CHECK_EQ_AT(next->Name(), f.form.ActiveControl() == next, true);
  }
}

TEST_CASE("focus set from code while another window is active waits for the form's activation") {
  Fixture f;
  REQUIRE(win32test::ShowActive(f.app, f.form));
  HWND form = f.Win(f.form);
  // Another program's window, as far as the form can tell.
  HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
  // A foreign popup with no owner stands in for another program taking the foreground.
  REQUIRE(other != nullptr);
  ::SetForegroundWindow(other);
  REQUIRE(PumpUntil(f.app, [&] { return ::GetActiveWindow() == other; }));

  // The form is inactive here, so the focus request must be held rather than activate the form.
  f.form.combo.SetFocus();
  PumpFor(f.app, 50);
  CHECK(::GetActiveWindow() == other);  // the form did not push itself forward

  ::SetForegroundWindow(form);
  CHECK(PumpUntil(f.app, [&] { return ::GetActiveWindow() == form; }));
  // Once the form is active again, the held request gives the combo the focus.
  CHECK(::GetFocus() == f.Win(f.form.combo));
  ::DestroyWindow(other);
}

// The cursor is read straight after the setter, without pumping, so only an immediate update
// passes.
TEST_CASE("a cursor change shows at once while the mouse rests over the control") {
  Fixture f;
  REQUIRE(win32test::ShowActive(f.app, f.form));
  HWND panel = f.Win(f.form.panel);
  RECT r;
  ::GetWindowRect(panel, &r);
  // True when the real pointer is over the panel's window.
  auto overPanel = [&] {
    POINT pt;
    return ::GetCursorPos(&pt) && ::WindowFromPoint(pt) == panel;
  };
  // Under a loaded X server Wine may take the pointer back to where X has it, so
  // an answer counts only when the mouse was still over the panel afterwards.
  auto showsAtOnce = [&](tk::Cursor from, tk::Cursor to, const wchar_t* expected) {
    // Up to five tries; a try whose pointer did not stay over the panel is discarded.
    for (int attempt = 0; attempt < 5; ++attempt) {
      f.form.panel.SetCursor(from);
      ::SetCursorPos(r.right - 10, r.bottom - 10);
      // Skip the try if the pointer never reached the panel within 1 s.
      if (!PumpUntil(f.app, overPanel, 1000)) continue;
      f.form.panel.SetCursor(to);
      // Read before any message runs; a change applied only on the next mouse move would fail
      // here.
      const bool shown = ::GetCursor() == ::LoadCursorW(nullptr, expected);
      // The result counts only if the pointer was still over the panel after reading it.
      if (overPanel()) return shown;
    }
    return false;
  };
  // Both directions, so a cursor that never changes back would fail the second.
  CHECK(showsAtOnce(tk::Cursor::Default, tk::Cursor::HandPoint, IDC_HAND));
  CHECK(showsAtOnce(tk::Cursor::HandPoint, tk::Cursor::Default, IDC_ARROW));
}

// The shortcuts act from the action list while the focus is on any control of the active form.
TEST_CASE("shortcuts of the action list work while the form is active") {
  Fixture f;
  REQUIRE(win32test::ShowActive(f.app, f.form));
  // Activation put the focus on the first tab stop; keys are posted there.
  HWND focus = ::GetFocus();
  REQUIRE(focus != nullptr);

  ::PostMessageW(focus, WM_KEYDOWN, VK_F5, 0);
  ::PostMessageW(focus, WM_KEYUP, VK_F5, 0);
  // F5 without modifiers runs the refresh action once.
  CHECK(PumpUntil(
      f.app, [&] { return f.form.calls.f5 == 1; }, 2000));
  // F3 belongs to an action without a handler, F6 to none: neither does anything.
  ::PostMessageW(focus, WM_KEYDOWN, VK_F3, 0);
  ::PostMessageW(focus, WM_KEYDOWN, VK_F6, 0);
  // Time for the F3 and F6 presses to be handled, if they were going to do anything.
  PumpFor(f.app, 100);
  CHECK_EQ(f.form.calls.f5, 1);
  CHECK_EQ(f.form.calls.ctrlF12, 0);

  // Ctrl+F12 needs the real key state, which only input (not posted messages) sets.
  INPUT keys[4] = {};
  // Press Ctrl, press F12, release F12, release Ctrl.
  const WORD codes[4] = {VK_CONTROL, VK_F12, VK_F12, VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i];
    // The last two events are the releases.
    keys[i].ki.dwFlags = (i >= 2) ? KEYEVENTF_KEYUP : 0;
  }
  ::SendInput(4, keys, sizeof(INPUT));
  // Real input sets Ctrl's key state, so F12 now matches the Ctrl shortcut.
  CHECK(PumpUntil(
      f.app, [&] { return f.form.calls.ctrlF12 == 1; }, 2000));
  // F12 alone is not the shortcut.
  ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_F12, 0);
  PumpFor(f.app, 100);
  // A posted F12 has no Ctrl down and leaves the count at 1.
  CHECK_EQ(f.form.calls.ctrlF12, 1);
}

// The exception is caught in the window's message handling and shown through the recording message
// box.
TEST_CASE("an error in a handler reaches the error box and the program goes on") {
  Fixture f;
  f.form.Show();
  f.form.button.OnClick = [](tk::Control*) { throw std::runtime_error("Unable to open file \"x.ini\""); };
  ::SendMessageW(f.Win(f.form.button), BM_CLICK, 0, 0);
  REQUIRE(f.boxes.size() == 1);
  // The box text starts with the exception's message followed by a full stop.
  CHECK(f.boxes[0].find("Unable to open file \"x.ini\".") == 0);
  // The window still works afterwards.
  ::SendMessageW(f.Win(f.form.check), BM_CLICK, 0, 0);
  // Later clicks are still handled after the error.
  CHECK(f.form.check.Checked());
}

namespace {

// Wine 8 keeps the monitor's work area at the whole screen whatever SPI_SETWORKAREA
// says, so only the choice of area is seen here; the centring on a smaller one is
// the toolkit's own arithmetic, tested natively.
RECT PrimaryWorkArea() {
  // MONITORINFO needs its size set before GetMonitorInfoW fills it.
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  // The point 0,0 lies on the primary monitor, and rcWork is its work area.
  return info.rcWork;
}

}  // namespace

TEST_CASE(
    "Run shows the form centred on the work area, activates it and returns once terminated; the windows go") {
  // Own application and form, since Run drives the whole lifetime including teardown.
  tk::win32::Win32Application app;
  TestForm form(app);
  RECT atActivation{};
  int activations = 0;
  // The frame is recorded at activation, when Run has already placed the window.
  form.OnActivate = [&](tk::Control*) {
    ++activations;
    ::GetWindowRect(app.WindowOf(form), &atActivation);
  };
  // The first tick ends Run, so the test does not wait on a user.
  form.ticker.OnTimer = [&](tk::Control*) { app.Terminate(); };
  form.ticker.SetEnabled(true);
  app.CreateForm(form);
  app.Run(form);

  CHECK(app.Terminated());
  CHECK_EQ(activations, 1);
  const int width = atActivation.right - atActivation.left;
  const int height = atActivation.bottom - atActivation.top;
  const RECT work = PrimaryWorkArea();
  // Centred with integer halving: for example a work area 1024 wide and a window 406 wide give
  // left 0 + (1024 − 406) / 2 = 309.
  CHECK_EQ(atActivation.left, work.left + (work.right - work.left - width) / 2);
  CHECK_EQ(atActivation.top, work.top + (work.bottom - work.top - height) / 2);
  // Run destroys the windows of the form and its controls before returning.
  CHECK(app.WindowOf(form) == nullptr);
  CHECK(app.WindowOf(form.button) == nullptr);
}

TEST_CASE("closing the window with its close box ends the program") {
  Fixture f;
  f.form.Show();
  ::SendMessageW(f.Win(f.form), WM_CLOSE, 0, 0);
  // WM_CLOSE on the main form terminates the application and destroys its window.
  CHECK(f.app.Terminated());
  CHECK(f.Win(f.form) == nullptr);
  // The model can still be set: there is just no window left to follow it.
  f.form.button.SetCaption("After");
  // Setters after the close have no window to update, and must not need one.
  f.form.ticker.SetEnabled(true);
}

namespace {

// The open-file dialog of this thread, once it is up.
HWND FindDialog() {
  // Null until the dialog is visible on this thread.
  HWND found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindVisibleDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string Lower(std::string s) {
  // The unsigned char cast keeps tolower defined for bytes above 127.
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

// Shows the dialog; the form's timer answers it with `button` once it is up and
// reports the title it had.
bool AnswerDialog(Fixture& f, tk::OpenDialog& dialog, int button, std::string& titleSeen) {
  // The timer polls for the dialog while ExecuteOpenDialog waits, so the handler has to run during
  // that call.
  f.form.ticker.OnTimer = [&](tk::Control*) {
    if (HWND box = FindDialog()) {
      titleSeen = TextOf(box);
      // Stopped before answering, so the dialog is answered only once.
      f.form.ticker.SetEnabled(false);
      ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }
  };
  f.form.ticker.SetEnabled(true);
  // Returns what ExecuteOpenDialog reports: true for OK, false for Cancel, as the test below
  // expects.
  return f.app.ExecuteOpenDialog(f.form, dialog);
}

}  // namespace

TEST_CASE("the open dialog starts at the given file, shows the title and returns the choice") {
  Fixture f;
  f.form.Show();
  // The test's own executable is a file that surely exists to start the dialog at.
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::string selfPath = os::win32::Narrow(self, wcslen(self));

  tk::OpenDialog dialog;
  dialog.Title = "Browse to Ostrel executable";
  dialog.Filter = "Executable files|*.exe";
  dialog.FileName = selfPath;
  std::string title;
  // OK accepts the starting file, so the dialog's title and choice can be checked.
  CHECK(AnswerDialog(f, dialog, IDOK, title));
  CHECK_EQ(title, std::string("Browse to Ostrel executable"));
  // Lowercased on both sides, since the returned path may differ from the module path in letter
  // case.
  CHECK_EQ(Lower(dialog.FileName), Lower(selfPath));

  dialog.FileName = "C:\\unchanged.exe";
  // Cancel returns false and leaves FileName as it was.
  CHECK(!AnswerDialog(f, dialog, IDCANCEL, title));
  CHECK_EQ(dialog.FileName, std::string("C:\\unchanged.exe"));
}

TEST_CASE("the open dialog's filter becomes a double-NUL-terminated list") {
  using namespace std::string_literals;  // the literals keep their embedded NULs
  struct Case {
    const char* filter;
    std::wstring list;
  };
  // Each '|' becomes a NUL and the list gets one more NUL at its end; an empty filter gives an
  // empty list.
  const std::vector<Case> cases = {
      {"Executable files|*.exe", L"Executable files\0*.exe\0\0"s},
      {"Configuration files|*.ini", L"Configuration files\0*.ini\0\0"s},
      {"A|*.a|B|*.b;*.c", L"A\0*.a\0B\0*.b;*.c\0\0"s},
      {"", std::wstring()},
  };
  for (const Case& c : cases) {
    const os::win32::WideString list = tk::win32::FilterList(c.filter);
    // Compared as std::wstring so the embedded NULs take part in the comparison.
    CHECK_EQ_AT(c.filter, std::wstring(list.begin(), list.end()) == c.list, true);
  }
}

TESTKIT_MAIN
