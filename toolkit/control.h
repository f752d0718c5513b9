// The controls: property holders that a back-end mirrors and that call a handler
// when the user acts on them.
//
// Every property either reaches the window when it is set after the window is made,
// or says "creation-only" and is refused once the windows are made (see
// SetMisuseHandler). A few are the model's alone (no window shows them): those say so.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/function_ref.h"
#include "toolkit/types.h"

namespace tk {

class Control;
class Form;

using NotifyEvent = std::function<void(Control* sender)>;
using MouseMoveEvent = std::function<void(Control* sender, int x, int y)>;
using UpDownClickEvent = std::function<void(Control* sender, UpDownButton button)>;

// Which property changed, so that a back-end can update only that part of its window.
enum class Prop {
  Caption,
  Visible,
  Enabled,
  Bounds,
  Font,
  Colour,
  Bevel,
  Cursor,
  Hint,
  Checked,
  Items,
  ItemIndex,
  Position,
  ItemDetails,
  ReadOnly,
  Range,
  Glyph,
  Border,
  Alignment,
};

// Setting a creation-only property once the form's windows are made is a programming
// error: the property keeps its value and the handler is told what was refused. With
// no handler a Debug build stops there (as an assertion) and a Release build throws
// std::logic_error, which the dispatch point reports. Tests put their own in place;
// returns the one it replaces.
using MisuseHandler = void (*)(const std::string& what);
MisuseHandler SetMisuseHandler(MisuseHandler handler);

// A back-end's counterpart of one control. Setting a property calls Sync; it never
// calls back into a user-action handler.
class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual void Sync(Prop prop) = 0;
  virtual void Focus() = 0;
};

enum class Kind { Form, Label, Edit, ComboBox, BitBtn, CheckBox, UpDown, Panel, Memo, Image };

class Control {
 public:
  Control(Control* parent, std::string name, Kind kind);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  Kind GetKind() const { return kind_; }
  Control* Parent() const { return parent_; }
  const std::vector<Control*>& Children() const { return children_; }
  Form* OwnerForm();
  const Form* OwnerForm() const;

  const Rect& Bounds() const { return bounds_; }
  void SetBounds(const Rect& r);
  void SetLeft(int left);
  void SetTop(int top);
  Align GetAlign() const { return align_; }
  // The owner form places the control again at once.
  void SetAlign(Align a);

  // Caption of labels, panels, buttons and check boxes; text of edits and combo boxes.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);

  // The font a control draws with: its own, or the parent's while ParentFont is set.
  const Font& GetFont() const;
  bool ParentFont() const { return parentFont_; }
  void SetFont(const Font& f);
  void SetFontColour(const Colour& c);
  void SetFontStyle(unsigned style);

  const Colour& GetColour() const { return colour_; }
  bool ParentColour() const { return parentColour_; }
  void SetColour(const Colour& c);

  Cursor GetCursor() const { return cursor_; }
  void SetCursor(Cursor c);

  const std::string& Hint() const { return hint_; }
  bool ShowHint() const { return showHint_; }
  void SetHint(const std::string& hint, bool show = true);

  Alignment GetAlignment() const { return alignment_; }
  void SetAlignment(Alignment a);

  // Creation-only: the windows' Tab order is fixed when they are made.
  bool TabStop() const { return tabStop_; }
  int TabOrder() const { return tabOrder_; }
  void SetTabStop(bool stop, int order = 0);

  // The height `text` takes in this control's font wrapped at `width`, in the
  // description's pixels, as its window draws it (Application::TextHeight): for a
  // control whose height follows its text.
  int TextHeight(const std::string& text, int width) const;

  // The owner form's windows exist (its back-end made them).
  bool WindowsMade() const;

  // True when the control and all its parents are visible and enabled and the
  // control is of a kind that takes the focus.
  bool CanFocus() const;
  // Moves the keyboard focus here; throws std::runtime_error when CanFocus is false,
  // as the toolkit this mirrors does.
  void SetFocus();
  bool Focused() const;

  MouseMoveEvent OnMouseMove;
  NotifyEvent OnClick;

  // Entry points for the back-ends (and tests) when the user acts: they update the
  // state as the user's action would and then call the handler through the
  // application's dispatch point.
  virtual void UserClick();
  void UserMouseMove(int x, int y);

  void AttachPeer(ControlPeer* peer) { peer_ = peer; }
  ControlPeer* Peer() const { return peer_; }

 protected:
  void Changed(Prop p);
  void Dispatch(os::FunctionRef<void()> handler);
  // True, after telling the misuse handler, when the windows are made and the
  // creation-only `property` must keep its value.
  bool RefusedAfterCreation(const char* property) const;

 private:
  friend class Form;
  std::string name_;
  Kind kind_;
  Control* parent_;
  std::vector<Control*> children_;
  Rect bounds_;
  Align align_ = Align::None;
  std::string caption_;
  bool visible_ = true;
  bool enabled_ = true;
  Font font_;
  bool parentFont_ = true;
  Colour colour_ = colours::kBtnFace;
  bool parentColour_ = true;
  Cursor cursor_ = Cursor::Default;
  std::string hint_;
  bool showHint_ = false;
  Alignment alignment_ = Alignment::Left;
  bool tabStop_ = false;
  int tabOrder_ = 0;
  ControlPeer* peer_ = nullptr;
};

class Label : public Control {
 public:
  Label(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Label) {}
  // As wide as its text; the edge its alignment points at stays.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  // A fixed-size label whose text, wrapped at its width, sits in the middle of its
  // height rather than at its top.
  bool CentreVertically() const { return centreVertically_; }
  void SetCentreVertically(bool centre);

 private:
  bool autoSize_ = true;
  bool centreVertically_ = false;
};

class Edit : public Control {
 public:
  Edit(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Edit) { SetTabStop(true); }
  const std::string& Text() const { return Caption(); }
  void SetText(const std::string& t) { SetCaption(t); }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);

 private:
  bool readOnly_ = true;
};

// A drop-down list: only entries of its list can be chosen, nothing can be typed.
class ComboBox : public Control {
 public:
  ComboBox(Control* parent, std::string name) : Control(parent, std::move(name), Kind::ComboBox) {
    SetTabStop(true);
  }
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);  // selection becomes -1
  int ItemIndex() const { return itemIndex_; }
  // Out-of-range indexes (below -1, or not below the count) are ignored.
  void SetItemIndex(int index);
  // The text of the selected entry, empty with no selection.
  std::string Text() const;
  // The height of an entry in the open list.
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);
  // A second text for each entry, parallel to Items (the device behind a port), shown
  // beside it in the open list when ShowItemDetails is set.
  // The entries, Text() and the selection are not affected; a missing one is empty.
  const std::vector<std::string>& ItemDetails() const { return details_; }
  void SetItemDetails(std::vector<std::string> details);
  // Creation-only: a box that draws its own entries is another kind of window.
  bool ShowItemDetails() const { return showItemDetails_; }
  void SetShowItemDetails(bool show);
  NotifyEvent OnChange;
  // The user picked entry `index` from the list.
  void UserSelect(int index);

 private:
  std::vector<std::string> items_;
  std::vector<std::string> details_;
  int itemIndex_ = -1;
  int itemHeight_ = 13;
  bool showItemDetails_ = false;
};

// Glyph names the win32 back-end maps to bitmap resources.
enum class Glyph { None, Reload, Gear, Star, Page, Execute };

class BitBtn : public Control {
 public:
  BitBtn(Control* parent, std::string name) : Control(parent, std::move(name), Kind::BitBtn) {}
  Glyph GlyphImage() const { return glyph_; }
  void SetGlyphImage(Glyph glyph);

 private:
  Glyph glyph_ = Glyph::None;
};

class CheckBox : public Control {
 public:
  CheckBox(Control* parent, std::string name) : Control(parent, std::move(name), Kind::CheckBox) {
    SetTabStop(true);
  }
  bool Checked() const { return checked_; }
  void SetChecked(bool c);    // from code: never fires OnClick
  void UserClick() override;  // toggles, then fires OnClick

 private:
  bool checked_ = false;
};

class UpDown : public Control {
 public:
  UpDown(Control* parent, std::string name) : Control(parent, std::move(name), Kind::UpDown) {}
  // The arrows point towards Max.
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int min, int max);
  // The model's alone: the arrows move the position in the model, never the window.
  int Increment = 1;
  bool Wrap = false;
  int Position() const { return position_; }
  void SetPosition(int p);  // from code: not held to Min..Max
  UpDownClickEvent OnUpDownClick;
  // The user pressed an arrow: the position moves by Increment within Min..Max,
  // then OnUpDownClick runs (also at a limit, as a click still happened).
  void UserArrow(UpDownButton button);

 private:
  int position_ = 0;
  int min_ = 0;
  int max_ = 100;
};

class Panel : public Control {
 public:
  Panel(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Panel) {
    SetAlignment(Alignment::Center);
  }
  Bevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(Bevel b);
  BorderStyle Border() const { return border_; }
  void SetBorder(BorderStyle border);

 private:
  Bevel bevelOuter_ = Bevel::Raised;
  BorderStyle border_ = BorderStyle::None;
};

class Memo : public Control {
 public:
  Memo(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Memo) {}
  // Both the model's alone, as no window shows a memo: the text it keeps (for the help
  // export) and how it would be shown.
  std::vector<std::string> Lines;
  bool WordWrap = false;
};

class Image : public Control {
 public:
  Image(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Image) {}
  // The picture's file bytes, kept exactly as stored; the model's alone, as no window
  // shows an image.
  std::string PictureData;
};

}  // namespace tk
