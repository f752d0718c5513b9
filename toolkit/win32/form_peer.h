// The form's top-level window: frame, client size, centring, activation, mouse and
// cursor, accelerators from the action lists, timers and the hint tooltips.
#pragma once

#include "platform/win32/windows_api.h"

#include <vector>

#include "toolkit/form.h"
#include "toolkit/win32/handle.h"
#include "toolkit/win32/peer.h"

namespace tk {
namespace win32 {

class FormPeer : public PeerOf<Form> {
 public:
  using PeerOf::PeerOf;

  // Creates the hidden top-level window; `parent` and `id` are not used.
  void Create(HWND parent, int id) override;
  Form& GetForm() const { return Model(); }
  HACCEL Accelerators() const { return accel_.Get(); }

  // The tooltip of a control's window follows the control's hint.
  void UpdateHint(HWND control, const Control& model);
  // Focus for a control while the form is not the active window: given when it is.
  void FocusWhenActive(HWND control);
  void DestroyWindowNow() { window_.Reset(); }

  void Sync(Prop prop) override;
  // The window's own DPI: the primary monitor's until Windows says which monitor it
  // is on, then that monitor's, following it when the window moves to another.
  int Dpi() const override { return dpi_; }
  // The body of the form class's window procedure.
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  void OnActivate(WPARAM wParam);
  bool OnSetCursor(HWND under, WORD hitTest);
  void OnAccelerator(WORD id);
  // Moved to a monitor of another DPI: everything is laid out again for it.
  void OnDpiChanged(int dpi, const RECT& suggested);
  void RescaleChildren();
  void ApplyClientSize();
  // A window grown past its monitor's work area moves back inside it (up, first of all).
  void KeepInsideWorkArea();
  void ShowFirstTimeCentred();
  void BuildAccelerators();

  int dpi_ = kDesignDpi;
  WindowHandle window_;
  HWND tooltip_ = nullptr;  // owned by the form's window, destroyed with it
  AccelHandle accel_;
  std::vector<ShortCut> shortcuts_;  // by accelerator command, from kFirstAccelerator
  HWND focusOnActivate_ = nullptr;
  bool shown_ = false;
};

}  // namespace win32
}  // namespace tk
