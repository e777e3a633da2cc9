// The journal of a cut move of a test's files, as the start and every open
// read it and act on it: whatever it says, nothing outside its folder moves
// and no file is moved over another.
#include "FuzzSupport.h"

#include <algorithm>
#include <filesystem>

#include "data/COndrimaDoc.h"
#include "data/RenameJournal.h"
#include "platform/FileUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = fuzz::Folder() + "/journal";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directory(folder, ec);
    // Named as the program names it: after the new base name on its second line.
    const std::uint8_t* const end = data + size;
    const std::uint8_t* const first = std::find(data, end, '\n');
    const std::uint8_t* const second = first == end ? end : std::find(first + 1, end, '\n');
    const std::string line = second == end ? std::string() : std::string(first + 1, second);
    const bool plain = !line.empty() && line.size() <= 200 && line != "." && line != ".." &&
                       line.find_first_of(std::string("/\0", 2)) == std::string::npos;
    const std::string name = plain ? line : std::string("x");
    const std::string path =
        fuzz::WriteInput(std::string("journal/") + name + "." + RenameJournal::kExtension, data, size);
    for (const char* file : {"journal/Old.ecg", "Old.ecg", "New.ecg"})
        fuzz::WriteInput(file, fuzz::Bytes{1, 2, 3});
    fuzz::WriteInput("journal/Old.trd", fuzz::Bytes{1});
    fuzz::WriteInput("journal/New.trd", fuzz::Bytes{2});

    RenameJournal journal;
    if (RenameJournal::Read(path, journal))
        fuzz::Check(journal.OldBase().find('/') == std::string::npos &&
                        journal.NewBase().find('/') == std::string::npos && journal.Folder() == folder,
                    "a journal names files of its own folder only");
    COndrimaDoc::FinishInterruptedRenames(folder);
    for (const char* file : {"Old.ecg", "New.ecg"})
        fuzz::Check(FileExists(fuzz::Folder() + "/" + file), "nothing outside the journal's folder moves");
    fuzz::Check(fuzz::ReadBack(folder + "/Old.trd") == fuzz::Bytes{1} &&
                    fuzz::ReadBack(folder + "/New.trd") == fuzz::Bytes{2},
                "no file is moved over another");
    return 0;
}
