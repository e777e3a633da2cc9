#include "data/AppScreenMode.h"

namespace {

class PlainScreenMode : public ScreenModeHost {
public:
    int GetScreenMode() const override { return m_mode; }
    void SetScreenMode(int mode) override { m_mode = mode; }

private:
    int m_mode = 0;
};

PlainScreenMode g_plainScreenMode;
ScreenModeHost* g_screenModeHost = nullptr;

} // namespace

ScreenModeHost& AppScreenMode()
{
    return g_screenModeHost ? *g_screenModeHost : g_plainScreenMode;
}

ScreenModeHost* SetScreenModeHost(ScreenModeHost* host)
{
    ScreenModeHost* previous = g_screenModeHost;
    g_screenModeHost = host;
    return previous;
}
