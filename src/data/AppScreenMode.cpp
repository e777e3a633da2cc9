/*
 * Keeps one program-wide pointer to the installed screen mode host and falls back to a plain
 * built-in value while it is null.
 */
#include "data/AppScreenMode.h"

namespace {

class PlainScreenMode : public ScreenModeHost {
public:
    ScreenMode GetScreenMode() const override { return m_mode; }
    void SetScreenMode(ScreenMode mode) override { m_mode = mode; }

private:
    ScreenMode m_mode = ScreenMode::Idle;
};

PlainScreenMode g_plainScreenMode;
ScreenModeHost* g_screenModeHost = nullptr;

} // namespace

ScreenModeHost& AppScreenMode()
{
    return g_screenModeHost ? *g_screenModeHost : g_plainScreenMode;
}

// The returned host lets a caller put the earlier one back when it is done.
ScreenModeHost* SetScreenModeHost(ScreenModeHost* host)
{
    ScreenModeHost* previous = g_screenModeHost;
    g_screenModeHost = host;
    return previous;
}
