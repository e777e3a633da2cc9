// The trend file (.trd) of CDataManager: a version float, then record after
// record with no count (the test document holds it): heart rate, E, J, Post J,
// u16 median length k, then k triples of the three channels' medians.

#include "data/CDataManager.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "data/ArchiveFile.h"
#include "data/COndrimaDoc.h"
#include "data/CTrendQueries.h"
#include "data/RecordingUnits.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/UserReporter.h"

namespace {

constexpr float kFormatVersion = 6.5f;

// A record's fields in file order; its median length k is followed by k
// triples of the three channels' samples.
struct RecordHeader {
    std::uint8_t hr = 0;
    std::uint8_t e = 0;
    std::uint8_t j = 0;
    std::uint8_t postJ = 0;
    std::uint16_t length = 0;
};
constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kHeartRateAt = 0; // the heart rate's byte in a record
using HeaderBytes = std::array<std::uint8_t, kHeaderBytes>;

HeaderBytes Encode(const RecordHeader& h)
{
    const auto low = static_cast<std::uint8_t>(h.length & 0xff);
    const auto high = static_cast<std::uint8_t>(h.length >> 8);
    return {h.hr, h.e, h.j, h.postJ, low, high};
}

RecordHeader Decode(const std::uint8_t* b)
{
    return {b[0], b[1], b[2], b[3], static_cast<std::uint16_t>(b[4] | b[5] << 8)};
}

// Where sample `s` of channel `c` lies among a record's triples.
std::size_t TripleAt(int s, int c)
{
    return static_cast<std::size_t>(3 * s + c);
}

std::size_t MedianBytes(const RecordHeader& h)
{
    return 3 * static_cast<std::size_t>(h.length);
}

// The end of the record that starts at `at` in `bytes`, when all of it lies
// before `limit`.
std::optional<std::size_t> WholeRecordEnd(const std::vector<std::uint8_t>& bytes, std::size_t at,
                                          std::size_t limit)
{
    limit = std::min(limit, bytes.size());
    if (at > limit || limit - at < kHeaderBytes)
        return std::nullopt;
    const std::size_t end = at + kHeaderBytes + MedianBytes(Decode(bytes.data() + at));
    if (end > limit)
        return std::nullopt;
    return end;
}

void StoreRecord(Archive& ar, const RecordHeader& header, const std::uint8_t* const medians[3])
{
    const HeaderBytes fields = Encode(header);
    ar.WriteBytes(fields.data(), fields.size());
    std::array<std::uint8_t, 3 * CDataManager::kMedianSize> triples;
    for (int i = 0; i < header.length; ++i)
        for (int c = 0; c < 3; ++c)
            triples[TripleAt(i, c)] = medians[c][i];
    ar.WriteBytes(triples.data(), MedianBytes(header));
}

// Where the last whole record of `records` (file layout) ends at or before `bytes`.
std::size_t WholeRecordsIn(const std::vector<std::uint8_t>& records, std::size_t bytes)
{
    std::size_t end = 0;
    while (const std::optional<std::size_t> next = WholeRecordEnd(records, end, bytes))
        end = *next;
    return end;
}

} // namespace

int CDataManager::ClampRecord(int r) const
{
    return std::clamp(r, 0, m_recordCount - 1);
}

bool CDataManager::CreateTrendFile(const std::string& path, const std::string& testFile)
{
    CloseTrendFile();
    m_trendWriteFailed = false;
    m_trendPath = path;
    m_trendToldAs = testFile.empty() ? path : testFile;
    m_trendFileError.clear();
    Archive ar = Archive::Storing();
    ar.WriteFloat(kFormatVersion);
    if (WriteFileAtomic(path, ar.Bytes(), &m_trendFileError))
        m_trendFile = OpenToAppend(path, &m_trendFileError);
    if (m_trendFile < 0 && !testFile.empty())
        m_trendFileError = "cannot write " + testFile + ": " + SystemReasonOf(m_trendFileError);
    if (m_trendFile < 0) {
        Reporter().Report("Cannot create Trends file\n\n" + Cp1252FromUtf8(m_trendFileError), "", kButtonsOk);
        return false;
    }
    m_trendFileBytes = static_cast<std::int64_t>(ar.Bytes().size());
    return true;
}

bool CDataManager::AppendTrendRecord(std::uint8_t heartRate, std::uint8_t e, std::uint8_t j,
                                     std::uint8_t postJ, short length, const std::uint8_t* const medians[3])
{
    // After a failed write the file stops where its last whole record ends:
    // a later record would stand in the place of the lost one.
    if (m_trendFile < 0 || m_trendWriteFailed)
        return false;
    StoreRecord(m_heldRecords,
                {heartRate, e, j, postJ, static_cast<std::uint16_t>(std::clamp<int>(length, 0, kMedianSize))},
                medians);
    if (++m_heldRecordCount < kRecordsPerWrite)
        return true;
    return FlushTrendFile();
}

bool CDataManager::FlushTrendFile()
{
    if (m_trendFile < 0 || m_heldRecordCount == 0)
        return !m_trendWriteFailed;
    const std::vector<std::uint8_t> records = m_heldRecords.TakeBytes();
    m_heldRecords = Archive::Storing();
    m_heldRecordCount = 0;
    if (WriteToDescriptor(m_trendFile, records.data(), records.size())) {
        m_trendFileBytes += static_cast<std::int64_t>(records.size());
        return true;
    }
    m_trendFileError = "cannot write " + m_trendToldAs + ": " + std::strerror(errno);
    // Of a write cut short, the whole records stay; the reader stops at the cut.
    struct stat st {};
    const std::int64_t written =
        ::fstat(m_trendFile, &st) == 0 ? std::max<std::int64_t>(st.st_size - m_trendFileBytes, 0) : 0;
    const std::int64_t end =
        m_trendFileBytes +
        static_cast<std::int64_t>(WholeRecordsIn(records, static_cast<std::size_t>(written)));
    if (TruncateDescriptor(m_trendFile, end))
        m_trendFileBytes = end;
    Reporter().Report("Cannot write Trends file\n\n" + Cp1252FromUtf8(m_trendFileError), "Error", kButtonsOk);
    m_trendWriteFailed = true;
    return false;
}

void CDataManager::CloseTrendFile()
{
    if (m_trendFile >= 0) {
        FlushTrendFile();
        ::close(m_trendFile);
        m_trendFile = -1;
    }
}

bool CDataManager::SetTrendHeartRates(const std::string& path, const std::vector<int>& rates)
{
    return SetTrendHeartRates(
        path,
        [&path](const std::vector<std::uint8_t>& bytes, std::string* error) {
            return WriteFileAtomic(path, bytes, error);
        },
        rates);
}

bool CDataManager::SetTrendHeartRates(const std::string& from, const TrendWriter& write,
                                      const std::vector<int>& rates)
{
    if (!FlushTrendFile())
        return false;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(from, bytes, &error, FileLimit::kTestData)) {
        Reporter().Report("Cannot write Trends file\n\n" + Cp1252FromUtf8(error), "Error", kButtonsOk);
        return false;
    }
    std::vector<std::pair<std::size_t, std::uint8_t>> changed; // record, rate
    std::size_t at = sizeof(float);
    for (std::size_t r = 0; r < rates.size(); ++r) {
        const std::optional<std::size_t> next = WholeRecordEnd(bytes, at, bytes.size());
        if (!next)
            break;
        const int rate = rates[r];
        std::uint8_t& hr = bytes[at + kHeartRateAt];
        if (rate >= 0 && rate <= kNoHeartRate && hr != rate) {
            hr = static_cast<std::uint8_t>(rate);
            changed.emplace_back(r, hr);
        }
        at = *next;
    }
    if (!changed.empty() && !write(bytes, &error)) {
        Reporter().Report("Cannot write Trends file\n\n" + Cp1252FromUtf8(error), "Error", kButtonsOk);
        return false;
    }
    // A file open for appends that was written anew is no longer the file
    // under its name: a later record would go to the one replaced.
    if (!changed.empty() && m_trendFile >= 0 && m_trendPath == from)
        CloseTrendFile();
    for (const auto& [r, hr] : changed)
        if (static_cast<int>(r) < m_recordCount)
            m_recordHr[r] = hr;
    return true;
}

void CDataManager::AllocateTrendArrays(int records)
{
    m_recordCount = std::clamp(records, 0, kMaxRecords);
    const std::size_t n = static_cast<std::size_t>(m_recordCount);
    m_recordHr.assign(n, 0);
    m_recordE.assign(n, 0);
    m_recordJ.assign(n, 0);
    m_recordPostJ.assign(n, 0);
    m_recordMedianLength.assign(n, 0);
    for (int c = 0; c < 3; ++c) {
        m_recordMedians[static_cast<std::size_t>(c)].assign(n * kMedianSize, 0);
        m_stLevel[static_cast<std::size_t>(c)].assign(n, 0.0f);
    }
}

void CDataManager::StoreAllRecords(Archive& ar) const
{
    ar.WriteFloat(kFormatVersion);
    for (int r = 0; r < m_recordCount; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        const std::uint8_t* medians[3] = {RecordMedian(0, r), RecordMedian(1, r), RecordMedian(2, r)};
        StoreRecord(ar,
                    {m_recordHr[i], m_recordE[i], m_recordJ[i], m_recordPostJ[i], m_recordMedianLength[i]},
                    medians);
    }
}

std::string CDataManager::LoadRecords(Archive& ar)
{
    int r = 0;
    std::vector<std::uint8_t> triples; // one record's medians as the file holds them
    try {
        const float version = ar.ReadFloat();
        if (!(version >= 1.0f) || m_recordCount < 1)
            return "";
        for (; r < m_recordCount; ++r) {
            const std::size_t i = static_cast<std::size_t>(r);
            HeaderBytes fields;
            ar.ReadBytes(fields.data(), fields.size());
            const RecordHeader header = Decode(fields.data());
            m_recordHr[i] = header.hr;
            m_recordE[i] = header.e;
            m_recordJ[i] = header.j;
            m_recordPostJ[i] = header.postJ;
            // The buffers hold 300 samples; the rest of a longer median is passed over.
            const int kept = std::min<int>(header.length, kMedianSize);
            m_recordMedianLength[i] = static_cast<std::uint16_t>(kept);
            triples.resize(MedianBytes(header));
            ar.ReadBytes(triples.data(), triples.size());
            for (int c = 0; c < 3; ++c) {
                std::uint8_t* median = RecordMedian(c, r);
                for (int s = 0; s < kept; ++s)
                    median[s] = triples[TripleAt(s, c)];
            }
        }
    } catch (const ArchiveError&) {
        if (m_recordCount < 1)
            return ""; // no records to read: a damaged file loses nothing
        // The record cut short reads as an empty one, like those after it.
        for (int k = r; k < m_recordCount; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            m_recordHr[i] = m_recordE[i] = m_recordJ[i] = m_recordPostJ[i] = 0;
            m_recordMedianLength[i] = 0;
            for (int c = 0; c < 3; ++c)
                std::fill_n(RecordMedian(c, k), kMedianSize, 0);
        }
        return StrFormat("The trends file is incomplete: %d of %d trend records could be read.", r,
                         m_recordCount);
    }
    return "";
}

void CDataManager::Serialize(Archive& ar)
{
    SerializeArchive(
        ar, [this](Archive& a) { StoreAllRecords(a); }, [this](Archive& a) { return LoadRecords(a); });
}

bool CDataManager::ReadTrendFile(const std::string& path)
{
    FlushTrendFile(); // the records held belong in the file read
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, &error, FileLimit::kTestData)) {
        // A file that is there and refused is named with the reason.
        const std::string why = NameInUse(path) ? "\n\n" + Cp1252FromUtf8(error) : std::string();
        Reporter().Report("Unable to read trends File" + why, "Error", kButtonsOk);
        return false;
    }
    Archive ar = Archive::Loading(std::move(bytes));
    const std::string problem = LoadRecords(ar);
    ComputeStLevels();
    if (!problem.empty()) {
        Reporter().Report(problem, "Error", kButtonsOk);
        return false;
    }
    return true;
}

bool CDataManager::SaveTrendFile()
{
    // While records are appended the file belongs to the classification, and
    // without records there is nothing to write.
    if (m_document == nullptr || m_trendFile >= 0 || m_recordCount < 1)
        return false;
    // Another program's newer analysis is not written over (told there).
    if (!m_document->CheckTestFilesUnchanged())
        return false;
    const std::string path = m_document->BuildTestFileName("trd");
    std::string error;
    if (!FileExists(path) || !WriteArchiveFile(
                                 path, "trends file", [this](Archive& ar) { StoreAllRecords(ar); }, &error)) {
        if (error.empty())
            error = path + ": " + std::strerror(ENOENT);
        Reporter().Report("Cannot save Trends file\n\n" + Cp1252FromUtf8(error), "Error", kButtonsOk);
        return false;
    }
    return true;
}

void CDataManager::ComputeStLevels()
{
    for (int r = 0; r < m_recordCount; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        const int length = m_recordMedianLength[i];
        const int e = m_recordE[i];
        const int postJ = m_recordPostJ[i];
        for (int c = 0; c < 3; ++c) {
            float st = 0.0f;
            // A fiducial point beyond the median has no sample to measure.
            if (e < length && postJ < length) {
                const std::uint8_t* m = RecordMedian(c, r);
                st = StLevelMm(m[postJ], m[e]);
            }
            m_stLevel[static_cast<std::size_t>(c)][i] = st;
        }
    }
}

void CDataManager::GetRecordMedian(int seconds, int channel, std::uint8_t* out, int* length) const
{
    *length = 0;
    if (m_recordCount < 1 || channel < 0 || channel > 2)
        return;
    const int r = ClampRecord(seconds / 6 - 1);
    const int n = m_recordMedianLength[static_cast<std::size_t>(r)];
    std::copy_n(RecordMedian(channel, r), n, out);
    *length = n;
}

void CDataManager::SetFiducialPoints(int firstRecord, int lastRecord, const std::uint8_t points[3])
{
    if (m_recordCount < 1)
        return;
    const int first = std::max(firstRecord, 0);
    const int last = std::min(lastRecord, m_recordCount - 1);
    for (int r = first; r <= last; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        m_recordE[i] = points[0];
        m_recordJ[i] = points[1];
        m_recordPostJ[i] = points[2];
    }
    ComputeStLevels();
}

void CDataManager::SetRecordHr(int record, std::uint8_t heartRate)
{
    if (m_recordCount < 1 || record < 0)
        return;
    m_recordHr[static_cast<std::size_t>(ClampRecord(record))] = heartRate;
    SaveTrendFile();
}

TrendArrays CDataManager::GetTrendArrays() const
{
    TrendArrays view;
    view.count = m_recordCount;
    view.heartRate = m_recordHr.data();
    view.ePoint = m_recordE.data();
    view.jPoint = m_recordJ.data();
    view.postJPoint = m_recordPostJ.data();
    for (int c = 0; c < 3; ++c)
        view.stLevel[c] = m_stLevel[static_cast<std::size_t>(c)].data();
    return view;
}
