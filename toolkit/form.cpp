// The form: client size with bottom-aligned children, activation and shortcuts.
#include "toolkit/form.h"

#include "toolkit/application.h"

namespace tk {

Form::Form(Application& app, std::string name) : Control(nullptr, std::move(name), Kind::Form), app_(app) {
  SetVisible(false);
  SetColour(colours::kBtnFace);
  Font f;
  SetFont(f);
}

void Form::SetClientSize(int width, int height) {
  Rect r = Bounds();
  r.width = width;
  r.height = height;
  SetBounds(r);
  LayoutAligned();
}

void Form::SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }

void Form::SetBorderWidth(int width) {
  borderWidth_ = width;
  LayoutAligned();
}

// Bottom-aligned children span the client width inside the inner border and sit on
// its bottom edge, the one made last lowest and each visible one above the next; they
// follow every change of the client size.
void Form::LayoutAligned() {
  int bottom = ClientHeight() - borderWidth_;
  const std::vector<Control*>& children = Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Control* c = *it;
    if (c->GetAlign() != Align::Bottom) continue;
    Rect r = c->Bounds();
    r.left = borderWidth_;
    r.width = ClientWidth() - 2 * borderWidth_;
    r.top = bottom - r.height;
    c->SetBounds(r);
    if (c->Visible()) bottom = r.top;
  }
}

void Form::UserActivate() {
  if (!OnActivate) return;
  app_.Dispatch([this] { OnActivate(this); });
}

void Form::UserDeviceChange() {
  if (!OnDeviceChange) return;
  app_.Dispatch([this] { OnDeviceChange(this); });
}

bool Form::UserShortcut(const ShortCut& sc) {
  for (ActionList* list : actionLists_) {
    if (Action* a = list->FindByShortcut(sc)) {
      app_.Dispatch([a] { a->Execute(); });
      return true;
    }
  }
  return false;
}

static void Collect(Control* c, std::vector<Control*>& out) {
  for (Control* child : c->Children()) {
    out.push_back(child);
    Collect(child, out);
  }
}

std::vector<Control*> Form::AllControls() {
  std::vector<Control*> out;
  Collect(this, out);
  return out;
}

}  // namespace tk
