#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <functional>

class QWidget;

// Where a window opens: its frame (the client plus `frame`) centred over
// `over` and moved to lie wholly inside `available`; a client that cannot fit
// is cut to the room the available area leaves. Returns the client geometry.
QRect PlaceOver(QSize clientSize, const QMargins& frame, const QRect& over, const QRect& available);

// Sizes a top-level window from its layout and places it with PlaceOver over
// its parent window (the active window, or the screen, when it has none),
// inside the available area of that window's screen; a frameless window (an
// overlay its maker placed) is only kept inside that area. For a window not
// yet on the screen; the window manager's frame is the one it gave the last
// dialog.
void PlaceOnScreen(QWidget* window);

// The clock (milliseconds, monotonic) on which a dialog's first second on the
// screen is measured: a move in it is the window manager's and undone. Tests
// set their own; an empty one is the monotonic clock again.
void SetDialogPlacementClock(std::function<qint64()> nowMs);

// Every dialog and message box the application shows goes through
// PlaceOnScreen before it reaches the screen. Installed once; more calls do nothing.
void PlaceDialogsOnScreen();
