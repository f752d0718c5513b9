// Control properties: each setter records the value and tells the back-end, nothing more.
#include "toolkit/control.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "toolkit/application.h"
#include "toolkit/form.h"

namespace tk {

namespace {
// With no handler set, a late property change throws in release builds and aborts in debug builds
// (see RefusedAfterCreation).
MisuseHandler g_misuseHandler = nullptr;
}  // namespace

// The previous handler is returned so that a caller can put it back afterwards.
MisuseHandler SetMisuseHandler(MisuseHandler handler) {
  const MisuseHandler previous = g_misuseHandler;
  g_misuseHandler = handler;
  return previous;
}

// The child adds itself to its parent's list and removes itself in the destructor; the parent only
// lists its children and does not delete them.
Control::Control(Control* parent, std::string name, Kind kind)
    : name_(std::move(name)), kind_(kind), parent_(parent) {
  if (parent_) parent_->children_.push_back(this);
}

Control::~Control() {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// Climbs to the root of the tree; only a root of kind Form counts. A tree without a form gives
// null, and then TextHeight returns 0, WindowsMade returns false and Dispatch calls the handler
// directly.
Form* Control::OwnerForm() {
  Control* c = this;
  while (c->parent_) c = c->parent_;
  return c->kind_ == Kind::Form ? static_cast<Form*>(c) : nullptr;
}

const Form* Control::OwnerForm() const { return const_cast<Control*>(this)->OwnerForm(); }

int Control::TextHeight(const std::string& text, int width) const {
  const Form* f = OwnerForm();
  return f ? f->App().TextHeight(*this, text, width) : 0;
}

bool Control::WindowsMade() const {
  const Form* f = OwnerForm();
  return f && f->FormWindowsMade();
}

// Before the windows exist this returns false and the setter goes ahead. Afterwards a set handler
// is told, for example `TabStop of "btnrun" can only be set before the windows are made`, and true
// makes the setter drop the value; with no handler the program throws or aborts.
bool Control::RefusedAfterCreation(const char* property) const {
  if (!WindowsMade()) return false;
  const std::string what =
      std::string(property) + " of \"" + name_ + "\" can only be set before the windows are made";
  if (g_misuseHandler) {
    g_misuseHandler(what);
    return true;
  }
#ifdef NDEBUG
  throw std::logic_error(what);
#else
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
#endif
}

// Before a peer exists only the stored value changes; each setter records its value first, so a
// peer reading the control later finds the latest value.
void Control::Changed(Prop p) {
  if (peer_) peer_->Sync(p);
}

void Control::Dispatch(os::FunctionRef<void()> handler) {
  Form* f = OwnerForm();
  if (f) {
    f->App().Dispatch(handler);
  } else {
    handler();
  }
}

void Control::SetBounds(const Rect& r) {
  // Equal bounds cause no Sync; SetLeft and SetTop reach this point too, so moving a control to
  // where it already is costs nothing.
  if (bounds_ == r) return;
  bounds_ = r;
  Changed(Prop::Bounds);
}

void Control::SetLeft(int left) {
  Rect r = bounds_;
  r.left = left;
  SetBounds(r);
}

void Control::SetTop(int top) {
  Rect r = bounds_;
  r.top = top;
  SetBounds(r);
}

void Control::SetAlign(Align a) {
  if (align_ == a) return;
  align_ = a;
  // Align is not synced to this control's peer; instead the owning form lays out all aligned
  // controls again.
  if (Form* f = OwnerForm()) f->LayoutAligned();
}

void Control::SetAlignment(Alignment a) {
  if (alignment_ == a) return;
  alignment_ = a;
  Changed(Prop::Alignment);
}

void Control::SetTabStop(bool stop, int order) {
  // There is no equality check, so after the windows are made even setting the same value again is
  // refused.
  if (RefusedAfterCreation("TabStop")) return;
  tabStop_ = stop;
  tabOrder_ = order;
}

void Control::SetCaption(const std::string& text) {
  if (caption_ == text) return;
  caption_ = text;
  Changed(Prop::Caption);
}

void Control::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  Changed(Prop::Visible);
}

void Control::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  Changed(Prop::Enabled);
}

const Font& Control::GetFont() const {
  // While parentFont_ is set the font is looked up through each ancestor in turn; a control
  // without a parent uses its own font_.
  if (parentFont_ && parent_) return parent_->GetFont();
  return font_;
}

void Control::SetFont(const Font& f) {
  // Setting a font breaks the inheritance, so a value equal to the stored one still goes through
  // while the font is inherited.
  if (!parentFont_ && font_ == f) return;
  font_ = f;
  parentFont_ = false;
  Changed(Prop::Font);
}

void Control::SetFontColour(const Colour& c) {
  // Starts from the font actually in effect, which may be inherited, so the control ends up with
  // its own copy with only the colour changed.
  Font f = GetFont();
  f.colour = c;
  SetFont(f);
}

void Control::SetFontStyle(unsigned style) {
  Font f = GetFont();
  f.style = style;
  SetFont(f);
}

void Control::SetColour(const Colour& c) {
  // As with SetFont, a matching value still ends the inheritance from the parent.
  if (!parentColour_ && colour_ == c) return;
  colour_ = c;
  parentColour_ = false;
  Changed(Prop::Colour);
}

void Control::SetCursor(Cursor c) {
  if (cursor_ == c) return;
  cursor_ = c;
  Changed(Prop::Cursor);
}

void Control::SetHint(const std::string& hint, bool show) {
  // There is no equality check, so every call syncs the hint.
  hint_ = hint;
  showHint_ = show;
  Changed(Prop::Hint);
}

bool Control::CanFocus() const {
  // Only edits, combo boxes, bit buttons, check boxes and memos take focus, and only while they
  // and every ancestor are visible and enabled.
  switch (kind_) {
    case Kind::Edit:
    case Kind::ComboBox:
    case Kind::BitBtn:
    case Kind::CheckBox:
    case Kind::Memo:
      break;
    default:
      return false;
  }
  for (const Control* c = this; c; c = c->parent_) {
    if (!c->visible_ || !c->enabled_) return false;
  }
  return true;
}

void Control::SetFocus() {
  if (!CanFocus()) throw std::runtime_error("Cannot focus a disabled or invisible window");
  // The form's active control is recorded before the peer is told, so Focused() is true even when
  // there is no window yet.
  if (Form* f = OwnerForm()) f->activeControl_ = this;
  if (peer_) peer_->Focus();
}

bool Control::Focused() const {
  const Form* f = OwnerForm();
  return f && f->ActiveControl() == this;
}

void Control::UserClick() {
  if (!OnClick) return;
  // Goes through the application's Dispatch, so an error escaping the handler is shown in the
  // error box instead of reaching the message loop.
  Dispatch([this] { OnClick(this); });
}

void Control::UserMouseMove(int x, int y) {
  if (!OnMouseMove) return;
  Dispatch([this, x, y] { OnMouseMove(this, x, y); });
}

void Label::SetAutoSize(bool autoSize) {
  if (autoSize_ == autoSize) return;
  autoSize_ = autoSize;
  // Auto-size decides the label's size, so the change is synced as a bounds change.
  Changed(Prop::Bounds);
}

void Label::SetCentreVertically(bool centre) {
  if (centreVertically_ == centre) return;
  centreVertically_ = centre;
  Changed(Prop::Bounds);
}

void Edit::SetReadOnly(bool readOnly) {
  if (readOnly_ == readOnly) return;
  readOnly_ = readOnly;
  Changed(Prop::ReadOnly);
}

void ComboBox::SetItemHeight(int height) {
  if (itemHeight_ == height) return;
  itemHeight_ = height;
  // The open list's height and the closed box's field both follow from it.
  Changed(Prop::Bounds);
}

void ComboBox::SetShowItemDetails(bool show) {
  // The equality check comes first, so setting the same value after the windows are made is not
  // reported as misuse.
  if (showItemDetails_ == show || RefusedAfterCreation("ShowItemDetails")) return;
  showItemDetails_ = show;
}

void BitBtn::SetGlyphImage(Glyph glyph) {
  if (glyph_ == glyph) return;
  glyph_ = glyph;
  Changed(Prop::Glyph);
}

void UpDown::SetRange(int min, int max) {
  if (min_ == min && max_ == max) return;
  min_ = min;
  max_ = max;
  Changed(Prop::Range);
}

void Panel::SetBorder(BorderStyle border) {
  if (border_ == border) return;
  border_ = border;
  Changed(Prop::Border);
}

void ComboBox::SetItems(std::vector<std::string> items) {
  // Refilling a box with what it holds would still redraw it and drop an open list.
  if (items == items_ && itemIndex_ == -1 && Caption().empty()) return;
  items_ = std::move(items);
  itemIndex_ = -1;
  SetCaption("");
  Changed(Prop::Items);
}

void ComboBox::SetItemDetails(std::vector<std::string> details) {
  if (details == details_) return;
  details_ = std::move(details);
  Changed(Prop::ItemDetails);
}

void ComboBox::SetItemIndex(int index) {
  // Out-of-range indexes are ignored without any error; with 2 items, 2 or -2 does nothing, while
  // -1 clears the selection. The caption is set again even when the index does not change, but
  // ItemIndex is synced only on a real move.
  if (index < -1 || index >= static_cast<int>(items_.size())) return;
  const bool moved = index != itemIndex_;
  itemIndex_ = index;
  SetCaption(Text());
  if (moved) Changed(Prop::ItemIndex);
}

std::string ComboBox::Text() const {
  if (itemIndex_ < 0 || itemIndex_ >= static_cast<int>(items_.size())) return std::string();
  return items_[static_cast<size_t>(itemIndex_)];
}

void ComboBox::UserSelect(int index) {
  // The index is set before OnChange runs, so the handler sees the new selection.
  SetItemIndex(index);
  if (!OnChange) return;
  Dispatch([this] { OnChange(this); });
}

void CheckBox::SetChecked(bool c) {
  if (checked_ == c) return;
  checked_ = c;
  Changed(Prop::Checked);
}

void CheckBox::UserClick() {
  // The box is toggled before the click handler runs, so OnClick reads the new state.
  SetChecked(!checked_);
  Control::UserClick();
}

void UpDown::SetPosition(int p) {
  if (position_ == p) return;
  position_ = p;
  Changed(Prop::Position);
}

void UpDown::UserArrow(UpDownButton button) {
  // Out-of-range positions are clamped, or with Wrap set they jump to the other end. For example,
  // with min 0, max 10, Increment 3 and position 9, pressing Up gives 12, which becomes 0 with
  // Wrap and 10 without. The handler runs after the position has been stored.
  int p = position_ + (button == UpDownButton::Up ? Increment : -Increment);
  if (p > max_) p = Wrap ? min_ : max_;
  if (p < min_) p = Wrap ? max_ : min_;
  SetPosition(p);
  if (!OnUpDownClick) return;
  Dispatch([this, button] { OnUpDownClick(this, button); });
}

void Panel::SetBevelOuter(Bevel b) {
  if (bevelOuter_ == b) return;
  bevelOuter_ = b;
  Changed(Prop::Bevel);
}

}  // namespace tk
