/*
 * Keeps a list of titled texts and moves it to and from its file through Serialize, which
 * SettingsFile calls for both directions. The file holds the titles and the texts as two separate
 * runs, so loading first makes entries from the titles and then fills in the texts by position.
 */
#include "data/StandardCommentsFile.h"

#include "platform/Archive.h"
#include "platform/ArchiveField.h"

namespace {

constexpr float kFormatVersion = 6.5f;
constexpr float kCommentsVersion = 1.0f;

} // namespace

// The lambda holds this object's address. It is only stored here, not run, so m_comments may be
// constructed after m_file.
StandardCommentsFile::StandardCommentsFile(std::string path)
    : m_file(std::move(path), [this](Archive& ar) { Serialize(ar); })
{
}

SettingsFile::State StandardCommentsFile::Load()
{
    // Serialize appends, so without this a second load would double the list.
    m_comments.clear();
    return m_file.Load();
}

bool StandardCommentsFile::Save(std::string* error)
{
    return m_file.Save(error);
}

void StandardCommentsFile::Serialize(Archive& ar)
{
    float version = kFormatVersion;
    ArchiveField(ar, version);
    // An older version, say 0.5, ends the load with no entries and no error, so the file counts as
    // loaded.
    if (ar.IsLoading() && version < kCommentsVersion)
        return;
    std::int32_t count = GetCount();
    ArchiveField(ar, count);
    if (ar.IsStoring()) {
        for (Comment& c : m_comments)
            ArchiveField(ar, c.title);
        for (Comment& c : m_comments)
            ArchiveField(ar, c.text);
        return;
    }
    if (count < 0)
        throw ArchiveError("a negative number of comments");
    // Every title and text is read, so that a file cut short anywhere is found damaged;
    // entries with a title whose text cannot be read keep an empty text.
    const std::size_t first = m_comments.size();
    for (std::int32_t i = 0; i < count; ++i) {
        Comment c;
        ArchiveField(ar, c.title);
        if (!IsFull())
            m_comments.push_back(std::move(c));
    }
    for (std::int32_t i = 0; i < count; ++i) {
        std::string text;
        ArchiveField(ar, text);
        // Matches the titles that were kept: with 48 entries before and a count of 5, texts 0 and
        // 1 go to entries 48 and 49, and the other three are dropped.
        if (first + static_cast<std::size_t>(i) < m_comments.size())
            m_comments[first + static_cast<std::size_t>(i)].text = std::move(text);
    }
}

void StandardCommentsFile::GetTitles(std::vector<std::string>& titles) const
{
    titles.clear();
    for (const Comment& c : m_comments)
        titles.push_back(c.title);
}

std::string StandardCommentsFile::GetComment(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return m_comments[static_cast<std::size_t>(index)].text;
}
