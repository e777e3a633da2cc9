/*
 * Holds the beats in one vector where a beat's index equals its place, hands out copies, changes
 * their classes, and stores or loads the beat file. Load passes each record through AddBeat, so
 * loaded beats are numbered on from those already held. SetBeatClass, RelabelBeats and
 * ExcludeMinutes share the excluded flag, which tells whether savedClass holds a class to be given
 * back. Store writes that state so that Load can rebuild it from the two classes alone.
 */
#include "data/CBeatList.h"

#include <algorithm>
#include <climits>

#include "data/ArchiveFile.h"
#include "data/RecordingUnits.h"
#include "platform/Archive.h"
#include "platform/Numbers.h"

namespace {

constexpr float kFormatVersion = 6.5f;
// Template slots of the template set: a beat file index outside them refers to nothing.
constexpr int kTemplateSlots = 2000;

} // namespace

CBeatList::CBeatList() = default;
CBeatList::~CBeatList() = default;

void CBeatList::AddBeat(int templateIndex, int beatClass, int position, int rr, int savedClass, int rPeak)
{
    Entry e;
    // The count is taken before the push, so it is the place the new beat will get.
    e.beat.index = GetCount();
    e.beat.beatClass = beatClass;
    e.beat.position = position;
    e.beat.rr = rr;
    e.beat.templateIndex = templateIndex;
    e.beat.savedClass = savedClass;
    e.beat.rPeak = rPeak;
    m_beats.push_back(e);
}

std::vector<BeatNode> CBeatList::RemoveBeatsFrom(int position)
{
    std::vector<BeatNode> removed;
    std::size_t kept = 0;
    for (Entry& e : m_beats) {
        if (e.beat.position >= position) {
            removed.push_back(e.beat);
            continue;
        }
        // The survivors are packed to the front in one pass; kept never runs ahead of the beat
        // being read. Cutting at 500 with positions 100, 900, 300 drops the second beat and gives
        // the third index 1. The dropped copies keep their old indices.
        e.beat.index = static_cast<int>(kept);
        m_beats[kept++] = e;
    }
    m_beats.resize(kept);
    // A cursor beyond the shortened list goes back to the first beat, or to -1 when none is left.
    if (m_cursor >= GetCount())
        m_cursor = m_beats.empty() ? -1 : 0;
    return removed;
}

int CBeatList::GetLastIndex() const
{
    return m_beats.empty() ? 0 : GetCount() - 1;
}

int CBeatList::CountBeatsOfClass(int beatClass, int fromPosition) const
{
    return static_cast<int>(std::count_if(m_beats.begin(), m_beats.end(), [&](const Entry& e) {
        return e.beat.beatClass == beatClass && e.beat.position >= fromPosition;
    }));
}

void CBeatList::CopyOut(const BeatNode& from, BeatNode& out)
{
    // The savedClass of `out` is not written and keeps what the caller had there.
    out.index = from.index;
    out.beatClass = from.beatClass;
    out.position = from.position;
    out.rr = from.rr;
    out.templateIndex = from.templateIndex;
    out.rPeak = from.rPeak;
}

bool CBeatList::GetBeat(int index, BeatNode& out) const
{
    if (index < 0 || index >= GetCount())
        return false;
    CopyOut(m_beats[static_cast<std::size_t>(index)].beat, out);
    return true;
}

void CBeatList::GetNext(BeatNode& out)
{
    if (m_beats.empty())
        return;
    if (m_cursor < 0 || m_cursor >= GetCount())
        m_cursor = 0;
    CopyOut(m_beats[static_cast<std::size_t>(m_cursor)].beat, out);
    ++m_cursor;
    // The wrap is stored as -1, which the range test above turns into 0 on the next call.
    if (m_cursor >= GetCount())
        m_cursor = -1;
}

std::vector<int> CBeatList::GetBeatsOfTemplate(int templateIndex) const
{
    std::vector<int> indices;
    for (const Entry& e : m_beats)
        if (e.beat.templateIndex == templateIndex)
            indices.push_back(e.beat.index);
    return indices;
}

void CBeatList::GetPositions(int n, const int* indices, int* positions) const
{
    for (int i = 0; i < n; ++i) {
        const int index = indices[i];
        if (index >= 0 && index < GetCount())
            positions[i] = m_beats[static_cast<std::size_t>(index)].beat.position;
    }
}

void CBeatList::SetBeatClass(int index, int beatClass, int templateIndex)
{
    if (index < 0 || index >= GetCount())
        return;
    Entry& e = m_beats[static_cast<std::size_t>(index)];
    e.beat.beatClass = beatClass;
    e.beat.templateIndex = templateIndex;
    e.excluded = false;
}

void CBeatList::RelabelBeats(int n, const int* indices, int beatClass)
{
    for (int i = 0; i < n; ++i) {
        const int index = indices[i];
        if (index < 0 || index >= GetCount())
            continue;
        Entry& e = m_beats[static_cast<std::size_t>(index)];
        e.beat.beatClass = beatClass;
        e.excluded = false;
    }
}

void CBeatList::ExcludeMinutes(bool exclude, int fromMinute, int toMinute)
{
    // The products are formed in 64 bits, since a large minute number times the samples per minute
    // can exceed an int.
    const std::int64_t from = static_cast<std::int64_t>(fromMinute) * kSamplesPerMinute;
    const std::int64_t to = static_cast<std::int64_t>(toMinute) * kSamplesPerMinute;
    for (Entry& e : m_beats) {
        if (e.beat.position < from || e.beat.position >= to)
            continue;
        if (exclude) {
            // Saving again would record Noise as the class to restore. A PVC excluded twice keeps
            // 3 in savedClass, not 0.
            if (e.excluded)
                continue;
            e.beat.savedClass = e.beat.beatClass;
            e.beat.beatClass = kBeatNoise;
            e.excluded = true;
        } else if (e.excluded) {
            e.beat.beatClass = e.beat.savedClass;
            e.excluded = false;
        }
    }
}

void CBeatList::Store(Archive& ar) const
{
    ar.WriteFloat(kFormatVersion);
    ar.WriteInt(GetCount());
    for (const Entry& e : m_beats) {
        ar.WriteInt(e.beat.beatClass);
        ar.WriteInt(e.beat.templateIndex);
        ar.WriteInt(e.beat.rr);
        ar.WriteInt(e.beat.position);
        // Outside an exclusion the saved class is the class itself, so a reader
        // can tell an excluded beat (Noise, saved class not Noise) from a Noise beat.
        ar.WriteInt(e.excluded ? e.beat.savedClass : e.beat.beatClass);
    }
}

std::string CBeatList::Load(Archive& ar)
{
    int read = 0;
    int expected = 0;
    int badTemplates = 0;
    try {
        // An empty list is written as a count of 0; a version below 1 or a
        // negative count is no list at all.
        const float version = ar.ReadFloat();
        // The negated comparison also rejects a NaN, for which version < 1.0f would be false.
        if (!(version >= 1.0f))
            return "The beat file is damaged: its format version cannot be read.";
        expected = ar.ReadInt();
        if (expected < 0)
            return StrFormat("The beat file is damaged: it gives %d beats.", expected);
        const bool hasSavedClass = version >= 2.0f;
        const std::size_t recordSize = hasSavedClass ? 20 : 16;
        // A record is five or four 4-byte integers. Limiting the reservation to the records the
        // remaining bytes can hold keeps a damaged count from asking for huge amounts of memory.
        m_beats.reserve(m_beats.size() + std::min<std::size_t>(static_cast<std::size_t>(expected),
                                                               ar.Remaining() / recordSize));
        // The counter advances only after a whole record has been added, so when the archive ends
        // inside a record, that one is left out and the message gives the number of beats kept.
        for (; read < expected; ++read) {
            const int beatClass = ar.ReadInt();
            int templateIndex = ar.ReadInt();
            const int rr = ar.ReadInt();
            const int position = ar.ReadInt();
            // Version 1 records carry no saved class; using the beat's own class means none of
            // them is taken for excluded below.
            const int savedClass = hasSavedClass ? ar.ReadInt() : beatClass;
            // Accepted values are -1 to 1999. A beat with another value is kept without a
            // template, and the damage is reported only after all beats are read.
            if (templateIndex < -1 || templateIndex >= kTemplateSlots) {
                templateIndex = -1;
                ++badTemplates;
            }
            // Excluded beats are included in these totals, since their stored class is Noise.
            if (beatClass == kBeatNoise) {
                ++m_noiseCount;
                if (rr >= 0) // a damaged file's windows cannot overflow the total
                    m_noiseTime = rr > INT_MAX - m_noiseTime ? INT_MAX : m_noiseTime + rr;
            }
            AddBeat(templateIndex, beatClass, position, rr, savedClass);
            // Class 0 with saved class 3 is an excluded PVC that ExcludeMinutes can restore; 0
            // with 0 is a beat that was Noise already.
            m_beats.back().excluded = beatClass == kBeatNoise && savedClass != kBeatNoise;
        }
    } catch (const ArchiveError&) {
        return StrFormat("The beat file ends early: %d of %d beats could be read.", read, expected);
    }
    if (badTemplates > 0)
        return StrFormat("The beat file is damaged: %d beats refer to no template.", badTemplates);
    return "";
}

void CBeatList::Serialize(Archive& ar)
{
    SerializeArchive(
        ar, [this](Archive& a) { Store(a); }, [this](Archive& a) { return Load(a); });
}

bool CBeatList::ReadBeatFile(const std::string& path, std::string* problem)
{
    return ReadArchiveFileNoting(
        path, "beat file", [this](Archive& ar) { return Load(ar); }, problem, m_source);
}

bool CBeatList::WriteBeatFile(const std::string& path, std::string* error, const std::string& replaces) const
{
    // m_source is what ReadBeatFile noted about the file it read, so a damaged one is not replaced
    // without the user agreeing. It is mutable because this const method may clear it.
    return WriteArchiveFileOver(
        path, "beat file", StrFormat("the %d beats held now", GetCount()), [this](Archive& ar) { Store(ar); },
        error, m_source, replaces);
}
