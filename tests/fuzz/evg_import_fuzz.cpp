// The raw recording (.evg) converted into the sample file and event marks, then
// the sample file opened and read through, as the download flow does.
#include "FuzzSupport.h"

#include <filesystem>
#include <vector>

#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"

// Checks what an import leaves behind, in the store's sample file and the document's event marks,
// against the size of the input; an import that is refused ends the run without a check.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    COndrimaDoc doc;
    doc.m_testFolder = fuzz::Folder();
    std::error_code ec;
    // The folder outlives each input, so a sample file from an earlier one could otherwise be
    // opened below.
    std::filesystem::remove(doc.BuildTestFileName("ecg"), ec);
    fuzz::WriteInput(std::filesystem::path(doc.BuildTestFileName("evg")).filename().string(), data, size);
    CDataManager store;
    store.SetDocument(&doc);
    std::string error;
    if (!store.ImportEvgFile(&error))
        return 0;
    fuzz::Check(store.OpenSampleFile(doc.BuildTestFileName("ecg")), "the converted sample file opens");
    // Dividing first drops a partial block: 60 bytes hold 2 whole blocks of 25, so 16 frames.
    fuzz::Check(store.GetSampleCount() == static_cast<int>(size / 25 * 8), "eight frames per whole block");
    std::uint8_t frames[3 * 64];
    // With 80 frames, s is 0 and then 64, where only 16 are left.
    for (int s = 0; s < store.GetSampleCount(); s += 64)
        store.ReadFrames(s, frames);
    std::vector<int> marks(COndrimaDoc::kMaxEventMarks);
    const int count = doc.GetEventMarks(marks.data());
    fuzz::Check(count >= 0 && count <= COndrimaDoc::kMaxEventMarks, "the event marks fit their table");
    for (int i = 0; i < count; ++i)
        fuzz::Check(marks[static_cast<std::size_t>(i)] >= 0 &&
                        marks[static_cast<std::size_t>(i)] < store.GetSampleCount(),
                    "an event mark lies in the recording");
    return 0;
}
