#pragma once

#include <QCursor>

// The mouse cursors of the picks over the panes.
namespace PickCursors {

// A 32 x 32 magnifying glass with a plus sign, hot spot (21, 22): a
// full-disclosure row opens as a one-minute page.
QCursor ZoomIn();
// The platform's pointing hand: a thumbnail or a median to pick.
QCursor HandPoint();

} // namespace PickCursors
