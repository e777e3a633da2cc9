#pragma once

class QPushButton;

// A command button of a settings page, named by its control id so that the
// tests find it; `tip` is its tooltip when given.
QPushButton* PageButton(const char* caption, const char* id, const char* tip = nullptr);
