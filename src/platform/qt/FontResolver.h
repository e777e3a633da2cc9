#pragma once

#include <string>

#include <QString>

// The faces the program names (on screens, in settings files, on printed
// pages) are not installed here; each resolves through this one table to the
// installed face that stands for it, so text widths, line breaks and the
// fonts embedded in a PDF do not change with the machine's fontconfig rules.
//
//   Arial             -> Liberation Sans   (same metrics)
//   Times New Roman   -> Liberation Serif  (same metrics)
//   Courier New       -> Liberation Mono   (same metrics)
//   Verdana           -> DejaVu Sans       (close, not the same metrics)
//   Bookman Old Style -> Liberation Serif  (no metric twin is installed; a serif stands in)
//
// Any other face is passed on as named. `face` is Windows-1252 text.
QString ResolveFontFamily(const std::string& face);
