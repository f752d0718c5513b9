// The form's top-level window: frame, client size, centring, activation, mouse and
// cursor, accelerators from the action lists, timers and the hint tooltips.
#pragma once

#include <windows.h>

#include <vector>

#include "toolkit/form.h"
#include "toolkit/win32/handle.h"
#include "toolkit/win32/peer.h"

namespace tk {
namespace win32 {

class FormPeer : public WindowPeer {
 public:
  FormPeer(Win32Application& app, Form& form) : WindowPeer(app, form), form_(form) {}

  // Creates the hidden top-level window; `parent` and `id` are not used.
  void Create(HWND parent, int id) override;
  Form& GetForm() const { return form_; }
  HACCEL Accelerators() const { return accel_.Get(); }

  // The tooltip of a control's window follows the control's hint.
  void UpdateHint(HWND control, const Control& model);
  // Focus for a control while the form is not the active window: given when it is.
  void FocusWhenActive(HWND control);
  void DestroyWindowNow() { window_.Reset(); }

  void Sync(Prop prop) override;

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnActivate(WPARAM wParam);
  bool OnSetCursor(HWND under, WORD hitTest);
  void OnAccelerator(WORD id);
  // Moved to a monitor of another DPI: everything is laid out again for it.
  void OnDpiChanged(int dpi, const RECT& suggested);
  void RescaleChildren();
  void ApplyClientSize();
  void ShowFirstTimeCentred();
  void BuildAccelerators();

  Form& form_;
  WindowHandle window_;
  HWND tooltip_ = nullptr;  // owned by the form's window, destroyed with it
  AccelHandle accel_;
  std::vector<ShortCut> shortcuts_;  // by accelerator command, from kFirstAccelerator
  HWND focusOnActivate_ = nullptr;
  bool shown_ = false;
};

}  // namespace win32
}  // namespace tk
