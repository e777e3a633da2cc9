/*
 * Runs search and transfer on a worker thread, publishing progress and results through atomics
 * that the owner polls.
 */
#include "download/RecorderDownload.h"

#include "download/DownloadSpeedFile.h"

RecorderDownload::RecorderDownload(RecorderLink& link, int speed, std::string evgPath, int progressCount)
    : m_link(link), m_speed(speed), m_evgPath(std::move(evgPath)), m_progress(progressCount),
      m_thread([this] { Run(); })
{
}

RecorderDownload::~RecorderDownload()
{
    // The thread uses this object's members and the link, so neither may go before it ends.
    if (m_thread.joinable())
        m_thread.join();
}

void RecorderDownload::Run()
{
    // Nothing may leave the thread: whatever goes wrong ends the download unstored.
    try {
        // The version is stored during this call, before m_searched is raised.
        const bool found = m_link.OpenUnit([this](float version) { m_version = version; });
        m_found = found;
        m_searched = true;
        if (found) {
            if (m_speed == kHighSpeed || m_speed == kLowSpeed) {
                // Receive needs a plain int to count in; the sink copies each step to the atomic.
                int count = m_progress;
                m_outcome = m_link.Receive(m_evgPath, m_speed == kLowSpeed, count,
                                           [this](int position) { m_progress = position; });
                m_progress = count;
            } else {
                m_link.CloseUnit();
            }
        }
    } catch (...) {
        m_link.CloseUnit();
        m_outcome = {};
    }
    // Raised again for the path where the search threw, so a caller waiting on it is released.
    m_searched = true;
    m_finished = true;
}
