// The order in which a parent's child windows are made: the order of the Tab key.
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

}  // namespace win32
}  // namespace tk
