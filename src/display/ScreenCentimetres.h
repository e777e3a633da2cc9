#pragma once

// The main window's client width counts as 28 screen centimetres.
inline int CentimetresAcross(int mainWidth, double cm)
{
    return static_cast<int>(mainWidth * cm / 28.0);
}
