#include "analysis/CClassificationDriver.h"

#include <algorithm>
#include <cmath>

#include "analysis/CMedianCalculator.h"
#include "analysis/ClassificationView.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/CTemplate.h"
#include "data/PauseTimeFile.h"
#include "data/RecordingUnits.h"

namespace {

constexpr int kTemplatesPerPage = 15;
constexpr int kLivePlotEvery = 10; // records: one point per minute of recording
constexpr int kNoDataLimitAfterNo = 60;
constexpr int kNoiseRR = CClassificationDriver::kSliceSamples; // a skipped slice

ClassificationView g_headless;

int CeilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

} // namespace

CClassificationDriver::CClassificationDriver() : m_storedFrames(kSliceSamples * 3) {}

void CClassificationDriver::StartClassification(int /*from*/, const Test& test)
{
    m_test = test;
    m_view = test.view ? test.view : &g_headless;
    for (int c = 0; c < 3; ++c)
        m_medians[c] =
            test.medianBuffers[c] ? test.medianBuffers[c] : m_ownMedians[static_cast<std::size_t>(c)].data();

    m_started = false;
    m_noDataActive = false;
    m_noDataStart = 0;
    m_noDataLimitMinutes = 5;
    m_templateCount = 0;
    m_reviewEdit = false;
    m_finished = false;
    m_currentHeartRate = 0;
    m_recordsDone = 0;
    m_slice.fill(0);

    m_analysisChannel = test.settings->GetAnalysisChannel();
    // Intervals that the pause rule would take are searched again for beats;
    // the rule reports a damaged file when it runs.
    PauseTimeFile pauseTime;
    pauseTime.Load();
    if (test.pipeline != nullptr)
        test.pipeline->SetPauseInterval(
            static_cast<int>(pauseTime.GetPauseSeconds() * static_cast<float>(kSamplesPerSecond)));

    m_position = 0;
    m_livePlotCounter = 0;
    m_templatesShown = 0;
    m_totalSamples = test.data->GetSampleCount();

    std::array<int, kMaxNoisyPeriods> starts{}, ends{};
    const int count = test.document->GetNoisyPeriods(starts.data(), ends.data(), nullptr);
    SortNoisyPeriods(std::min(count, kMaxNoisyPeriods), starts.data(), ends.data());
    m_noisyIndex = 0;
}

// Insertion in list order: each period goes after the last stored period whose
// start is below its own (before equal starts), or at the end when its start is
// not below the last stored start.
void CClassificationDriver::SortNoisyPeriods(int count, const int* startMinutes, const int* endMinutes)
{
    m_noisyCount = 0;
    for (int i = 0; i < count; ++i) {
        const int start = startMinutes[i] * kSamplesPerMinute;
        const int end = endMinutes[i] * kSamplesPerMinute;
        int k = m_noisyCount;
        if (m_noisyCount > 0 && start < m_noisyStarts[m_noisyCount - 1]) {
            k = 0;
            while (k < m_noisyCount && m_noisyStarts[k] < start)
                ++k;
        }
        for (int j = m_noisyCount; j > k; --j) {
            m_noisyStarts[j] = m_noisyStarts[j - 1];
            m_noisyEnds[j] = m_noisyEnds[j - 1];
        }
        m_noisyStarts[k] = start;
        m_noisyEnds[k] = end;
        ++m_noisyCount;
    }
}

bool CClassificationDriver::RunSlice()
{
    if (m_finished || m_test.data == nullptr)
        return false;

    m_test.data->ReadSamples(m_position, m_analysisChannel, m_slice);

    const bool noisy = m_noisyIndex < m_noisyCount && m_noisyStarts[m_noisyIndex] <= m_position &&
                       m_position < m_noisyEnds[m_noisyIndex];
    if (noisy)
        m_test.beats->AddBeat(-1, kBeatNoise, m_noisyStarts[m_noisyIndex], kNoiseRR, kBeatNoise);
    else
        FeedSlice();

    WriteRecord(!noisy && m_started);

    if (++m_livePlotCounter == kLivePlotEvery) {
        m_view->AppendLiveHeartRate(m_currentHeartRate);
        m_livePlotCounter = 0;
    }
    m_position += kSliceSamples;
    if (m_noisyIndex < m_noisyCount && m_position > m_noisyEnds[m_noisyIndex])
        ++m_noisyIndex;
    ++m_recordsDone;
    RefreshTemplatePage();

    if (m_position <= m_totalSamples - kSliceSamples)
        return true;
    m_finished = true;
    m_test.pipeline->HandOverRemainingBeats(m_analysisChannel);
    m_view->ClassificationFinished();
    return true;
}

bool CClassificationDriver::FeedSlice()
{
    int rangeStart = 0, rangeEnd = 0;
    m_test.document->GetAnalysisRange(rangeStart, rangeEnd);
    m_test.data->ReadFrames(m_position, m_storedFrames);
    // The samples from the start of the analysis on are tested for missing
    // data. At or after: a range start inside a slice skipped as noisy still
    // starts the analysis.
    const int firstTested = m_started ? 0 : std::clamp(rangeStart - m_position, 0, kSliceSamples);
    m_started = firstTested < kSliceSamples;
    // The pipeline takes the slice in one piece, or up to and including a
    // sample after which the user is asked about missing data.
    const std::uint8_t* stored = m_storedFrames.data();
    int fed = 0;
    for (int i = firstTested; i < kSliceSamples; ++i) {
        if (!NoDataLimitReached(m_position + i, stored + static_cast<std::size_t>(i) * 3))
            continue;
        m_test.pipeline->ProcessSamples(m_analysisChannel, m_position + fed, m_slice.data() + fed,
                                        i + 1 - fed);
        fed = i + 1;
        if (!ContinueAfterMissingData())
            return false;
    }
    m_test.pipeline->ProcessSamples(m_analysisChannel, m_position + fed, m_slice.data() + fed,
                                    kSliceSamples - fed);
    return true;
}

// True when sample p ends a stretch without data as long as the limit.
bool CClassificationDriver::NoDataLimitReached(int p, const std::uint8_t* storedFrame)
{
    if (!CDataManager::IsNoDataFrame(storedFrame)) {
        if (m_noDataActive) {
            m_noDataActive = false;
            m_noDataStart = 0;
        }
        return false;
    }
    if (!m_noDataActive) {
        m_noDataActive = true;
        m_noDataStart = p;
        return false;
    }
    return p - m_noDataStart >= m_noDataLimitMinutes * kSamplesPerMinute;
}

// False when the user chose to stop: the recording has been cut and the rest
// of the slice is not fed.
bool CClassificationDriver::ContinueAfterMissingData()
{
    if (!m_view->AskStopForMissingData()) {
        m_noDataActive = false;
        m_noDataStart = 0;
        m_noDataLimitMinutes = kNoDataLimitAfterNo;
        return true;
    }
    CutRecording();
    return false;
}

void CClassificationDriver::CutRecording()
{
    const int cut = m_noDataStart - (m_noDataStart % kSliceSamples);
    CDataManager& data = *m_test.data;
    // The classification ends here: the beats the detector still holds go in
    // first, measured while the sample file is still open, and those past the
    // cut then leave with the rest.
    m_test.pipeline->HandOverRemainingBeats(m_analysisChannel, cut);
    data.CloseSampleFile();
    const std::string path = m_test.document->BuildTestFileName("ecg");
    m_view->ShowCutInProgress(true);
    data.CropSampleFile(path, cut);
    m_view->ShowCutInProgress(false);
    // What the pipeline found past the cut is no longer in the recording.
    for (const BeatNode& beat : m_test.beats->RemoveBeatsFrom(cut))
        if (m_test.templates != nullptr && beat.templateIndex >= 0)
            m_test.templates->DecrementBeatCount(beat.templateIndex);
    m_totalSamples = data.GetSampleCount();
    m_test.document->SetTrendRecordCount(m_totalSamples / kSamplesPerMinute * 10);
    m_noDataActive = false;
    m_noDataStart = 0;
}

void CClassificationDriver::WriteRecord(bool fed)
{
    std::uint8_t e = 0, j = 0, postJ = 0;
    short length = 0;
    if (!fed) {
        m_currentHeartRate = CDataManager::kNoHeartRate;
    } else {
        CMedianCalculator& pipeline = *m_test.pipeline;
        e = static_cast<std::uint8_t>(pipeline.GetEPoint());
        j = static_cast<std::uint8_t>(pipeline.GetJPoint());
        postJ = static_cast<std::uint8_t>(pipeline.GetPostJPoint());
        pipeline.GetHeartRate(m_currentHeartRate, m_analysisChannel);
        length = MedianLengthFor(m_currentHeartRate);
        pipeline.SetMedianLength(length);
        pipeline.CopyMedians(m_medians);
    }
    const std::uint8_t* medians[3] = {m_medians[0], m_medians[1], m_medians[2]};
    m_test.data->AppendTrendRecord(m_currentHeartRate, e, j, postJ, length, medians);
    m_test.settings->SetRecordHr(m_currentHeartRate, m_recordsDone);
    m_test.document->IncrementTrendRecordCount();
    m_view->DrawTemplateLabels();
}

short CClassificationDriver::MedianLengthFor(std::uint8_t heartRate)
{
    if (heartRate == 0)
        return 0;
    return static_cast<short>(std::min(static_cast<int>(5980.0f / static_cast<float>(heartRate)), 300));
}

void CClassificationDriver::SetTemplateCount(int count)
{
    m_templateCount = count;
    if (m_view)
        m_view->TemplateCountChanged(count);
}

void CClassificationDriver::RefreshTemplatePage()
{
    if (m_templatesShown >= m_templateCount)
        return;
    if (CeilDiv(m_templatesShown, kTemplatesPerPage) <= m_view->CurrentTemplatePage())
        m_view->DrawTemplatePage();
    m_templatesShown = m_templateCount;
}
