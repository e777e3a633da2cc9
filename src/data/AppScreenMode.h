#pragma once

#include "data/ScreenMode.h"

// The screen on show. The application object owns it; code without a user
// interface reads and sets it through the host installed here.
class ScreenModeHost {
public:
    virtual ~ScreenModeHost() = default;
    virtual ScreenMode GetScreenMode() const = 0;
    virtual void SetScreenMode(ScreenMode mode) = 0;
};

// The host in force. Until one is installed, a plain value kept here (idle).
ScreenModeHost& AppScreenMode();
// Installs `host` (not owned; nullptr restores the plain value) and returns the previous one.
ScreenModeHost* SetScreenModeHost(ScreenModeHost* host);
