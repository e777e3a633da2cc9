/*
 * Keeps the marked pages in a fixed array whose first m_count slots are live, and moves that list
 * to and from an archive. The adders build an Entry and leave the capacity check to Append.
 * FindPage and GetIndexesOfKind give indexes that the accessors take; removal shifts later entries
 * down, so an index obtained earlier may then name a different entry. Reading replaces the whole
 * list.
 */
#include "data/CPage.h"

#include "data/RecordingUnits.h"
#include "platform/Archive.h"

namespace {

// Goes into the file when storing; reading accepts any version from 1.0 up.
constexpr float kWrittenVersion = 6.5f;

std::string TrimRight(const std::string& s)
{
    std::size_t n = s.size();
    // Text made only of white space runs down to n = 0 and gives an empty string.
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n'))
        --n;
    return s.substr(0, n);
}

} // namespace

CPage::CPage() = default;

bool CPage::Append(Entry entry)
{
    if (m_count >= kMaxPages)
        return false;
    // With 99 entries the new one lands in slot 99 and the count becomes 100, after which the next
    // call is refused.
    m_entries[m_count++] = std::move(entry);
    return true;
}

bool CPage::AddOneMinutePage(int position, int channel)
{
    // The length is fixed at 1 for this kind, so FindPage matches such an entry only when it is
    // given length 1 and an empty name.
    return Append({position, kOneMinutePage, 1, channel, " ", "", 0, ""});
}

bool CPage::AddFullDisclosurePage(int position, int channel, int minutes)
{
    // Here the length field carries minutes, so pages of 10 and 30 minutes at one position are
    // separate entries to FindPage.
    return Append({position, kFullDisclosurePage, minutes, channel, " ", "", 0, ""});
}

bool CPage::AddTwentySecondPage(int position, int channel)
{
    return Append({position, kTwentySecondPage, 1, channel, " ", "", 0, ""});
}

bool CPage::AddArrhythmiaPage(const std::string& name, int position)
{
    // Length and channel stay at -1, and a lookup must pass -1 for both.
    return Append({position, kArrhythmiaEvent, -1, -1, "", name, 0, ""});
}

bool CPage::AddOperatorStrip(int position, int seconds, const std::string& label)
{
    // The length is in seconds, which GetStripsInWindow relies on when it works out the end
    // sample.
    return Append({position, kOperatorStrip, seconds, -1, "", label, 0, ""});
}

bool CPage::AddFiveSecondPage(int)
{
    return false;
}

int CPage::FindPage(int kind, int position, int channel, const std::string& name, int length)
{
    const std::string wanted = TrimRight(name);
    for (int i = 0; i < m_count; ++i) {
        Entry& e = m_entries[i];
        // Writes the trimmed name back, which is why this method is not const. The loop stops at
        // the first match, so names after it keep their trailing white space.
        e.name = TrimRight(e.name);
        if (e.kind == kind && e.position == position && e.channel == channel && e.name == wanted &&
            e.length == length)
            return i;
    }
    return -1;
}

void CPage::RemovePage(int index)
{
    if (!Valid(index))
        return;
    // Closes the gap without changing the order: removing index 1 of 4 moves slots 2 and 3 to 1
    // and 2, and slot 3 is then reset.
    for (int i = index; i + 1 < m_count; ++i)
        m_entries[i] = std::move(m_entries[i + 1]);
    m_entries[--m_count] = Entry{};
}

int CPage::GetIndexesOfKind(int kind, int* out) const
{
    int n = 0;
    for (int i = 0; i < m_count; ++i)
        if (m_entries[i].kind == kind)
            out[n++] = i;
    return n;
}

bool CPage::GetPage(int index, std::string& comment, int& position, int& channel, std::string& nameOrLabel,
                    int& length, int& edited) const
{
    if (!Valid(index))
        return false;
    const Entry& e = m_entries[index];
    comment = e.comment;
    position = e.position;
    channel = e.channel;
    // SetEdited raises the flag without touching the label, so an entry edited that way gives its
    // stored label here, even an empty one.
    nameOrLabel = e.edited == 1 ? e.printLabel : e.name;
    length = e.length;
    edited = e.edited;
    return true;
}

std::string CPage::GetComment(int index) const
{
    return Valid(index) ? m_entries[index].comment : std::string();
}

void CPage::SetComment(int index, const std::string& text)
{
    if (Valid(index))
        m_entries[index].comment = text;
}

void CPage::SetEdited(int index)
{
    if (Valid(index))
        m_entries[index].edited = 1;
}

void CPage::SetPrintLabel(int index, const std::string& text)
{
    if (!Valid(index))
        return;
    Entry& e = m_entries[index];
    e.printLabel = text;
    // Setting the label back to the name clears the flag, and GetPage returns the name again.
    e.edited = text != e.name ? 1 : 0;
}

int CPage::GetStripsInWindow(int windowStart, int windowSeconds, int* starts, int* ends) const
{
    // Widened before multiplying, so a long window cannot overflow int.
    const long long windowEnd = windowStart + static_cast<long long>(windowSeconds) * kSamplesPerSecond;
    int n = 0;
    for (int i = 0; i < m_count; ++i) {
        const Entry& e = m_entries[i];
        const long long end = e.position + static_cast<long long>(e.length) * kSamplesPerSecond;
        // A strip may end exactly at the window's end: in a 10-second window, one starting 4
        // seconds in fits with 6 seconds but not with 7.
        if (e.kind == kOperatorStrip && e.position >= windowStart && end <= windowEnd) {
            starts[n] = e.position;
            ends[n] = static_cast<int>(end);
            ++n;
        }
    }
    return n;
}

void CPage::Serialize(Archive& ar)
{
    // The two branches must keep the same field order, since the archive is read back purely by
    // position.
    if (ar.IsStoring()) {
        ar.WriteFloat(kWrittenVersion);
        ar.WriteInt(m_count);
        for (int i = 0; i < m_count; ++i) {
            const Entry& e = m_entries[i];
            ar.WriteInt(e.position);
            ar.WriteInt(e.kind);
            ar.WriteInt(e.length);
            ar.WriteInt(e.channel);
            ar.WriteString(e.comment);
            ar.WriteString(e.name);
            ar.WriteInt(e.edited);
            ar.WriteString(e.printLabel);
        }
        return;
    }
    *this = CPage();
    const float version = ar.ReadFloat();
    // Written as a negation so that NaN is refused too; the list then stays empty.
    if (!(version >= 1.0f))
        return;
    const int count = ar.ReadInt();
    // Checked before the loop, because i indexes the fixed array directly.
    if (count < 0 || count > kMaxPages)
        throw ArchiveError("marked-page count out of range");
    for (int i = 0; i < count; ++i) {
        Entry e;
        e.position = ar.ReadInt();
        e.kind = ar.ReadInt();
        e.length = ar.ReadInt();
        e.channel = ar.ReadInt();
        e.comment = ar.ReadString();
        e.name = ar.ReadString();
        e.edited = ar.ReadInt();
        e.printLabel = ar.ReadString();
        if (e.channel < -1 || e.channel > 2)
            throw ArchiveError("marked-page channel out of range");
        m_entries[i] = std::move(e);
    }
    // Set only after the last entry is read, so an exception on the way leaves the list empty.
    m_count = count;
}
