// The template file (.tpt): what a read keeps is written, read again and
// written again to the same bytes; then beats are matched against the
// templates read, as a re-analysis does.
#include "FuzzSupport.h"

#include <algorithm>

#include "analysis/CTemplateMatcher.h"
#include "data/CBeatList.h"
#include "data/CTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteInput("t.tpt", data, size);
    CTemplate templates;
    std::string problem;
    templates.ReadTemplateFile(path, &problem);
    const std::string first = fuzz::Folder() + "/first.tpt";
    const std::string second = fuzz::Folder() + "/second.tpt";
    fuzz::Check(templates.WriteTemplateFile(first), "the templates read are written");
    CTemplate again;
    fuzz::Check(again.ReadTemplateFile(first, &problem), "a written template file reads whole");
    fuzz::Check(again.WriteTemplateFile(second), "the templates read back are written");
    fuzz::Check(fuzz::ReadBack(first) == fuzz::ReadBack(second), "write, read, write gives the same bytes");

    // Each template's own shape matches it, whatever its stored beat count.
    std::uint8_t beat[CTemplate::kMaxLength] = {};
    const int n = std::min(templates.GetTemplateCount(), 8);
    CTemplateMatcher matcher(templates);
    for (int t = 0; t < n; ++t) {
        std::fill(std::begin(beat), std::end(beat), 128);
        const int length = templates.CopyWaveform(t, beat);
        for (int beatClass : {kBeatNormal, kBeatPvc, kBeatNoise})
            matcher.MatchOrCreate(beat, std::max(length, 100), beatClass);
        templates.DecrementBeatCount(t);
    }
    return 0;
}
