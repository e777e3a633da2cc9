#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "download/RecorderClock.h"
#include "platform/RecorderPort.h"

class COndrimaDoc;
class UserReporter;

// The link to the recorder unit and the transfer of its recording, without any
// window: the view's operations of the same names call these.
//
// The kept handle is closed after every transfer and before every search, so a
// second download in the same run finds the unit again.
class RecorderLink {
public:
    // The link's waits; tests shorten them, the program keeps these.
    struct Timings {
        std::uint32_t readTimeoutMs = 1000;
        std::uint32_t writeTimeoutMs = 100;
        float openDelaySeconds = 0.3f;  // after a device opens, before its set-up
        float replyDelaySeconds = 0.1f; // after each command byte, before the reply is looked for
    };
    using VersionSink = std::function<void(float unitVersion)>;
    using ProgressSink = std::function<void(int position)>;
    // How a transfer ended: the whole recording stored, or not; and whether a
    // read of the port failed on the way (the link failure message).
    struct TransferOutcome {
        bool stored = false;
        bool readFailed = false;
        bool logRefused = false; // something other than a file stands at the log's name
    };

    static constexpr const char* kFoundText = "Ondrima3 unit found!!";
    static constexpr const char* kNotFoundText =
        "Ondrima-3 unit not found!!\n\nPossible cuases are,\n\n1. USB cable is not connected properly.\n"
        "2. USB cable is faulty.\n3. Ondrima unit is switched OFF.\n4. USB communication problem in Ondrima "
        "unit.";
    static constexpr const char* kLinkFailureText = "USB communication link failure!!";
    static constexpr const char* kMessageTitle = "Attention Please...";

    // `reporter` shows the link failure message of a transfer.
    RecorderLink(RecorderPort& port, RecorderClock& clock, UserReporter& reporter);
    ~RecorderLink();
    RecorderLink(const RecorderLink&) = delete;
    RecorderLink& operator=(const RecorderLink&) = delete;

    void SetTimings(const Timings& timings) { m_timings = timings; }
    void SetSpeedFile(std::string path) { m_speedFile = std::move(path); }
    void SetLogFile(std::string path) { m_logFile = std::move(path); }

    // Finds and opens the unit, keeps its handle and says in `plainBox` whether
    // it was found. The unit's version goes to `storeVersion`.
    bool ConnectUnit(UserReporter& plainBox, const VersionSink& storeVersion);
    // The same without the message: true when a unit answered and is kept open.
    bool OpenUnit(const VersionSink& storeVersion);
    // The version goes into the test document.
    bool ConnectUnit(UserReporter& plainBox, COndrimaDoc& document);
    // The first listed device that completes the handshake, open and set up, or 0.
    RecorderHandle FindAndOpenUnit(const VersionSink& storeVersion);
    RecorderHandle FindAndOpenUnit(COndrimaDoc& document);

    RecorderHandle Handle() const { return m_handle; }
    void CloseUnit();

    // The High Speed and the Low Speed transfer into evgPath; true only when the
    // whole recording is stored. `progressCount` goes up every 50 packets and is
    // handed to `progress`. The unit is closed afterwards.
    bool DownloadPackets(const std::string& evgPath, int& progressCount, const ProgressSink& progress = {});
    bool DownloadPacketsWithAck(const std::string& evgPath, int& progressCount,
                                const ProgressSink& progress = {});
    // The transfer of either speed without its message, for a thread of its
    // own; ReportOutcome then tells the user what needs telling.
    TransferOutcome Receive(const std::string& evgPath, bool acknowledge, int& progressCount,
                            const ProgressSink& progress = {});
    void ReportOutcome(const TransferOutcome& outcome);

    static float DecodeUnitVersion(std::uint8_t major, std::uint8_t minor);

private:
    bool SetUpPort(RecorderHandle handle);
    bool Handshake(RecorderHandle handle, std::uint8_t command, float* version);
    float ReadVersion(RecorderHandle handle);

    RecorderPort& m_port;
    RecorderClock& m_clock;
    UserReporter& m_reporter;
    Timings m_timings;
    std::string m_speedFile;
    std::string m_logFile;
    RecorderHandle m_handle = 0;
};
