// The child windows, one peer class per kind of control, and the factory that
// picks the peer for a control.
#pragma once

#include <memory>

#include "toolkit/win32/live_region.h"
#include "toolkit/win32/peer.h"

namespace tk {
namespace win32 {

// Memos and images have no window of their own: they are never shown.
std::unique_ptr<WindowPeer> MakePeer(Win32Application& app, Control& control);

// STATIC with the label's alignment; auto-sized labels take their text's width.
class LabelPeer : public PeerOf<Label> {
 public:
  using PeerOf::PeerOf;
  void Create(HWND parent, int id) override;
  HBRUSH OnCtlColor(HDC dc) override;

 protected:
  void SyncOwn(Prop prop) override;
  RECT PlaceOf() const override;

 private:
  RECT CentredIn(RECT r) const;
  DWORD AlignmentStyle() const;
  LiveRegion live_;
};

// A read-only EDIT: the user can select and copy but not type.
class EditPeer : public PeerOf<Edit> {
 public:
  using PeerOf::PeerOf;
  void Create(HWND parent, int id) override;
  void OnCommand(WORD code) override;
  HBRUSH OnCtlColor(HDC dc) override;

 protected:
  void SyncOwn(Prop prop) override;
};

// A drop-down-list COMBOBOX: entries can be picked, nothing typed; owner-drawn when it
// shows a detail beside each entry in its open list.
class ComboPeer : public PeerOf<ComboBox> {
 public:
  using PeerOf::PeerOf;
  void Create(HWND parent, int id) override;
  void OnCommand(WORD code) override;
  bool OnDrawItem(const DRAWITEMSTRUCT& item) override;

 protected:
  void SyncOwn(Prop prop) override;
  RECT PlaceOf() const override;
  bool KeepsPlaceGiven() const override { return false; }

 private:
  void FitSelectionHeight();
  void FitDroppedWidth();
  void FillItems();
  // Where the details start in a list item, measured in `dc` with the box's font.
  int DetailColumn(HDC dc) const;
};

// An owner-drawn push button with a glyph left of its caption.
class BitBtnPeer : public PeerOf<BitBtn> {
 public:
  using PeerOf::PeerOf;
  void Create(HWND parent, int id) override;
  void OnCommand(WORD code) override;
  bool OnDrawItem(const DRAWITEMSTRUCT& item) override;

 protected:
  void SyncOwn(Prop prop) override;
};

// A check box that Windows does not toggle: the model toggles on the user's click.
class CheckBoxPeer : public PeerOf<CheckBox> {
 public:
  using PeerOf::PeerOf;
  void Create(HWND parent, int id) override;
  void OnCommand(WORD code) override;
  HBRUSH OnCtlColor(HDC dc) override;

 protected:
  void SyncOwn(Prop prop) override;
};

// A vertical up-down whose position comes from the model only.
class UpDownPeer : public PeerOf<UpDown> {
 public:
  using PeerOf::PeerOf;
  void Create(HWND parent, int id) override;
  bool OnNotify(NMHDR& header, LRESULT& result) override;

 protected:
  void SyncOwn(Prop prop) override;
  bool KeepsPlaceGiven() const override { return false; }
};

// A SysLink of the model's links: Tab reaches each, a click or Enter opens it.
class LinkPeer : public PeerOf<Link> {
 public:
  using PeerOf::PeerOf;
  void Create(HWND parent, int id) override;
  bool OnNotify(NMHDR& header, LRESULT& result) override;

 protected:
  void SyncOwn(Prop prop) override;
};

// A window class of our own: background, single-line border, bevel and a centred
// caption; it hosts child controls and passes their notifications on.
class PanelPeer : public PeerOf<Panel> {
 public:
  using PeerOf::PeerOf;
  void Create(HWND parent, int id) override;
  // The body of the panel class's window procedure.
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  void SyncOwn(Prop prop) override;

 private:
  void Paint();
  bool pressed_ = false;
};

}  // namespace win32
}  // namespace tk
