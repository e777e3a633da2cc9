/*
 * Reads and writes the speed setting as a single integer, with one function for both directions so
 * that they cannot drift apart.
 */
#include "download/DownloadSpeedFile.h"

#include <vector>

#include "platform/Archive.h"
#include "platform/FileUtil.h"

void SerializeDownloadSpeed(Archive& ar, std::int32_t& setting)
{
    if (ar.IsStoring())
        ar.WriteInt(setting);
    else
        setting = ar.ReadInt();
}

std::int32_t LoadDownloadSpeed(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, nullptr, FileLimit::kSettings))
        return kHighSpeed;
    std::int32_t setting = kHighSpeed;
    try {
        Archive ar = Archive::Loading(std::move(bytes));
        SerializeDownloadSpeed(ar, setting);
    } catch (const ArchiveError&) {
        // A damaged settings file must not stop a download: the default holds.
        return kHighSpeed;
    }
    // Not checked against the two known speeds: a stored 7 comes back as 7, and callers must cope
    // with it.
    return setting;
}

bool StoreDownloadSpeed(std::int32_t setting, const std::string& path)
{
    Archive ar = Archive::Storing();
    SerializeDownloadSpeed(ar, setting);
    return WriteFileAtomic(path, ar.Bytes());
}
