#pragma once

// The screen on show (ScreenMode: 0 idle, 1 download, 2 full disclosure, 3-5
// one-minute pages, 6 beat selection, 7 template classification, 8 similar
// beats, 9 review, 10 medians). The application object owns it; code without a
// user interface reads and sets it through the host installed here.
class ScreenModeHost {
public:
    virtual ~ScreenModeHost() = default;
    virtual int GetScreenMode() const = 0;
    virtual void SetScreenMode(int mode) = 0;
};

// The host in force. Until one is installed, a plain value kept here (idle, 0).
ScreenModeHost& AppScreenMode();
// Installs `host` (not owned; nullptr restores the plain value) and returns the previous one.
ScreenModeHost* SetScreenModeHost(ScreenModeHost* host);
