#pragma once

#include "platform/qt/CanvasStateGuard.h"

// Gives a canvas its pen, the rest of its state and its current position back
// when a drawing ends, so a caller's own canvas leaves the drawing as it went in.
class PenRestorer : public CanvasStateGuard {
public:
    explicit PenRestorer(Canvas& dc) : CanvasStateGuard(dc, Position::kRestore) {}
};
