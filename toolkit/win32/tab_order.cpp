// Sorting a parent's children into the order the Tab key visits them, and the labels
// in front of the controls they name.
#include "toolkit/win32/tab_order.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace tk {
namespace win32 {

namespace {
int TabKey(const Control& control) {
  if (control.TabStop()) return control.TabOrder();
  int first = INT_MAX;
  for (const Control* child : control.Children()) first = std::min(first, TabKey(*child));
  return first;
}
}  // namespace

std::vector<Control*> InTabOrder(const std::vector<Control*>& children) {
  std::vector<Control*> ordered = children;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Control* a, const Control* b) { return TabKey(*a) < TabKey(*b); });
  return ordered;
}

namespace {
// Furthest a label's right edge may stand from its control and still name it.
constexpr int kMaxLabelGap = 24;

bool Named(const Control& control) {
  return control.GetKind() == Kind::Edit || control.GetKind() == Kind::ComboBox;
}

// How far right of the label the control begins, when the two share a row; -1 when
// the control is not on the label's row or not to its right.
int RowGap(const Control& label, const Control& control) {
  const Rect& l = label.Bounds();
  const Rect& c = control.Bounds();
  const bool sameRow = l.top < c.top + c.height && c.top < l.top + l.height;
  const int gap = c.left - (l.left + l.width);
  return sameRow && gap >= 0 ? gap : -1;
}
}  // namespace

const Control* LabelOf(const Control& control, const std::vector<Control*>& siblings) {
  if (!Named(control)) return nullptr;
  const Control* best = nullptr;
  int bestGap = kMaxLabelGap + 1;
  for (const Control* s : siblings) {
    if (s->GetKind() != Kind::Label) continue;
    const int gap = RowGap(*s, control);
    if (gap >= 0 && gap < bestGap) {
      best = s;
      bestGap = gap;
    }
  }
  if (!best) return nullptr;
  // A label left of two controls names the nearer one only.
  for (const Control* other : siblings) {
    if (other == &control || !Named(*other)) continue;
    const int gap = RowGap(*best, *other);
    if (gap >= 0 && gap < bestGap) return nullptr;
  }
  return best;
}

std::vector<Control*> InWindowOrder(const std::vector<Control*>& children) {
  std::vector<Control*> ordered = InTabOrder(children);
  for (Control* control : InTabOrder(children)) {
    auto label = std::find(ordered.begin(), ordered.end(), LabelOf(*control, children));
    if (label == ordered.end()) continue;
    Control* moved = *label;
    ordered.erase(label);
    ordered.insert(std::find(ordered.begin(), ordered.end(), control), moved);
  }
  return ordered;
}

}  // namespace win32
}  // namespace tk
