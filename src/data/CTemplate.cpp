/*
 * Keeps beat templates in parallel vectors indexed by template number, with the samples in one
 * block of kMaxLength bytes per slot. Slots below m_count are in use, and the accessors check an
 * index against that. Store and Load must agree on the record layout, because a record's length is
 * what locates the next one. The file methods wrap these two and share m_source, which is passed
 * along on both reading and writing.
 */
#include "data/CTemplate.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "data/ArchiveFile.h"
#include "data/CBeatList.h"
#include "platform/Archive.h"
#include "platform/Numbers.h"

namespace {

constexpr float kFormatVersion = 6.5f;

// Reads past n bytes of the archive.
void Skip(Archive& ar, int n)
{
    // Reads in pieces of at most 256 bytes: 600 bytes go as 256, 256 and 88. Zero or less reads
    // nothing.
    std::uint8_t scratch[256];
    for (; n > 0; n -= static_cast<int>(sizeof scratch))
        ar.ReadBytes(scratch, static_cast<std::size_t>(std::min<int>(n, sizeof scratch)));
}

} // namespace

// All slots are allocated here, 2,000 times 300 bytes for the samples, so adding or loading
// templates never resizes the vectors.
CTemplate::CTemplate()
    : m_waveforms(static_cast<std::size_t>(kSlots) * kMaxLength, 0), m_class(kSlots, kBeatNormal),
      m_beatCount(kSlots, 0), m_length(kSlots, 0)
{
}

CTemplate::~CTemplate() = default;

void CTemplate::CountBeat(int t)
{
    if (!InUse(t))
        return;
    // A count read from a file may stand at the limit already: it stays there.
    int& n = m_beatCount[static_cast<std::size_t>(t)];
    // Raising the largest int would be signed overflow, which is undefined in C++.
    if (n < INT_MAX)
        ++n;
}

int CTemplate::AddTemplate(const std::uint8_t* waveform, int length, int beatClass)
{
    if (m_count >= kSlots)
        return -1;
    const int t = m_count;
    // A length of 350 keeps the first 300 samples; a negative one becomes 0, and the waveform is
    // then not read.
    const int n = std::clamp(length, 0, kMaxLength);
    const std::size_t slot = static_cast<std::size_t>(t);
    if (n > 0)
        std::memcpy(&m_waveforms[slot * kMaxLength], waveform, static_cast<std::size_t>(n));
    // Clears the rest of the slot, which may still hold samples of an earlier template: for n =
    // 120, bytes 120 to 299.
    std::fill(m_waveforms.begin() + static_cast<std::ptrdiff_t>(slot * kMaxLength + n),
              m_waveforms.begin() + static_cast<std::ptrdiff_t>((slot + 1) * kMaxLength), 0);
    m_length[slot] = n;
    m_class[slot] = beatClass;
    ++m_count;
    // The count is already raised at this point, so the listener can read the new template's
    // class, length and waveform.
    if (m_countListener)
        m_countListener(m_count);
    m_beatCount[slot] = 1;
    return t;
}

void CTemplate::SetClass(int t, int beatClass)
{
    if (InUse(t))
        m_class[static_cast<std::size_t>(t)] = beatClass;
}

int CTemplate::GetBeatCount(int t) const
{
    return InUse(t) ? m_beatCount[static_cast<std::size_t>(t)] : 0;
}

void CTemplate::SetBeatCount(int t, int n)
{
    if (InUse(t))
        m_beatCount[static_cast<std::size_t>(t)] = n;
}

void CTemplate::DecrementBeatCount(int t)
{
    if (InUse(t) && m_beatCount[static_cast<std::size_t>(t)] > 0)
        --m_beatCount[static_cast<std::size_t>(t)];
}

int CTemplate::GetLength(int t) const
{
    return InUse(t) ? m_length[static_cast<std::size_t>(t)] : 0;
}

int CTemplate::CopyWaveform(int t, std::uint8_t* out) const
{
    const int n = GetLength(t);
    // An index not in use has length 0, so out stays untouched.
    if (n > 0)
        std::memcpy(out, &m_waveforms[static_cast<std::size_t>(t) * kMaxLength], static_cast<std::size_t>(n));
    return n;
}

void CTemplate::Store(Archive& ar) const
{
    ar.WriteFloat(kFormatVersion);
    ar.WriteInt(m_count);
    for (int t = 0; t < m_count; ++t) {
        const std::size_t slot = static_cast<std::size_t>(t);
        ar.WriteInt(m_class[slot]);
        ar.WriteInt(m_beatCount[slot]);
        ar.WriteInt(m_length[slot]);
        // Writes only the samples in use, without the slot's padding.
        ar.WriteBytes(&m_waveforms[slot * kMaxLength], static_cast<std::size_t>(m_length[slot]));
    }
}

std::string CTemplate::Load(Archive& ar)
{
    int expected = 0;
    int read = 0;
    bool overlong = false;
    int negativeBeats = 0;
    // Raised before anything is read, so copies kept elsewhere count as stale even when the load
    // fails.
    ++m_reads;
    try {
        const float version = ar.ReadFloat();
        // NaN fails this test as well. The return comes before m_count is reset, so the templates
        // held until now stay.
        if (!(version >= 1.0f))
            return "The template file is damaged: its format version cannot be read.";
        expected = ar.ReadInt();
        m_count = 0;
        for (; read < expected; ++read) {
            const int beatClass = ar.ReadInt();
            const int beats = ar.ReadInt();
            const int length = ar.ReadInt();
            // Without a usable length the next record cannot be found, so reading stops through
            // the catch below.
            if (length < 0)
                throw ArchiveError("negative template length");
            if (beats < 0) {
                negativeBeats = beats;
                // Ends the loop normally, leaving read at the bad record, so that the message can
                // name it as read + 1, counted from one.
                break;
            }
            // A record of 350 samples keeps 300; the other 50 are skipped after it so that the
            // next record starts at the right byte.
            const int kept = std::min(length, kMaxLength);
            if (read >= kSlots || kept < length)
                overlong = true;
            if (read < kSlots) {
                const std::size_t slot = static_cast<std::size_t>(read);
                // Clears the whole slot first, so a shorter waveform leaves no tail of the
                // previous one.
                std::fill_n(&m_waveforms[slot * kMaxLength], kMaxLength, 0);
                ar.ReadBytes(&m_waveforms[slot * kMaxLength], static_cast<std::size_t>(kept));
                m_class[slot] = beatClass;
                m_beatCount[slot] = beats;
                m_length[slot] = kept;
                // Raised only once the kept samples are in, so an archive that ends inside them
                // does not count that template.
                m_count = read + 1;
            } else {
                // Records beyond the last slot are still read past, which lets the loop check the
                // lengths and beat counts that follow.
                Skip(ar, kept);
            }
            Skip(ar, length - kept);
        }
    } catch (const ArchiveError&) {
        return StrFormat("The template file ends early: %d of %d templates could be read.", m_count,
                         expected);
    }
    // A negative count runs no loop pass and leaves no templates. The checks go in this order and
    // only the first problem found is reported.
    if (expected < 0)
        return StrFormat("The template file is damaged: it gives %d templates.", expected);
    if (negativeBeats < 0)
        return StrFormat("The template file is damaged: template %d gives %d beats.", read + 1,
                         negativeBeats);
    if (overlong)
        return StrFormat("The template file is damaged: %d templates with %d samples at most could be kept.",
                         m_count, kMaxLength);
    return "";
}

void CTemplate::Serialize(Archive& ar)
{
    SerializeArchive(
        ar, [this](Archive& a) { Store(a); }, [this](Archive& a) { return Load(a); });
}

bool CTemplate::ReadTemplateFile(const std::string& path, std::string* problem)
{
    // Load fills this object directly, so a failed read can leave fewer templates than before.
    return ReadArchiveFileNoting(
        path, "template file", [this](Archive& ar) { return Load(ar); }, problem, m_source);
}

bool CTemplate::WriteTemplateFile(const std::string& path, std::string* error,
                                  const std::string& replaces) const
{
    // The text with the count describes what would be written, and Store supplies the contents
    // from the templates held at the time of the call.
    return WriteArchiveFileOver(
        path, "template file", StrFormat("the %d templates held now", m_count),
        [this](Archive& ar) { Store(ar); }, error, m_source, replaces);
}
