/*
 * Provides a simulated recorder unit with a made-up recording, and a serial port that keeps in
 * step with it. The fixture opens the unit and starts it only if that worked, so a test should
 * look at ok() first. UnitSerialPort shares the fixture's unit by reference and must not outlive
 * it.
 */
#include "RecorderUnitFixture.h"

#include <chrono>
#include <thread>

#include "download/RecorderLinkBytes.h"

namespace testsupport {

std::shared_ptr<const std::vector<std::uint8_t>> SyntheticRecording()
{
    // Made on the first call only; later calls share the same bytes.
    static const auto recording = [] {
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(RecorderLinkBytes::kRecordingBytes);
        std::uint32_t state = 0x2545F491u;
        // A xorshift generator: a fixed non-zero start gives the same bytes in every run, and the
        // state never becomes zero. The top byte of each state is used.
        for (std::uint8_t& b : *bytes) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            b = static_cast<std::uint8_t>(state >> 24);
        }
        return bytes;
    }();
    return recording;
}

RecorderUnitFixture::RecorderUnitFixture(RecorderUnitScript script,
                                         std::shared_ptr<const std::vector<std::uint8_t>> recording)
    : m_unit(std::move(recording), script)
{
    m_ok = m_unit.Open(&m_error);
    if (m_ok)
        m_unit.Start();
}

RecorderUnitFixture::~RecorderUnitFixture()
{
    m_unit.Stop();
}

UnitSerialPort::UnitSerialPort(RecorderUnitFixture& unit)
    : SerialRecorderPort(std::vector<std::string>{unit.DevicePath()}), m_unit(unit.unit())
{
}

RecorderStatus UnitSerialPort::Write(RecorderHandle handle, const void* data, std::uint32_t count,
                                     std::uint32_t* written)
{
    namespace rl = RecorderLinkBytes;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const bool command =
        count == 1 && (bytes[0] == rl::kHighSpeedCommand || bytes[0] == rl::kLowSpeedCommand);
    // Both counts are taken before the write, because the unit's thread may answer before Write
    // returns. Taken afterwards, they could already include this command, and the wait would run
    // to its deadline.
    const int answered = m_unit.CommandsAnswered();
    const int replied = m_unit.RepliesSent();
    const RecorderStatus status = SerialRecorderPort::Write(handle, data, count, written);
    if (!command || status != kRecorderOk)
        return status;
    // Bounded, so that a unit that never gets there fails the test instead of hanging it.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    while (m_unit.CommandsAnswered() <= answered && Clock::now() < deadline)
        pause();
    // A command may be answered without a reply; then there are no bytes to wait for. Otherwise
    // the wait goes on until the port reports received bytes, under the same deadline.
    if (m_unit.RepliesSent() > replied) {
        std::uint32_t rx = 0, tx = 0, events = 0;
        while ((GetStatus(handle, &rx, &tx, &events) != kRecorderOk || rx == 0) && Clock::now() < deadline)
            pause();
    }
    return status;
}

} // namespace testsupport
