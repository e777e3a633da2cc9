#pragma once

#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// The texts of a window's controls that would not show whole: a label, push
// button, check box, radio button or list box (any of its entries, unless it
// shortens them by design) too narrow or too low for its text, or
// a control reaching outside the window. Each named with its text and the
// room it needs and has; empty when all show.
std::vector<std::string> CutTexts(const QWidget* window);

} // namespace testsupport
