// Sorting a parent's children into the order the Tab key visits them.
#include "toolkit/win32/tab_order.h"

#include <algorithm>
#include <climits>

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

}  // namespace win32
}  // namespace tk
