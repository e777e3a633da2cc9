// The beat file (.bit): what a read keeps is written, read again and written
// again to the same bytes.
#include "FuzzSupport.h"

#include "data/CBeatList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteInput("t.bit", data, size);
    CBeatList beats;
    std::string problem;
    beats.ReadBeatFile(path, &problem);
    const std::string first = fuzz::Folder() + "/first.bit";
    const std::string second = fuzz::Folder() + "/second.bit";
    fuzz::Check(beats.WriteBeatFile(first), "the beats read are written");
    CBeatList again;
    fuzz::Check(again.ReadBeatFile(first, &problem), "a written beat file reads whole");
    fuzz::Check(again.WriteBeatFile(second), "the beats read back are written");
    fuzz::Check(fuzz::ReadBack(first) == fuzz::ReadBack(second), "write, read, write gives the same bytes");
    return 0;
}
