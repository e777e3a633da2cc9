#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SimulatedRecorderUnit.h"

namespace testsupport {

// A whole day of recorder bytes made in code (deterministic, no 0xFF-only
// stretches), shared by the tests of one process.
std::shared_ptr<const std::vector<std::uint8_t>> SyntheticRecording();

// A simulated unit on a pseudo-terminal, serving on its own thread for the
// fixture's lifetime.
class RecorderUnitFixture {
public:
    explicit RecorderUnitFixture(RecorderUnitScript script = {},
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

}  // namespace testsupport
