#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A recorder unit at the far end of a pseudo-terminal: it answers the
// handshake and streams a 24-hour recording the way the real unit does over
// its USB serial converter, and misbehaves on request.
struct RecorderUnitScript {
    enum class Fault {
        kNone,
        kSilent,            // never answers a command
        kWrongReply,        // answers wrongReply instead of the ready byte
        kStopAfterPacket,   // streams packets up to faultPacket, then nothing
        kStall,             // pauses stallMs within faultPacket, after stallAfterBytes of it
        kShortPacket,       // packet faultPacket loses all but shortPacketBytes
        kHangUpAfterPacket, // closes its end after faultPacket (the cable is pulled)
    };
    Fault fault = Fault::kNone;
    int faultPacket = 1; // 1-based; kPacketCount + 1 is the tail
    std::uint8_t wrongReply = 0x15;
    int stallMs = 0;
    int stallAfterBytes = 0;
    int shortPacketBytes = 5000;

    int ignoredCommands = 0; // commands left unanswered before the first ready reply
    int versionBytes = 2;    // how many of the two version bytes are sent
    std::uint8_t versionMajor = 6;
    std::uint8_t versionMinor = 5;
    int fillBytes = 0; // bytes before the sync byte
    // The stream's pace, as a unit's serial line sets it; 0: as fast as the
    // pseudo-terminal takes the bytes.
    int bytesPerSecond = 0;
    // A session is abandoned when the program neither reads nor acknowledges this long.
    int giveUpMs = 5000;
};

class SimulatedRecorderUnit {
public:
    // recording: exactly kRecordingBytes bytes.
    SimulatedRecorderUnit(std::shared_ptr<const std::vector<std::uint8_t>> recording,
                          RecorderUnitScript script = {});
    ~SimulatedRecorderUnit();
    SimulatedRecorderUnit(const SimulatedRecorderUnit&) = delete;
    SimulatedRecorderUnit& operator=(const SimulatedRecorderUnit&) = delete;

    // Opens the pseudo-terminal pair with the program's side raw.
    bool Open(std::string* error = nullptr);
    // The program's side, to be opened as the recorder's serial device.
    const std::string& DevicePath() const { return m_devicePath; }

    // Answers commands until Stop() or a hang-up.
    void Serve();
    void Start(); // Serve on a thread of its own
    void Stop();

    int CommandsSeen() const { return m_commands; }
    // Commands dealt with (answered, ignored or left silent), and those of them answered.
    int CommandsAnswered() const { return m_answered; }
    int RepliesSent() const { return m_replied; }
    int AcksReceived() const { return m_acks; }
    int SessionsCompleted() const { return m_sessions; }

    // Reads an .evg and cuts or pads it (with 0xFF, no signal) to a whole recording.
    static bool LoadRecording(const std::string& path, std::vector<std::uint8_t>& out, std::string* error);

private:
    enum class Wait { kByte, kTimeOut, kGone };
    Wait WaitByte(int timeoutMs, std::uint8_t* byte);
    bool Send(const std::uint8_t* data, std::size_t n);
    // Send at the script's pace, counted from the start of the stream.
    bool SendPaced(const std::uint8_t* data, std::size_t n);
    bool Pause(int ms);
    void Answer(std::uint8_t command);
    void Stream(bool acknowledged);
    bool SendPacket(int packet, const std::uint8_t* data, std::size_t n);
    bool AwaitAck();
    void HangUp();

    std::shared_ptr<const std::vector<std::uint8_t>> m_recording;
    RecorderUnitScript m_script;
    int m_master = -1;
    int m_slave = -1;
    int m_stopPipe[2] = {-1, -1};
    std::string m_devicePath;
    std::thread m_thread;
    std::atomic<bool> m_stopped{false};
    std::chrono::steady_clock::time_point m_streamStart;
    std::uint64_t m_streamed = 0;
    int m_ignoredLeft = 0;
    int m_pendingCommand = -1;
    std::atomic<int> m_commands{0};
    std::atomic<int> m_answered{0};
    std::atomic<int> m_replied{0};
    std::atomic<int> m_acks{0};
    std::atomic<int> m_sessions{0};
};
