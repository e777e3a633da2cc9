#include "app/COndrimaView.h"

#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>

#include <functional>

#include "app/RecorderLinkParts.h"
#include "data/COndrimaDoc.h"
#include "download/CDownLoadInProgress.h"
#include "download/RecorderDownload.h"

RecorderLinkParts& COndrimaView::Recorder()
{
    if (!m_pRecorder)
        m_pRecorder = std::make_unique<RecorderLinkParts>(this);
    return *m_pRecorder;
}

bool COndrimaView::ConnectUnit()
{
    RecorderLinkParts& r = Recorder();
    if (m_pDocument)
        return r.link.ConnectUnit(r.plainBox, *m_pDocument);
    return r.link.ConnectUnit(r.plainBox, RecorderLink::VersionSink{});
}

RecorderHandle COndrimaView::FindAndOpenUnit()
{
    RecorderLinkParts& r = Recorder();
    return m_pDocument ? r.link.FindAndOpenUnit(*m_pDocument)
                       : r.link.FindAndOpenUnit(RecorderLink::VersionSink{});
}

namespace {

// A transfer on the window's own thread holds it: the bar repaints itself at each step.
void StepDownloadProgress(int position)
{
    if (!g_pDownloadProgress)
        return;
    g_pDownloadProgress->SetProgressPos(position);
    g_pDownloadProgress->ProgressBar()->repaint();
}

} // namespace

bool COndrimaView::DownloadPackets(const std::string& evgPath)
{
    return Recorder().link.DownloadPackets(evgPath, m_nDownloadProgress, StepDownloadProgress);
}

bool COndrimaView::DownloadPacketsWithAck(const std::string& evgPath)
{
    return Recorder().link.DownloadPacketsWithAck(evgPath, m_nDownloadProgress, StepDownloadProgress);
}

void COndrimaView::CloseUnit()
{
    if (m_pRecorder)
        m_pRecorder->link.CloseUnit();
}

namespace {

// How often the window looks at the download's thread.
constexpr int kLookEveryMs = 25;

// Takes in the window's events (paints, the progress box's steps) until
// `over` holds. The modal progress box keeps the user's input from the rest
// of the program meanwhile.
void AwaitWhilePainting(const std::function<bool()>& over)
{
    if (over())
        return;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (over())
            loop.quit();
    });
    look.start(kLookEveryMs);
    loop.exec();
}

} // namespace

COndrimaView::Fetched COndrimaView::FetchFromUnit(int speed, const std::string& evgPath)
{
    RecorderLinkParts& r = Recorder();
    RecorderDownload download(r.link, speed, evgPath, m_nDownloadProgress);
    // The bar follows the transfer in every event loop, the found message's included.
    QTimer follow;
    connect(&follow, &QTimer::timeout, this, [this, &download] {
        if (download.ProgressCount() != m_nDownloadProgress) {
            m_nDownloadProgress = download.ProgressCount();
            StepDownloadProgress(m_nDownloadProgress);
        }
    });
    follow.start(kLookEveryMs);
    AwaitWhilePainting([&] { return download.Searched(); });
    if (!download.Found()) {
        r.plainBox.Report(RecorderLink::kNotFoundText, "", kButtonsOk);
        return Fetched::NoUnit;
    }
    if (m_pDocument)
        m_pDocument->SetUnitVersion(download.UnitVersion());
    // The transfer is under way already: the message may stay as long as the user likes.
    r.plainBox.Report(RecorderLink::kFoundText, "", kButtonsOk);
    AwaitWhilePainting([&] { return download.Finished(); });
    follow.stop();
    m_nDownloadProgress = download.ProgressCount();
    StepDownloadProgress(m_nDownloadProgress);
    r.link.ReportOutcome(download.Outcome());
    return download.Outcome().stored ? Fetched::Stored : Fetched::TransferFailed;
}
