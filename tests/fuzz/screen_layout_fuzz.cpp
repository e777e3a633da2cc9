// A screen's layout file as the display manager reads it, for every screen.
// The program never writes layout files, so there is no round trip.
#include "FuzzSupport.h"

#include "display/ScreenLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int screenMode = 0; screenMode <= 11; ++screenMode) {
        ScreenLayout layout;
        std::string error;
        if (ParseScreenLayout(text, RequiredPaneCount(screenMode), layout, error))
            fuzz::Check(!layout.panes.empty() && layout.panes.size() <= kMaxLayoutPanes,
                        "a layout of 1..64 panes");
    }
    return 0;
}
