// The base of every control's window: keeps one HWND in step with its control's
// properties and takes the notifications its parent window reflects to it.
#pragma once

#include "platform/win32/windows_api.h"
// After <windows.h>: it needs its types.
#include <commctrl.h>

#include "toolkit/control.h"
#include "toolkit/win32/scale.h"

namespace tk {
namespace win32 {

class Win32Application;
class FormPeer;

class WindowPeer : public ControlPeer {
 public:
  WindowPeer(Win32Application& app, Control& control) : app_(app), control_(control) {}
  ~WindowPeer() override = default;
  WindowPeer(const WindowPeer&) = delete;
  WindowPeer& operator=(const WindowPeer&) = delete;

  // Creates the window as a child of `parent` with the given id, then brings every
  // property over.
  virtual void Create(HWND parent, int id) = 0;

  HWND Hwnd() const { return hwnd_; }
  Control& Model() const { return control_; }
  Win32Application& App() const { return app_; }
  // A message of the window arrived before CreateWindowEx returned its handle.
  void AdoptWindow(HWND hwnd) {
    if (!hwnd_) hwnd_ = hwnd;
  }
  // The DPI this window is laid out for: its top-level window's, which Windows may
  // change while the program runs (moved to another monitor).
  virtual int Dpi() const;
  // Design pixels (96 DPI) to this window's device pixels, and back (a mouse position).
  int Scale(int designPixels) const { return ScaleTo(designPixels, Dpi()); }
  int Unscale(int devicePixels) const { return UnscaleFrom(devicePixels, Dpi()); }
  // The window is gone (destroyed with its parent): later syncs do nothing.
  void WindowGone() { hwnd_ = nullptr; }
  // The windows are about to be destroyed by the application: from now on no
  // message reaches the model, which may already be gone.
  void Detach() { detached_ = true; }
  bool Detached() const { return detached_; }

  void Sync(Prop prop) override;
  void Focus() override;

  // Notifications that the parent window received from this window.
  virtual void OnCommand(WORD /*code*/) {}
  virtual bool OnNotify(NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
  virtual bool OnDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
  // WM_CTLCOLOR*: sets the DC's colours and returns the background brush, or null
  // for the window's default look.
  virtual HBRUSH OnCtlColor(HDC /*dc*/) { return nullptr; }

 protected:
  // Makes the window; the peer keeps the handle, its parent owns its life.
  HWND CreateChild(DWORD exStyle, const wchar_t* className, DWORD style, HWND parent, int id);
  // Syncs every property once, after creation; what CreateChild gave the window
  // already (its text, place and enabled state) is not sent again.
  void SyncAll();
  // Properties that only some kinds have; the base does the common ones.
  virtual void SyncOwn(Prop /*prop*/) {}
  // Inside SyncAll: a kind's work that a later property of the same round repeats
  // (a measurement, a fill) can wait for that one.
  bool Creating() const { return creating_; }
  // The window's place in its parent, in device pixels.
  virtual RECT PlaceOf() const;
  // Moves the window to PlaceOf(), unless it is there already.
  void ApplyBounds();
  // False for a window that changes its own size or place (a combo box fits its
  // height to its font, an up-down control its width): it is moved on every sync.
  virtual bool KeepsPlaceGiven() const { return true; }
  void ApplyFont(bool redraw);
  FormPeer* OwnerFormPeer() const;
  // The control got the keyboard focus: the form's active control follows.
  void ReportFocus();
  // Colours of text on the control's own background, for WM_CTLCOLOR*.
  HBRUSH PaintColours(HDC dc);

  HWND hwnd_ = nullptr;

 private:
  bool detached_ = false;
  // Inside SyncAll, right after CreateChild: the window is unpainted and holds its text.
  bool creating_ = false;
  // Where the window was last put (CreateChild or ApplyBounds): each move is a trip
  // to the window server and a round of messages, so one to the same place is left out.
  RECT placed_{};
  bool placedKnown_ = false;
  Win32Application& app_;
  Control& control_;
};

// A peer that knows which kind of control it mirrors: Model() gives that control,
// so a peer's code needs no cast to reach the properties of its own kind.
template <typename ControlKind>
class PeerOf : public WindowPeer {
 public:
  PeerOf(Win32Application& app, ControlKind& control) : WindowPeer(app, control), model_(control) {}
  // Hides WindowPeer::Model() on purpose: the same control, as its own kind.
  ControlKind& Model() const { return model_; }  // NOLINT(bugprone-derived-method-shadowing-base-method)

 private:
  ControlKind& model_;
};

// Routes the notifications a parent window gets from its children (WM_COMMAND,
// WM_NOTIFY, WM_DRAWITEM, WM_CTLCOLOR*) to the child's peer. True when handled.
bool ReflectToChild(Win32Application& app, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace win32
}  // namespace tk
