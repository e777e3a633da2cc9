#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SimulatedRecorderUnit.h"
#include "platform/SerialRecorderPort.h"

namespace testsupport {

// A whole day of recorder bytes made in code (deterministic, no 0xFF-only
// stretches), shared by the tests of one process.
std::shared_ptr<const std::vector<std::uint8_t>> SyntheticRecording();

// A simulated unit on a pseudo-terminal, serving on its own thread for the
// fixture's lifetime.
class RecorderUnitFixture {
public:
    explicit RecorderUnitFixture(
        RecorderUnitScript script = {},
        std::shared_ptr<const std::vector<std::uint8_t>> recording = SyntheticRecording());
    ~RecorderUnitFixture();

    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    const std::string& DevicePath() const { return m_unit.DevicePath(); }
    SimulatedRecorderUnit& unit() { return m_unit; }

private:
    SimulatedRecorderUnit m_unit;
    bool m_ok = false;
    std::string m_error;
};

// The real serial port, listing only the simulated unit's device. After each
// command byte it waits until the unit's thread has dealt with the command and
// its reply is queued at the port, so that the program's short wait for the
// reply does not depend on how soon a loaded machine runs that thread.
class UnitSerialPort : public SerialRecorderPort {
public:
    explicit UnitSerialPort(RecorderUnitFixture& unit);
    RecorderStatus Write(RecorderHandle handle, const void* data, std::uint32_t count,
                         std::uint32_t* written) override;

private:
    SimulatedRecorderUnit& m_unit;
};

} // namespace testsupport
