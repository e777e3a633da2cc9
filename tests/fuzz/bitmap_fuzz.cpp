// A bitmap file (the idle screen's picture, the button images) as the display
// loads it, decoded as a drawing decodes it.
#include "FuzzSupport.h"

#include "display/CDIBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteInput("t.bmp", data, size);
    CDIBitmap bitmap;
    if (!bitmap.Read(fuzz::ReadBack(path)))
        return 0;
    const QImage image = bitmap.ToImage();
    fuzz::Check(!image.isNull(), "a loaded bitmap decodes");
    return 0;
}
