#pragma once

#include <array>
#include <string>
#include <vector>

// The pane arrangement of one screen: for each pane its left, top, right and
// bottom edge as fractions of the main window's client width and height.
struct ScreenLayout {
    std::vector<std::array<float, 4>> panes;
};

// Largest pane count a layout file may give.
constexpr int kMaxLayoutPanes = 64;

// The least height of a pane on the screen, in pixels: a scroll strip's bar
// with its arrows and the 12/24-hour button's caption whole.
constexpr int kLeastPaneHeight = 15;

// The layout file of a screen mode ("" for a mode without one).
std::string LayoutFileForScreen(int screenMode);

// Panes the drawing code, the panels and the view address on a screen; a
// layout may give fewer, which those pass over.
int RequiredPaneCount(int screenMode);

// Reads the text of a layout file: the pane count on the first line, then one
// line "left, top, right, bottom" per pane, numbers in the C locale. Refuses a
// count outside 1..64 or below `requiredPanes`, a missing or malformed number,
// a fraction outside 0..1 and an empty pane; `error` then says why.
bool ParseScreenLayout(const std::string& text, int requiredPanes, ScreenLayout& out, std::string& error);

// The layout as file text, in the form the reader takes.
std::string FormatScreenLayout(const ScreenLayout& layout);
