/*
 * Keeps the label list in one vector: the fixed labels fill slots 0 to 13 and the user's follow.
 * The constructor and Load rebuild the fixed part. Load and Save then go through m_file, whose
 * callback is Serialize, and that handles only the slots from kFixedCount on. The edits change the
 * vector alone, so a caller has to call Save to keep them.
 */
#include "data/LabelsFile.h"

#include <iterator>

#include "data/CArrhythmia.h"
#include "data/CBeatList.h"

#include "platform/Archive.h"
#include "platform/ArchiveField.h"
#include "platform/Text.h"

namespace {

constexpr float kFormatVersion = 6.5f;
constexpr float kLabelsVersion = 1.0f;

} // namespace

LabelsFile::LabelsFile(std::string path) : m_file(std::move(path), [this](Archive& ar) { Serialize(ar); })
{
    ResetToFixed();
}

void LabelsFile::ResetToFixed()
{
    // Arrhythmia types 0 to 11, then the two beat classes.
    m_labels.assign(std::begin(CArrhythmia::kTypeNames), std::end(CArrhythmia::kTypeNames));
    // These two bring the list to kFixedCount, which the other methods use as the offset of the
    // first user label. The type names and that constant have to change together.
    m_labels.emplace_back(BeatClassName(kBeatNormal));
    m_labels.emplace_back(BeatClassName(kBeatNoise));
}

SettingsFile::State LabelsFile::Load()
{
    // User labels from an earlier load go first, so a file that brings none leaves just the fixed
    // ones.
    ResetToFixed();
    return m_file.Load();
}

bool LabelsFile::Save(std::string* error)
{
    return m_file.Save(error);
}

void LabelsFile::Serialize(Archive& ar)
{
    float version = kFormatVersion;
    ArchiveField(ar, version);
    if (ar.IsLoading() && version < kLabelsVersion)
        return;
    // With 17 labels in use, 3 is written; on loading, the count read replaces this value.
    std::int32_t n = GetCount() - kFixedCount;
    ArchiveField(ar, n);
    if (ar.IsStoring()) {
        for (std::size_t i = kFixedCount; i < m_labels.size(); ++i)
            ArchiveField(ar, m_labels[i]);
        return;
    }
    if (n < 0)
        throw ArchiveError("a negative number of labels");
    m_labels.resize(kFixedCount);
    for (std::int32_t i = 0; i < n; ++i) {
        std::string label;
        ArchiveField(ar, label);
        // There is room for 36 user labels. With a count of 40, the last four strings are still
        // read but dropped.
        if (!IsFull())
            m_labels.push_back(std::move(label));
    }
}

int LabelsFile::GetUserLabels(std::vector<std::string>& labels) const
{
    labels.assign(m_labels.begin() + kFixedCount, m_labels.end());
    return GetCount() - kFixedCount;
}

bool LabelsFile::Add(std::string label)
{
    if (IsFull())
        return false;
    m_labels.push_back(std::move(label));
    return true;
}

bool LabelsFile::Replace(int index, std::string label)
{
    // IsFixed is false for a negative index, hence the separate test; 14 is the first index
    // accepted.
    if (IsFixed(index) || index < 0 || index >= GetCount())
        return false;
    m_labels[index] = std::move(label);
    return true;
}

bool LabelsFile::Remove(int index)
{
    if (IsFixed(index) || index < 0 || index >= GetCount())
        return false;
    m_labels.erase(m_labels.begin() + index);
    return true;
}

bool LabelsFile::IsDuplicate(const std::string& label) const
{
    // Fixed labels are compared too, and a label being edited matches itself while it is still in
    // the list.
    const std::string key = LowerCp1252(TrimBlanks(label));
    for (const std::string& l : m_labels)
        if (LowerCp1252(TrimBlanks(l)) == key)
            return true;
    return false;
}
