#pragma once

#include "display/ScreenLayout.h"

// The arrangement the shipped layout file of the screen holds, for tests and
// benchmarks that write a screen's layout file into their own folder.
ScreenLayout BuiltInScreenLayout(int screenMode);
