/*
 * Serves reads of a test's sample file and makes that file from the raw recording. OpenSampleFile
 * takes the lock, the descriptor and the sample count. After that, ReadSamples and ReadFrames both
 * go through HoldFrames, which cuts a request to the recording and gets the bytes from m_window,
 * and what the file could not give is filled with the baseline. ImportEvgFile writes the sample
 * file but does not open it, so OpenSampleFile has to follow before the new samples can be read.
 */
#include "data/CDataManager.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/COndrimaDoc.h"
#include "data/SampleValue.h"
#include "platform/FileUtil.h"
#include "platform/RegularFile.h"

namespace {

constexpr int kFrameBytes = 3;
// Eight frames of three bytes, then one byte with an event bit for each of the eight frames: 8 * 3
// + 1 = 25.
constexpr int kEvgBlockBytes = 25;
constexpr int kEvgFramesPerBlock = 8;
constexpr int kEvgChunkBytes = 10000; // 400 blocks

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text + ": " + std::strerror(errno);
}

// Converts the blocks of one chunk: frames to `frames`, event bits through the
// latch into `marks`. Returns the frame bytes written to `frames`.
std::size_t ConvertBlocks(const std::uint8_t* chunk, std::size_t bytes, std::uint8_t* frames, int& latch,
                          int& frameIndex, std::vector<int>& marks)
{
    // The division drops a tail shorter than a block, so 60 bytes convert as two blocks.
    const std::size_t blocks = bytes / kEvgBlockBytes;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint8_t* block = chunk + b * kEvgBlockBytes;
        std::memcpy(frames + b * kEvgFramesPerBlock * kFrameBytes, block, kEvgFramesPerBlock * kFrameBytes);
        const std::uint8_t events = block[kEvgFramesPerBlock * kFrameBytes];
        for (int k = 0; k < kEvgFramesPerBlock; ++k, ++frameIndex) {
            // Bit k belongs to frame k of the block. A run of set bits gives one mark, at its
            // first frame: bits 1 to 3 set in a block starting at frame 800 mark 801 alone.
            // Because the caller keeps the latch, a run that goes on into the next block adds no
            // second mark.
            if (events & (1u << k)) {
                if (latch == 0) {
                    latch = 1;
                    marks.push_back(frameIndex);
                }
            } else {
                latch = 0;
            }
        }
    }
    return blocks * kEvgFramesPerBlock * kFrameBytes;
}

} // namespace

CDataManager::CDataManager() = default;

CDataManager::~CDataManager()
{
    CloseSampleFile();
    CloseTrendFile();
}

bool CDataManager::OpenSampleFile(const std::string& path)
{
    CloseSampleFile();
    // Without an open file the recording reads as empty, not as the last file's.
    m_sampleCount = 0;
    // Locked against other openers: another program, or a second store here.
    if (m_sampleLock.Hold(path) != FileLock::State::kHeld)
        return false;
    // A FIFO at the name would block the program for ever.
    std::int64_t size = 0;
    const int fd = OpenRegularFile(path, &size, nullptr);
    if (fd < 0) {
        m_sampleLock.Release();
        return false;
    }
    m_sampleFile = fd;
    // A partial frame at the end is not counted: 10 bytes give 3 samples. The cap at 24 hours also
    // keeps the count within an int.
    m_sampleCount = static_cast<int>(std::min<std::int64_t>(size / kFrameBytes, kMaxSamples));
    m_missingDataKnown = false;
    m_deadSamples.fill(-1);
    // The window is given the length in whole counted frames, so bytes past the last counted frame
    // lie outside it.
    m_window.Reset(fd, static_cast<std::int64_t>(m_sampleCount) * kFrameBytes);
    return true;
}

// The sample count is left standing; OpenSampleFile is what sets it to 0.
void CDataManager::CloseSampleFile()
{
    if (m_sampleFile >= 0) {
        ::close(m_sampleFile);
        m_sampleFile = -1;
    }
    m_sampleLock.Release();
    m_window.Reset(-1, 0);
    // What was found for the old file must go with it, or MissingData and DeadSamples would answer
    // for the next file with the last one's results.
    m_missingData.clear();
    m_missingDataKnown = false;
    m_deadSamples.fill(-1);
}

const std::uint8_t* CDataManager::HoldFrames(int startSample, int count, HeldFrames* part)
{
    // The part of the stretch that lies inside the recording.
    const std::int64_t from = std::max<std::int64_t>(startSample, 0);
    // Summed in 64 bits, since startSample + count can pass the int range.
    const std::int64_t to =
        std::min<std::int64_t>(static_cast<std::int64_t>(startSample) + count, m_sampleCount);
    // With startSample -2 and count 5 in a long recording, first is 2 and frames 3. A stretch
    // wholly before the recording, -10 with count 5, gives first 5 and frames 0; the clamp keeps
    // `first` inside the caller's buffer.
    part->first = static_cast<int>(std::clamp<std::int64_t>(from - startSample, 0, count));
    part->frames = static_cast<int>(std::max<std::int64_t>(to - from, 0));
    part->bytes = 0;
    if (part->frames == 0)
        return nullptr;
    return m_window.Hold(from * kFrameBytes, to * kFrameBytes, &part->bytes);
}

std::span<std::uint8_t> CDataManager::ReadFrames(int first, std::span<std::uint8_t> out)
{
    // Bounded so that count * 3 still fits an int.
    const int count =
        static_cast<int>(std::min<std::size_t>(out.size() / kFrameBytes, INT_MAX / kFrameBytes));
    if (count <= 0)
        return {};
    out = out.first(static_cast<std::size_t>(count) * kFrameBytes);
    HeldFrames part;
    const std::uint8_t* held = HoldFrames(first, count, &part);
    // What the file did not give (outside the recording, or it shrank under us) reads as the baseline.
    const std::span<std::uint8_t> dest =
        out.subspan(static_cast<std::size_t>(part.first) * kFrameBytes, static_cast<std::size_t>(part.bytes));
    if (!dest.empty())
        std::memcpy(dest.data(), held, dest.size());
    // The two fills cover what lies before and after the copied part. When nothing was copied they
    // meet at part.first and the whole buffer becomes baseline.
    std::fill(out.begin(), dest.begin(), kSampleBaseline);
    std::fill(dest.end(), out.end(), kSampleBaseline);
    return out;
}

// A position outside the recording reads as three baseline bytes, so it does not count as a frame
// without data.
bool CDataManager::IsNoDataFrame(int sample)
{
    std::uint8_t frame[kFrameBytes];
    ReadFrames(sample, frame);
    return IsNoDataFrame(frame);
}

bool CDataManager::Inverted(int channel) const
{
    return PresentedTurnedOver(channel,
                               m_document != nullptr && m_document->GetChannelInversion(channel) != 0);
}

std::span<std::uint8_t> CDataManager::ReadSamples(int first, int channel, std::span<std::uint8_t> out)
{
    if (channel < 0 || channel > 2 || out.empty())
        return {};
    const int count = static_cast<int>(std::min<std::size_t>(out.size(), static_cast<std::size_t>(INT_MAX)));
    out = out.first(static_cast<std::size_t>(count));
    HeldFrames part;
    // The bytes given may end inside a frame, so the samples are counted per channel: 7 bytes hold
    // three of channel 0, (7 - 0 + 2) / 3, but two of channel 1, (7 - 1 + 2) / 3.
    const std::uint8_t* held = HoldFrames(first, count, &part);
    // Frames of the stretch whose byte of this channel the file gave.
    const int given = static_cast<int>(std::min<std::int64_t>(
        part.bytes > channel ? (part.bytes - channel + kFrameBytes - 1) / kFrameBytes : 0, part.frames));
    const bool invert = Inverted(channel);
    const std::uint8_t* in = held != nullptr ? held + channel : nullptr;
    const std::span<std::uint8_t> dest =
        out.subspan(static_cast<std::size_t>(part.first), static_cast<std::size_t>(given));
    // One loop per polarity: this runs for every sample the analysis reads.
    if (invert) {
        for (std::size_t i = 0; i < dest.size(); ++i)
            dest[i] = TurnedOver(in[i * kFrameBytes]);
    } else {
        for (std::size_t i = 0; i < dest.size(); ++i)
            dest[i] = in[i * kFrameBytes];
    }
    // The rest reads as the baseline, which both polarities leave as it is.
    std::fill(out.begin(), dest.begin(), kSampleBaseline);
    std::fill(dest.end(), out.end(), kSampleBaseline);
    return out;
}

long long CDataManager::SampleFileReads()
{
    return SampleFileWindow::ReadsOfProcess();
}

void CDataManager::ReadChannel(int startSample, float seconds, int channel, std::uint8_t* out)
{
    // The float product of n / 100 s and 100 falls just below n for some n.
    const double samples = std::nearbyint(static_cast<double>(seconds) * kSamplesPerSecond);
    // Written as a negation so that NaN is refused along with zero and negative lengths.
    if (!(samples > 0.0))
        return;
    // Capped before the cast, as converting a double too large for the integer type is undefined.
    // `out` must have room for n bytes.
    const auto n = static_cast<std::size_t>(std::min(samples, static_cast<double>(kMaxSamples)));
    ReadSamples(startSample, channel, std::span<std::uint8_t>(out, n));
}

// The higher position is excluded whichever way round the two come: 500 and 300 read samples 300
// to 499.
void CDataManager::ReadChannelRange(int startSample, int endSample, int channel, std::uint8_t* out)
{
    const std::int64_t n = std::abs(static_cast<std::int64_t>(endSample) - startSample);
    ReadSamples(
        std::min(startSample, endSample), channel,
        std::span<std::uint8_t>(out, static_cast<std::size_t>(std::min<std::int64_t>(n, kMaxSamples))));
}

bool CDataManager::ImportEvgFile(std::string* error, bool* cut)
{
    if (m_document == nullptr) {
        if (error)
            *error = "no test document";
        return false;
    }
    const std::string evgPath = m_document->BuildTestFileName("evg");
    const std::string ecgPath = m_document->BuildTestFileName("ecg");

    if (cut)
        *cut = false;
    std::string why;
    const int in = OpenRegularFile(evgPath, nullptr, &why);
    if (in < 0) {
        SetError(error, "cannot open " + evgPath + " (" + why + ")");
        return false;
    }
    std::string tmpPath;
    const int out = CreateTemporaryFile(ecgPath, tmpPath);
    if (out < 0) {
        SetError(error, "cannot create a temporary file beside " + ecgPath);
        ::close(in);
        return false;
    }

    std::vector<std::uint8_t> chunk(kEvgChunkBytes);
    // 400 blocks of 24 frame bytes: 9,600 bytes for a full chunk.
    std::vector<std::uint8_t> frames(kEvgChunkBytes / kEvgBlockBytes * kEvgFramesPerBlock * kFrameBytes);
    std::vector<int> marks;
    // Worked on as a copy and stored after the commit, so a failed import leaves the button state
    // as it was.
    int latch = m_eventLatch;
    int frameIndex = 0;
    bool ok = true;
    bool longer = false;
    for (;;) {
        // A test keeps 24 hours: the blocks past them are not converted.
        if (frameIndex >= kMaxSamples) {
            // One whole further block is what makes the recording longer than 24 hours; a shorter
            // tail does not. A full chunk is 3,200 frames, so 24 hours end exactly on a chunk.
            std::uint8_t block[kEvgBlockBytes];
            longer = ReadFull(in, block, sizeof block) == static_cast<ssize_t>(sizeof block);
            break;
        }
        const ssize_t got = ReadFull(in, chunk.data(), chunk.size());
        if (got < 0) {
            SetError(error, "cannot read " + evgPath);
            ok = false;
            break;
        }
        const std::size_t n = ConvertBlocks(chunk.data(), static_cast<std::size_t>(got), frames.data(), latch,
                                            frameIndex, marks);
        if (!WriteToDescriptor(out, frames.data(), n)) {
            SetError(error, "cannot write " + tmpPath);
            ok = false;
            break;
        }
        if (static_cast<std::size_t>(got) < chunk.size())
            break; // end of the recording; a tail shorter than a block is dropped
    }
    ::close(in);
    if (ok && frameIndex == 0) {
        SetError(error, FileNameOf(evgPath) + " holds no complete block of samples");
        ok = false;
    }
    if (!ok) {
        DiscardTemporaryFile(out, tmpPath);
        return false;
    }
    // An existing sample file stays in place up to here. The marks and the deletion of the raw
    // recording come after it, so a failed commit leaves both untouched.
    if (!CommitTemporaryFile(out, tmpPath, ecgPath, error))
        return false;

    m_eventLatch = latch;
    for (int mark : marks)
        m_document->AddEventMark(mark);
    // A recording cut to 24 hours stays whole beside the test.
    if (cut)
        *cut = longer;
    if (!longer)
        DeleteFileAt(evgPath);
    return true;
}

bool CDataManager::CropSampleFile(const std::string& path, int frames)
{
    // Closed before the cut, so that neither the held stretch nor the sample count outlives the
    // old length.
    CloseSampleFile();
    bool ok = false;
    const std::int64_t size = FileSize(path);
    if (size >= 0) {
        // A negative count keeps nothing, and one beyond the file keeps its whole frames: 100
        // frames asked of a 10-byte file leave 9 bytes.
        const std::int64_t keep = std::clamp<std::int64_t>(frames, 0, size / kFrameBytes);
        ok = ::truncate(path.c_str(), static_cast<off_t>(keep * kFrameBytes)) == 0;
    }
    // Opened again even when the cut failed. The result tells of the cut alone; IsSampleFileOpen
    // tells whether the opening worked.
    OpenSampleFile(path);
    return ok;
}
