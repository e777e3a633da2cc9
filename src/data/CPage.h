#pragma once

#include <string>

class Archive;

// The pages, events and strips a user marked for printing in one test, in the
// order they were marked. At most kMaxPages entries.
class CPage {
public:
    static constexpr int kMaxPages = 100;

    // MarkedPageKind
    enum Kind {
        kOneMinutePage = 4,
        kFullDisclosurePage = 5,
        kArrhythmiaEvent = 6,
        kTwentySecondPage = 8,
        kOperatorStrip = 9,
    };

    CPage();
    virtual ~CPage() = default;
    CPage(const CPage&) = default;
    CPage& operator=(const CPage&) = default;

    // Each adder appends one entry and returns true, or returns false with no
    // change when the list is full; the caller tells the user.
    bool AddOneMinutePage(int position, int channel);
    bool AddFullDisclosurePage(int position, int channel, int minutes);
    bool AddTwentySecondPage(int position, int channel);
    bool AddArrhythmiaPage(const std::string& name, int position);
    bool AddOperatorStrip(int position, int seconds, const std::string& label);
    // Five-second pages cannot be marked.
    bool AddFiveSecondPage(int position);

    // First entry matching all five; names compare case-sensitively without
    // trailing white space, and the stored name keeps the trimmed form. -1 if none.
    int FindPage(int kind, int position, int channel, const std::string& name, int length);
    // Indexes out of range are ignored.
    void RemovePage(int index);
    int GetCount() const { return m_count; }
    // Indexes of the entries of `kind`, ascending; out needs room for kMaxPages.
    int GetIndexesOfKind(int kind, int* out) const;
    // nameOrLabel is the print label when the entry was edited, else the name.
    // False, with the outputs untouched, for an index out of range.
    bool GetPage(int index, std::string& comment, int& position, int& channel, std::string& nameOrLabel,
                 int& length, int& edited) const;
    std::string GetComment(int index) const;
    void SetComment(int index, const std::string& text);
    void SetEdited(int index);
    // Edited becomes 1 when the label differs from the name, else 0.
    void SetPrintLabel(int index, const std::string& text);
    // Operator strips lying wholly inside [windowStart, windowStart + windowSeconds s):
    // their start and end samples in list order; out arrays need room for kMaxPages.
    int GetStripsInWindow(int windowStart, int windowSeconds, int* starts, int* ends) const;

    virtual void Serialize(Archive& ar);

private:
    struct Entry {
        int position = -1;
        int kind = -1;
        int length = -1;
        int channel = -1;
        std::string comment;
        std::string name;
        int edited = 0;
        std::string printLabel;
    };

    bool Append(Entry entry);
    bool Valid(int index) const { return index >= 0 && index < m_count; }

    int m_count = 0;
    Entry m_entries[kMaxPages];
};
