#include "app/COndrimaView.h"

#include <QProgressBar>

#include "app/RecorderLinkParts.h"
#include "data/COndrimaDoc.h"
#include "download/CDownLoadInProgress.h"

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

// The transfer holds the UI thread; the bar repaints itself at each step.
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
