// Pictures of the ECG screens as a user sees them, at the three window sizes
// the program is checked at, written to output/display/ in the build folder.
// The real recording is used when it is beside the project, a synthetic one
// otherwise (never under CI, where the real one must be there). The checks
// here are only that every picture holds a trace.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "EcgScreen.h"
#include "data/CDateTime.h"
#include "support/SharedData.h"

namespace {

constexpr Colour kTrace = Rgb(255, 255, 150);
constexpr Colour kEvent = Rgb(255, 74, 74);
constexpr Colour kCyan = Rgb(0, 255, 255);
constexpr Colour kMagenta = Rgb(255, 0, 255);

// Three channels of 100 samples a second and the positions of their beats.
struct Recording {
    // Interleaved: sample i of channel c is byte 3 * i + c, so Samples() is the byte count divided
    // by 3. The flat line is at 128, the value Channel pads with and Synthetic draws around.
    std::vector<unsigned char> frames;
    // Sample positions in ascending order; the search for a beat in
    // BeatSelectionAndTheTemplateEditor takes the first match and relies on it.
    std::vector<int> beats;

    int Samples() const { return static_cast<int>(frames.size() / 3); }
    // Returns exactly `count` samples whatever the recording's length: with 1,000 samples, from
    // 900 and count 250 give 100 real ones and 150 of 128. Only the upper end is checked, so
    // `from` must not be negative; callers near the start clamp it to 0.
    std::vector<unsigned char> Channel(int c, int from, int count) const
    {
        std::vector<unsigned char> out(static_cast<std::size_t>(count), 128);
        for (int i = 0; i < count && from + i < Samples(); ++i)
            out[static_cast<std::size_t>(i)] = frames[static_cast<std::size_t>(3 * (from + i) + c)];
        return out;
    }
};

Recording Synthetic()
{
    Recording r;
    // 30 minutes of 6,000 samples. With a beat every 80 samples (0.8 s) this gives 2,250 beats,
    // enough for the highest beat index the tests use, 1,100.
    const int n = 30 * 6000;
    r.frames.resize(3 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int phase = i % 80;
        // Half a sine over 8 samples, highest at phase 4, then a lower and wider one from phase 20
        // to 40. Channel 0 peaks near 188, channel 1 near 176, and channel 2 is inverted and dips
        // to 86, so every value fits a byte.
        const double qrs = phase < 8 ? 60.0 * std::sin(phase * 3.14159 / 8) : 0.0;
        const double t = phase > 20 && phase < 40 ? 10.0 * std::sin((phase - 20) * 3.14159 / 20) : 0.0;
        for (int c = 0; c < 3; ++c)
            r.frames[static_cast<std::size_t>(3 * i + c)] =
                static_cast<unsigned char>(128 + (qrs + t) * (c == 2 ? -0.7 : 1.0 - 0.2 * c));
        if (phase == 2)
            r.beats.push_back(i);
    }
    return r;
}

Recording Load()
{
    if (!testsupport::HasSharedData({"mitdb-100.ecg", "mitdb-100.beats.csv"},
                                    "the real recording (pictures of a synthetic one instead)"))
        return Synthetic();
    const auto dir = testsupport::SharedDataDir();
    std::ifstream ecg(dir / "mitdb-100.ecg", std::ios::binary);
    std::ifstream csv(dir / "mitdb-100.beats.csv");
    // The files exist but do not open. The failure is recorded without ending the test, and the
    // synthetic recording still lets the pictures be made.
    if (!ecg || !csv) {
        ADD_FAILURE() << "the real recording in " << dir << " cannot be read";
        return Synthetic();
    }
    Recording r;
    // The stream buffer iterator takes every byte as it is; a formatted read would skip those that
    // happen to be white space.
    r.frames.assign(std::istreambuf_iterator<char>(ecg), {});
    std::string line;
    // The first line is the column heading and is dropped. After it, stoi takes the number a line
    // starts with and throws on a line without one.
    std::getline(csv, line);
    while (std::getline(csv, line))
        r.beats.push_back(std::stoi(line));
    return r;
}

const Recording& Ecg()
{
    // Loaded once, at the first call, and shared by all tests after it. A failure added in Load
    // therefore shows up in whichever test asks first.
    static const Recording r = Load();
    return r;
}

std::string Size(const CDisplayManager& dm)
{
    return std::to_string(dm.MainWidth()) + "x" + std::to_string(dm.MainHeight());
}

int CountColour(const QImage& image, Colour colour)
{
    // Counts exact matches only; a pixel blended with its background is not counted.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += Colour(image.pixel(x, y)) == colour;
    return n;
}

void Keep(const QImage& image, const std::string& name, Colour traceColour = kTrace)
{
    // Saved before the check, so that a picture failing it can still be looked at. Screens whose
    // trace is not in kTrace pass their own colour.
    EcgScreen::Save(image, name);
    EXPECT_GT(CountColour(image, traceColour), 100) << name;
}

// A beat's surroundings: samples from `before` ahead of it.
std::vector<unsigned char> AroundBeat(int beat, int channel, int before, int count)
{
    // `beat` is an index into the beat list, not a sample position, and is not checked against its
    // size. In the synthetic recording beat 20 lies at 1602, so 20 ahead of it starts the window
    // at 1582. A beat closer to the start than `before` gets a window from 0 and then stands
    // further left in it.
    return Ecg().Channel(channel, std::max(0, Ecg().beats[static_cast<std::size_t>(beat)] - before), count);
}

class EcgPictures : public ::testing::TestWithParam<QSize> {};

} // namespace

TEST_P(EcgPictures, FullDisclosurePages)
{
    for (int rows : {10, 60}) {
        EcgScreen s(2, GetParam().width(), GetParam().height());
        s.dm->SetRowsPerPage(rows);
        // A row is one minute. The 60-row page wants 360,000 samples and the synthetic recording
        // has 180,000; without the min below, Channel would fill the rest with 128 and the page
        // would get a flat line as if it had been recorded.
        const int want = rows * 6000;
        // A 30-minute recording fills a 60-minute page halfway.
        const auto page = Ecg().Channel(0, 0, std::min(want, Ecg().Samples()));
        // Positions 20,500 and 48,100, in the fourth and ninth rows. Both are below 60,000, so the
        // 10-row page holds them too.
        const std::vector<int> marks{3 * 6000 + 2500, 8 * 6000 + 100};
        s.dm->DrawDisclosurePage(page.data(), rows, 0, 0, nullptr, nullptr, kCyan,
                                 static_cast<int>(page.size()), marks.data(), 2);
        Keep(s.Composite(), "FullDisclosure" + std::to_string(rows) + "-" + Size(*s.dm));
    }
}

TEST_P(EcgPictures, OneMinutePageWithEventsAndAMark)
{
    EcgScreen s(4, GetParam().width(), GetParam().height());
    s.dm->SetRowsPerPage(1);
    const int first = 6000 * 3;
    const auto page = Ecg().Channel(0, first, 6000);
    // Starts and marks are positions in the whole recording, hence `first` added to each. The
    // later event ends at 4,500 of the page's 6,000 samples.
    const std::vector<int> starts{first + 1200, first + 4100};
    const std::vector<int> lengths{150, 400};
    const std::vector<int> marks{first + 3000};
    s.dm->DrawOneMinutePage(page.data(), first, 2, starts.data(), lengths.data(), kEvent, true, 0, 6000,
                            marks.data(), 1);
    Keep(s.Composite(), "OneMinute-" + Size(*s.dm));
}

TEST_P(EcgPictures, BeatSelectionAndTheTemplateEditor)
{
    const int first = 6000 * 2;
    const auto c1 = Ecg().Channel(0, first, 800);
    const auto c2 = Ecg().Channel(1, first, 800);
    const auto c3 = Ecg().Channel(2, first, 800);
    // Bare pointers into c1, c2 and c3, which must stay alive for both drawings below.
    const unsigned char* channels[3] = {c1.data(), c2.data(), c3.data()};
    // Used as it is when no beat follows. Otherwise the selection starts 20 samples ahead of the
    // first beat more than 3 s into the strip: in the synthetic recording that beat is at 12,322,
    // so the selection starts at 12,302.
    int beat = first + 300;
    for (int b : Ecg().beats)
        if (b > first + 300) {
            beat = b - 20;
            break;
        }
    EcgScreen select(6, GetParam().width(), GetParam().height());
    select.dm->DrawBeatSelectionStrips(channels, first, beat, 60, kMagenta, 800, 0);
    Keep(select.Composite(), "BeatSelection-" + Size(*select.dm));

    EcgScreen similar(8, GetParam().width(), GetParam().height());
    similar.dm->ClearPane(1, PaneBackgroundColour);
    similar.dm->DrawTemplateEditorStrip(channels, first, beat, 80, kEvent, 800);
    // Panes 2 to 29 hold the thumbnails of this same screen and lie over the strip in pane 1, so
    // they are left out. SimilarBeatThumbnails does the reverse and hides pane 1.
    Keep(similar.Composite(2, 29), "TemplateEditor-" + Size(*similar.dm));
}

TEST_P(EcgPictures, SimilarBeatThumbnails)
{
    EcgScreen s(8, GetParam().width(), GetParam().height());
    for (int k = 0; k < 28; ++k) {
        const int pane = k + 2;
        s.dm->ClearPane(pane, PaneBackgroundColour);
        const int beat = Ecg().beats[static_cast<std::size_t>(10 + k)];
        // Both `from` and the beat's start are passed as recording positions. Unless the clamp
        // applies, the highlighted part starts 80 samples into the 250 of the buffer.
        const int from = std::max(0, beat - 100);
        const auto samples = Ecg().Channel(0, from, 250);
        s.dm->DrawTemplateBeat(pane, samples.data(), from, beat - 20, 60, k == 5 ? kMagenta : kEvent, 250);
    }
    Keep(s.Composite(1, 1), "SimilarBeats-" + Size(*s.dm));
}

TEST_P(EcgPictures, TemplateClassificationThumbnails)
{
    EcgScreen s(7, GetParam().width(), GetParam().height());
    for (int t = 0; t < 15; ++t) {
        const int pane = t + 2;
        s.dm->ClearPane(pane, PaneBackgroundColour);
        // Takes beats 20, 60 and so on up to 580, so that the thumbnails come from different parts
        // of the recording.
        const auto wave = AroundBeat(20 + 40 * t, 0, 20, 52);
        // Here the buffer is its own origin: position 0 and a length of 52 highlight the whole
        // strip.
        s.dm->DrawClassificationStrip(pane, wave.data(), 0, 0, 52, t == 0 ? kMagenta : kCyan, 52);
        s.dm->DrawThumbnailBeatCount(pane, 1000 + 37 * t, Rgb(255, 255, 255), PaneBackgroundColour);
        s.dm->DrawThumbnailNumber(pane, t + 1, kTrace, PaneBackgroundColour);
    }
    // Looks for cyan because the strips are highlighted from end to end. kTrace would not do: the
    // thumbnail numbers are drawn in it and could be counted in place of a trace.
    Keep(s.Composite(), "TemplateClassification-" + Size(*s.dm), kCyan);
}

TEST_P(EcgPictures, MediansScreen)
{
    EcgScreen s(10, GetParam().width(), GetParam().height());
    for (int k = 0; k < 6; ++k) {
        const int channel = k % 3;
        const auto median = AroundBeat(100 + 200 * k, channel, 30, 110);
        // One pane is given a sample count of 0, to show how a median without samples looks. The
        // last argument of the others runs from -0.6 to 0.65, so both signs are seen.
        if (k == 4)
            s.dm->DrawMedianBeat(k + 1, median.data(), 0, 0, 0, 0, 0.0f);
        else
            s.dm->DrawMedianBeat(k + 1, median.data(), 110, 26, 34, 42, 0.25f * static_cast<float>(k) - 0.6f);
        // The strip below shows the same beat and channel as the median above it, with the beat 3
        // s into its 8 s.
        const auto strip = AroundBeat(100 + 200 * k, channel, 300, 800);
        s.dm->DrawStripInPane(k + 7, strip.data(), 0, 800);
    }
    Keep(s.Composite(), "Medians-" + Size(*s.dm));
}

TEST_P(EcgPictures, ZoomedMedianDialog)
{
    EcgScreen s(10, GetParam().width(), GetParam().height());
    const int w = GetParam().width() * 6 / 10;
    const int h = GetParam().height() * 6 / 10;
    QImage dialog(w, h, QImage::Format_RGB32);
    const auto median = AroundBeat(300, 0, 30, 110);
    {
        ImageCanvas dc(dialog);
        // Gain and paper speed belong to the manager, not the canvas, so they are set before the
        // drawing and put back after it.
        s.dm->SetGain(2.0f);
        s.dm->SetPaperSpeed(5.0f);
        // The grid goes first, as the trace is drawn over it.
        CDisplayManager::DrawGrid(true, dc, dc.ClientRect(), 0, DialogBackgroundColour, 2.0f, 2.0f);
        s.dm->DrawZoomedMedian(dc.ClientRect(), dc, median.data(), 110, 26, 34, 42, -1.2f);
        s.dm->SetGain(1.0f);
        s.dm->SetPaperSpeed(2.5f);
    }
    // The dialog's trace is looked for in dark blue, not in the pale yellow of the panes.
    Keep(dialog, "ZoomedMedian-" + Size(*s.dm), Rgb(0, 0, 128));
}

TEST_P(EcgPictures, ArrhythmiaViewerStripAndTimeline)
{
    EcgScreen s(9, GetParam().width(), GetParam().height());
    const int w = GetParam().width();
    const int h = GetParam().height();
    QImage viewer(w, h, QImage::Format_RGB32);
    viewer.fill(DialogBackgroundColour);
    const int first = 6000 * 5;
    const auto c1 = Ecg().Channel(0, first, 800);
    const auto c2 = Ecg().Channel(1, first, 800);
    const auto c3 = Ecg().Channel(2, first, 800);
    const unsigned char* channels[3] = {c1.data(), c2.data(), c3.data()};
    // The strip control in the viewer's upper part, drawn on its own client area.
    const QRect control(static_cast<int>(w * 0.035), static_cast<int>(h * 0.1), static_cast<int>(w * 0.815),
                        static_cast<int>(h * 0.55));
    QImage strip(control.size(), QImage::Format_RGB32);
    strip.fill(DialogBackgroundColour);
    {
        ImageCanvas dc(strip);
        s.dm->DrawArrhythmiaStrip(dc, dc.ClientRect(), channels, 300, 120, kEvent, 74, true, true, 800);
    }
    std::vector<unsigned char> counts(1440, 0);
    // Nothing in the first 30 minutes, then a wave between 1 and 19 with 200 more at every 97th
    // minute. The highest sum, 219, still fits a byte.
    for (int m = 0; m < 1440; ++m)
        counts[static_cast<std::size_t>(m)] =
            static_cast<unsigned char>(m < 30 ? 0 : 10 + 9 * std::sin(m / 50.0) + (m % 97 == 0 ? 200 : 0));
    // A CanvasRect takes right and bottom where the QRect above takes width and height. The graph
    // ends at 0.85 of the width, as the strip does with 0.035 + 0.815.
    const CanvasRect graph{static_cast<int>(w * 0.035), static_cast<int>(h * 0.705),
                           static_cast<int>(w * 0.85), static_cast<int>(h * 0.96)};
    {
        ImageCanvas dc(viewer);
        // The strip is copied at its own size, so nothing is scaled.
        dc.StretchImage(strip, control.x(), control.y(), control.width(), control.height());
        dc.FillRect(graph, PaneBackgroundColour);
        s.dm->DrawArrhythmiaTimeline(dc, graph, 410, counts.data(), 1440,
                                     CDateTime(9, 37, 0, 14, 3, 2026, 0));
    }
    Keep(viewer, "ArrhythmiaViewer-" + Size(*s.dm));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, EcgPictures,
                         ::testing::Values(QSize(800, 480), QSize(1024, 768), QSize(1280, 1024)),
                         [](const auto& size) {
                             // The size becomes the end of the test's name, such as 800x480; the
                             // name may hold only letters, digits and underscores and must differ
                             // for each size.
                             return std::to_string(size.param.width()) + "x" +
                                    std::to_string(size.param.height());
                         });
