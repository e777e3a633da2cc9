#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// What a removable drive brings: a short raw recording and the patient
// transfer file beside it.

// Ten minutes of raw recording: eight frames and an event byte per block, a
// beat a second on every channel and one press of the event button.
constexpr int kShortRecordingBlocks = 7500;
std::vector<std::uint8_t> ShortRecording();

// A patient transfer file: the test document's fields without the hospital,
// analysis and results blocks; recorded on 2-6-2024 at 10:30.
std::vector<std::uint8_t> PatientTransferFile(const std::string& name, int age, const std::string& sex);

} // namespace testsupport
