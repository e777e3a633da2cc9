// One recording, one analysis: the demo test analysed through the program's
// own screens (Download, Classify Beat, Start Classification, View Trends)
// and the same recording classified by the headless tool with the test's
// settings give the same beats, labels and events.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ViewDriving.h"
#include "app/COndrimaApp.h"
#include "app/COndrimaView.h"
#include "classify/HeadlessClassification.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/COndrimaDoc.h"
#include "data/HospitalFile.h"
#include "generator/Generator.h"
#include "host/CUserMessageBox.h"
#include "host/Globals.h"
#include "panels/CBeatSelectionPanel.h"
#include "panels/CClassificationControlPanel.h"
#include "panels/CFullDisclosureControlPanel.h"
#include "panels/CIdleScreen.h"
#include "patients/CPatientDetails.h"
#include "platform/FileUtil.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace classify {
// Defined in the namespace of Event so that the comparison of two vectors, made inside the
// standard library, finds it through its argument; in the unnamed namespace below it would not be
// seen.
bool operator==(const Event& a, const Event& b)
{
    return a.type == b.type && a.start == b.start && a.duration == b.duration;
}
} // namespace classify

namespace {

constexpr int kVTachType = CArrhythmia::kVTach;

// One beat reduced to what both analyses must agree on; length takes the beat's rr, and the
// defaulted comparison covers all four fields.
struct Beat {
    int position, length, beatClass, templateIndex;
    bool operator==(const Beat&) const = default;
};

std::string Describe(const std::vector<Beat>& beats, std::size_t i)
{
    // An index past the end is expected: when one list is the start of the other, the first
    // difference lies just behind the shorter one.
    if (i >= beats.size())
        return "none";
    const Beat& b = beats[i];
    return "at " + std::to_string(b.position) + ", " + std::to_string(b.length) + " long, class " +
           std::to_string(b.beatClass) + ", template " + std::to_string(b.templateIndex);
}

std::vector<Beat> BeatsOf(const std::string& baseName)
{
    CBeatList list;
    std::vector<Beat> beats;
    // A failed read marks the test as failed but does not stop it, so the caller then gets
    // whatever the list holds.
    EXPECT_TRUE(list.ReadBeatFile(baseName + ".bit", nullptr)) << baseName;
    for (int i = 0; i < list.GetCount(); ++i) {
        BeatNode b;
        list.GetBeat(i, b);
        beats.push_back({b.position, b.rr, b.beatClass, b.templateIndex});
    }
    return beats;
}

std::vector<classify::Event> EventsOf(const std::string& baseName)
{
    std::vector<classify::Event> events;
    std::string error;
    EXPECT_TRUE(classify::ReadEvents(baseName, events, &error)) << error;
    return events;
}

// The placed ventricular runs that no VTach event overlaps.
std::vector<int> RunsMissed(const synth::Recording& day, const std::vector<classify::Event>& events)
{
    std::vector<int> missed;
    for (const synth::TruthEvent& run : day.truth.events) {
        if (run.kind != synth::EventKind::VentricularRun)
            continue;
        // Both ranges exclude their end, so touching is not overlapping: for a run at 1000 lasting
        // 500, an event at 1499 finds it and one at 1500 does not. One sample in common is enough.
        bool found = false;
        for (const classify::Event& e : events)
            found |= e.type == kVTachType && e.start < run.startSample + run.durationSamples &&
                     e.start + e.duration > run.startSample;
        if (!found)
            missed.push_back(run.startSample);
    }
    return missed;
}

class ClassificationPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PrepareViewFolder(m_work.path()));
        HospitalFile hospital(false);
        hospital.SetHospitalName("City Hospital");
        hospital.SetHospitalAddress("1 Main Road");
        ASSERT_TRUE(hospital.Save());
        ASSERT_TRUE(theApp.InitInstance({}));
        // The patient details as the demo fills them; every message answered OK.
        m_watcher.setInterval(5);
        // The clicks in the tests may open modal boxes that block until answered; the timer goes
        // on firing inside their loops and answers them from there.
        QObject::connect(&m_watcher, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* details = qobject_cast<CPatientDetails*>(w)) {
                details->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            } else if (auto* box = qobject_cast<CUserMessageBox*>(w); box && box != m_lastBox) {
                // A box may still be the active one at the next tick, so the last one answered is
                // remembered and its text recorded only once.
                m_lastBox = box;
                m_boxes.push_back(box->Text().toStdString());
                box->done(CUserMessageBox::kIdOk);
            }
        });
        m_watcher.start();
    }
    void TearDown() override
    {
        // Stopped first, so that it does not answer or record anything while the program shuts
        // down.
        m_watcher.stop();
        theApp.ExitInstance();
    }

    // Handling one event may post others, so a few passes are made; the fixed number keeps a
    // steadily repeating event from holding the test here.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The demo recording downloaded, analysed from the reference beat the
    // beat selection screen finds, and committed by View Trends; the test's
    // base name, or empty.
    std::string AnalyseTheDemoInTheProgram(const synth::Recording& day)
    {
        // The recording has to be in place under the demo's file name before the download is
        // started.
        EXPECT_TRUE(synth::WriteEvg((m_work.path() / "DemoECG3.dat").string(), day));
        COndrimaView* view = theApp.View();
        view->OnDemo();
        g_pIdleScreen->Button(kIdFileNew)->click();
        Settle();
        // A screen's panel pointer tells whether the step before it got there. If it is null the
        // analysis cannot go on, and the empty name makes the caller's assertion stop the test.
        if (!g_pFullDisclosurePanel)
            return {};
        g_pFullDisclosurePanel->Button(CFullDisclosureControlPanel::kIdClassifyBeat)->click();
        Settle();
        if (!g_pBeatSelectionPanel)
            return {};
        g_pBeatSelectionPanel->Button(CBeatSelectionPanel::kIdStartClassification)->click();
        // The classification moves on as events are processed; the limit on passes turns one that
        // never finishes into a failure instead of a hang.
        for (int i = 0; i < 100000 && !theApp.IsClassificationFinished(); ++i)
            QCoreApplication::processEvents();
        Settle();
        if (!theApp.IsClassificationFinished() || !g_pClassificationPanel)
            return {};
        g_pClassificationPanel->Button(CClassificationControlPanel::kIdViewTrends)->click();
        Settle();
        // Built with an empty extension, the name has one character too many at its end; it is cut
        // because the callers append ".ecg", ".hol" and ".bit" with the dot.
        std::string base = theApp.Document()->BuildTestFileName("");
        base.pop_back();
        return base;
    }

    // Declared before the guard, which is initialised from its path; destruction runs the other
    // way round, so the guard goes before the folder does.
    testsupport::ScratchDir m_work;
    testsupport::CurrentDirGuard m_cd{m_work.path()};
    QTimer m_watcher;
    // Becomes null when the box is destroyed, so a later box at the same address still counts as a
    // new one.
    QPointer<QWidget> m_lastBox;
    std::vector<std::string> m_boxes;
};

// The program at its default gain (gain 1, code 2.0) and the tool with the
// test's own settings: beat for beat the same, and every placed run a VTach.
TEST_F(ClassificationPaths, TheProgramAndTheToolWithItsSettingsGiveOneAnalysis)
{
    const synth::Recording day = synth::Generate(synth::DefaultDayScenario());
    const std::string program = AnalyseTheDemoInTheProgram(day);
    ASSERT_FALSE(program.empty());
    // Exactly one message is allowed, so an unexpected warning that the watcher clicked away still
    // fails the test.
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Data has been downloaded successfully. "});
    EXPECT_FLOAT_EQ(theApp.Document()->GetGainCode(), 2.0f);

    classify::Options options;
    options.sampleFile = program + ".ecg";
    // The tool gets a folder of its own, since the results of both analyses are read back and
    // compared below.
    options.folder = (m_work.path() / "tool").string();
    std::string error;
    // The settings come from the file the program saved. Checking them against the document first
    // keeps a difference in settings from showing up only as a puzzling difference in beats.
    ASSERT_TRUE(classify::TakeTestSettings(program + ".hol", options, &error)) << error;
    EXPECT_EQ(options.channel, theApp.Document()->GetAnalysisChannel());
    EXPECT_FLOAT_EQ(options.gainCode, 2.0f);
    int start = 0, end = 0;
    theApp.Document()->GetAnalysisRange(start, end);
    EXPECT_EQ(options.analysisStart, start);
    EXPECT_GT(start, 0) << "the reference beat lies after the recording's first sample";
    const classify::Result tool = classify::Classify(options);
    ASSERT_TRUE(tool.ok) << tool.error;

    const std::vector<Beat> inProgram = BeatsOf(program), byTool = BeatsOf(tool.baseName);
    // Two empty or broken-off lists would also be equal, so a full day's number of beats is
    // required first.
    ASSERT_GT(inProgram.size(), 100000u);
    // Counts the beats that agree from the start. Checked against the longer list, it also catches
    // a missing tail: 100 beats against 101 give 100, and the message then shows the extra beat
    // beside "none".
    std::size_t same = 0;
    while (same < inProgram.size() && same < byTool.size() && inProgram[same] == byTool[same])
        ++same;
    EXPECT_EQ(same, std::max(inProgram.size(), byTool.size()))
        << "program " << Describe(inProgram, same) << ", tool " << Describe(byTool, same);
    EXPECT_EQ(inProgram.size(), byTool.size());
    const std::vector<classify::Event> programEvents = EventsOf(program),
                                       toolEvents = EventsOf(tool.baseName);
    EXPECT_TRUE(programEvents == toolEvents);
    // Agreement alone is not enough, as both could miss the same run; each is therefore held
    // against the runs placed in the recording.
    EXPECT_EQ(RunsMissed(day, programEvents), std::vector<int>{});
    EXPECT_EQ(RunsMissed(day, toolEvents), std::vector<int>{});
}

} // namespace
