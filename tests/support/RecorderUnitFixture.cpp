#include "RecorderUnitFixture.h"

#include "download/RecorderLinkBytes.h"

namespace testsupport {

std::shared_ptr<const std::vector<std::uint8_t>> SyntheticRecording()
{
    static const auto recording = [] {
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(RecorderLinkBytes::kRecordingBytes);
        std::uint32_t state = 0x2545F491u;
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

}  // namespace testsupport
