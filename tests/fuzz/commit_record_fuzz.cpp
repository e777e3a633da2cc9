// The commit record of a change of a test's files (<base>.commit): whatever
// it holds, the next open puts nothing over the test's own files when no
// staged file is beside them, and the record does not stay under its name.
#include "FuzzSupport.h"

#include <filesystem>

#include "data/TestFileSet.h"
#include "platform/FileUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = fuzz::Folder();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind("t.", 0) == 0)
            std::filesystem::remove(entry.path(), ec);
    const char* const extensions[] = {"hol", "trd", "bit", "tpt"};
    std::vector<fuzz::Bytes> files;
    for (const char* extension : extensions) {
        const std::string text = std::string("the ") + extension + " of the test";
        files.emplace_back(text.begin(), text.end());
        fuzz::WriteInput(std::string("t.") + extension, files.back());
    }
    fuzz::WriteInput("t.commit", data, size);
    TestFileSet(folder, "t").RecoverCutShort();
    for (std::size_t i = 0; i < files.size(); ++i)
        fuzz::Check(fuzz::ReadBack(folder + "/t." + extensions[i]) == files[i], "the test's files stay");
    fuzz::Check(!FileExists(folder + "/t.commit"), "the record goes or is kept aside");
    return 0;
}
