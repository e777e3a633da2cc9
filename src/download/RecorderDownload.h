#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "download/RecorderLink.h"

// One download from the recorder unit on a thread of its own: the search for
// the unit and, the moment it answers, the transfer. The unit starts sending
// once it has answered, so its bytes are read from then on, however long the
// window takes over its messages, and the window's thread stays free to paint
// the progress. Nothing here shows a message: the caller tells the user what
// each stage came to, once it is over.
class RecorderDownload {
public:
    // `speed`: the download speed setting, for the High or the Low Speed
    // transfer; a unit that answers under any other setting is let go.
    // `progressCount` is where the count of progress steps starts.
    RecorderDownload(RecorderLink& link, int speed, std::string evgPath, int progressCount);
    // Waits for the thread.
    ~RecorderDownload();
    RecorderDownload(const RecorderDownload&) = delete;
    RecorderDownload& operator=(const RecorderDownload&) = delete;

    // The search is over; then whether a unit answered, and its version.
    bool Searched() const { return m_searched; }
    bool Found() const { return m_found; }
    float UnitVersion() const { return m_version; }
    // Everything is over; then how the transfer ended (nothing stored when
    // no unit answered or none was asked for).
    bool Finished() const { return m_finished; }
    RecorderLink::TransferOutcome Outcome() const { return m_outcome; }
    // The progress steps so far (one per 50 packets stored).
    int ProgressCount() const { return m_progress; }

private:
    void Run();

    RecorderLink& m_link;
    const int m_speed;
    const std::string m_evgPath;
    // Written before the flag that makes them valid is raised.
    float m_version = 0.0f;
    RecorderLink::TransferOutcome m_outcome;
    std::atomic<int> m_progress;
    std::atomic<bool> m_searched{false};
    std::atomic<bool> m_found{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread; // last: it starts once everything above is made
};
