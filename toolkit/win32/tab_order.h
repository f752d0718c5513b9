// The order in which a parent's child windows are made: the order of the Tab key,
// with the labels that name controls placed where a screen reader looks for them.
#pragma once

#include <vector>

#include "toolkit/control.h"

namespace tk {
namespace win32 {

// The children in creation order for their windows. Windows walks tab stops in
// z-order, which is creation order, descending into panels where they stand: so a
// tab stop sorts by its TabOrder, a panel by the first tab stop inside it, and
// everything else keeps its relative order behind them.
std::vector<Control*> InTabOrder(const std::vector<Control*>& children);

// The label that names an edit or combo box: on the same row, just left of it. Null
// when the control has none.
const Control* LabelOf(const Control& control, const std::vector<Control*>& siblings);

// InTabOrder with each naming label moved to just before its control. A screen reader
// names an edit or combo box by the static window before it in z-order; labels take no
// focus, so the Tab key's order stays as it was.
std::vector<Control*> InWindowOrder(const std::vector<Control*>& children);

}  // namespace win32
}  // namespace tk
