#pragma once

#include <string>
#include <vector>

#include "data/SettingsFile.h"

class Archive;

// StandardComments.dat, ready-made comment texts each under a short title,
// offered by the summary editor: float version (written 6.5; the rest is
// read from 1.0 on), int count, count titles, then count texts in the same
// order. At most 50 entries; texts may hold line breaks ("\r\n").
class StandardCommentsFile {
public:
    static constexpr const char* kFileName = "StandardComments.dat";
    static constexpr int kMaxComments = 50;

    struct Comment {
        std::string title;
        std::string text;
        bool operator==(const Comment&) const = default;
    };

    explicit StandardCommentsFile(std::string path = kFileName);

    // Empties the list, then reads the file. A count below 0 makes it
    // damaged; entries past the 50th are read and left out.
    SettingsFile::State Load();
    bool Save(std::string* error = nullptr);
    // Loading appends to the list.
    void Serialize(Archive& ar);

    int GetCount() const { return static_cast<int>(m_comments.size()); }
    // Empties `titles` and appends every title in order.
    void GetTitles(std::vector<std::string>& titles) const;
    // The text of entry `index`; empty for an index outside the list.
    std::string GetComment(int index) const;

    std::vector<Comment>& Comments() { return m_comments; }
    const std::vector<Comment>& Comments() const { return m_comments; }
    bool IsFull() const { return GetCount() >= kMaxComments; }
    SettingsFile& File() { return m_file; }

private:
    SettingsFile m_file;
    std::vector<Comment> m_comments;
};
