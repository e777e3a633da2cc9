#include "data/SampleFileCheck.h"

#include <unistd.h>

#include "data/CDataManager.h"
#include "platform/Numbers.h"
#include "platform/RegularFile.h"

namespace {

// `framesOf` gives the frames a file of that many bytes holds.
std::string Unusable(const std::string& path, bool refuseLonger, std::int64_t* frames,
                     std::int64_t (*framesOf)(std::int64_t))
{
    std::int64_t size = 0;
    std::string problem;
    const int fd = OpenRegularFile(path, &size, &problem);
    if (fd < 0)
        return problem;
    ::close(fd);
    const std::int64_t n = framesOf(size);
    if (frames)
        *frames = n;
    if (n < kFramesPerTrendRecord)
        return StrFormat("it holds %lld frames, less than the %lld of one six-second trend record",
                         static_cast<long long>(n), static_cast<long long>(kFramesPerTrendRecord));
    if (refuseLonger && n > CDataManager::kMaxSamples)
        return StrFormat("it holds %lld frames, more than the %d (24 hours) a test keeps",
                         static_cast<long long>(n), CDataManager::kMaxSamples);
    return "";
}

} // namespace

std::string SampleFileUnusable(const std::string& path, bool refuseLonger, std::int64_t* frames)
{
    // Three channels a frame.
    return Unusable(path, refuseLonger, frames, [](std::int64_t bytes) { return bytes / 3; });
}

std::string RawRecordingUnusable(const std::string& path)
{
    // Blocks of 25 bytes, eight frames each; the longer part is cut when converted.
    return Unusable(path, false, nullptr, [](std::int64_t bytes) { return bytes / 25 * 8; });
}
