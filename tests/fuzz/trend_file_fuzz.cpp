// The trend file (.trd), read as the program reads it: the arrays sized by the
// record count of the test document (here the input's first two bytes), then
// the file. What is read is stored, read again and stored again to the same bytes.
//
// The count runs up to one record more than the file could hold (a record
// takes six bytes at least): fewer records than the file holds, as many, and
// a file cut short all come, without the time of a day of empty records that
// a count of thousands on a small input spent.
#include "FuzzSupport.h"

#include <algorithm>

#include "data/CDataManager.h"
#include "platform/Archive.h"

namespace {

fuzz::Bytes Stored(CDataManager& store)
{
    Archive ar = Archive::Storing();
    store.Serialize(ar);
    return ar.TakeBytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint16_t count = fuzz::TakeU16(data, size);
    const int holdable = static_cast<int>(size >= 4 ? (size - 4) / 6 : 0);
    const int records = count % (std::min(holdable + 1, CDataManager::kMaxRecords) + 1);
    const std::string path = fuzz::WriteInput("t.trd", data, size);
    CDataManager store;
    store.AllocateTrendArrays(records);
    store.ReadTrendFile(path);

    const fuzz::Bytes first = Stored(store);
    const std::string copy = fuzz::WriteInput("first.trd", first);
    CDataManager again;
    again.AllocateTrendArrays(records);
    fuzz::Check(again.ReadTrendFile(copy), "a stored trend file reads whole");
    fuzz::Check(Stored(again) == first, "store, read, store gives the same bytes");
    return 0;
}
