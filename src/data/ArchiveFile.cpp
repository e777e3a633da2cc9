#include "data/ArchiveFile.h"

#include <cstdint>
#include <vector>

#include "platform/Archive.h"
#include "platform/FileUtil.h"

bool ReadArchiveFile(const std::string& path, const char* what,
                     const std::function<std::string(Archive&)>& load, std::string* problem)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, &error)) {
        if (problem)
            *problem = std::string("Unable to read the ") + what + ": " + error;
        return false;
    }
    Archive ar = Archive::Loading(std::move(bytes));
    const std::string p = load(ar);
    if (problem)
        *problem = p;
    return p.empty();
}

bool WriteArchiveFile(const std::string& path, const std::function<void(Archive&)>& store, std::string* error)
{
    Archive ar = Archive::Storing();
    store(ar);
    return WriteFileAtomic(path, ar.Bytes(), error);
}
