// The eight standard-event boxes of the review screen, in pane 1: each a
// caption, the event's measure and the clock time at which it occurs, or
// " Nil" when the test has no such event.

#include <string>

#include "display/CDisplayManager.h"
#include "platform/Numbers.h"

namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kCyan = Rgb(0, 255, 255);
constexpr Colour kYellow = Rgb(255, 255, 150);
constexpr int kSummaryPane = 1;

// Where the items of a box stand, as fractions of pane 1.
struct BoxPlaces {
    float captionX, valueX, unitX, atX, timeX, channelX;
    float captionY; // caption and value
    float timeY;    // "at", time and channel
};

// The left and middle groups keep all of a box on one line.
BoxPlaces LeftGroup(float y)
{
    return {0.01f, 0.15f, 0.195f, 0.24f, 0.26f, 0.0f, y, y};
}
BoxPlaces MiddleGroup(float y)
{
    return {0.38f, 0.55f, 0.61f, 0.65f, 0.67f, 0.0f, y, y};
}
// The right group's ST boxes take two lines.
BoxPlaces RightGroup(float firstY, float secondY)
{
    return {0.78f, 0.92f, 0.0f, 0.78f, 0.80f, 0.87f, firstY, secondY};
}

// Lead names by 1-based channel.
const char* LeadName(int channel)
{
    static const char* const kLeads[12] = {"I",  "II", "III", "aVR", "aVL", "aVF",
                                           "V1", "V2", "V3",  "V4",  "V5",  "V6"};
    return channel >= 1 && channel <= 12 ? kLeads[channel - 1] : nullptr;
}

class BoxWriter {
public:
    BoxWriter(CDisplayManager& dm, const BoxPlaces& at) : m_dm(dm), m_at(at) {}

    void Caption(const std::string& text) { Put(m_at.captionX, m_at.captionY, text, kWhite, "xxx"); }
    void Value(const std::string& text, const char* sizing)
    {
        Put(m_at.valueX, m_at.captionY, text, kCyan, sizing);
    }
    void Unit(const std::string& text) { Put(m_at.unitX, m_at.captionY, text, kYellow, "xxx"); }
    void Time(int hour, int minute)
    {
        Put(m_at.atX, m_at.timeY, "at", kWhite, "xxx");
        Put(m_at.timeX, m_at.timeY, StrFormat("%02d : %02d", hour, minute), kCyan, "xxxxx");
    }
    void Channel(int channel)
    {
        // Only a channel the lead table holds is named; any other is left out.
        if (const char* lead = LeadName(channel))
            Put(m_at.channelX, m_at.timeY, std::string("in ch ") + lead, kYellow, "xxxxx");
    }

private:
    void Put(float relX, float relY, const std::string& text, Colour colour, const char* sizing)
    {
        m_dm.DrawTextInPane(kSummaryPane, relX, relY, text, colour, "Verdana", 3, sizing,
                            PaneBackgroundColour);
    }

    CDisplayManager& m_dm;
    BoxPlaces m_at;
};

void HeartRateBox(CDisplayManager& dm, float y, const char* caption, int heartRate, int hour, int minute)
{
    BoxWriter box(dm, LeftGroup(y));
    box.Caption(caption);
    box.Value(StrFormat("%3d ", heartRate), "xxx");
    box.Unit("bpm");
    if (heartRate > 0)
        box.Time(hour, minute);
}

// A box with a value and a unit on one line, or " Nil".
void EventBox(CDisplayManager& dm, const BoxPlaces& places, const char* caption, bool present,
              const std::string& value, const char* unit, int hour, int minute)
{
    BoxWriter box(dm, places);
    box.Caption(caption);
    if (!present) {
        box.Value(" Nil", "xxx");
        return;
    }
    box.Value(value, "xxx");
    box.Unit(unit);
    box.Time(hour, minute);
}

void StBox(CDisplayManager& dm, float firstY, float secondY, const char* caption, bool present, float stLevel,
           int hour, int minute, int channel)
{
    BoxWriter box(dm, RightGroup(firstY, secondY));
    box.Caption(caption);
    if (!present) {
        box.Value(" Nil", "xxxx");
        return;
    }
    box.Value(StrFormat(" %2.2f mm", stLevel), "xxxx");
    box.Time(hour, minute);
    box.Channel(channel);
}

} // namespace

void CDisplayManager::DrawMaxHeartRateBox(int heartRate, int hour, int minute)
{
    HeartRateBox(*this, 0.02f, "Max HR          :", heartRate, hour, minute);
}

void CDisplayManager::DrawMinHeartRateBox(int heartRate, int hour, int minute)
{
    HeartRateBox(*this, 0.34f, "Min HR           :", heartRate, hour, minute);
}

void CDisplayManager::DrawLongestPauseBox(float seconds, int hour, int minute)
{
    EventBox(*this, LeftGroup(0.66f), "Longest Pause:", seconds > 0.0f, StrFormat("%2.2f", seconds), "sec",
             hour, minute);
}

void CDisplayManager::DrawLongestVTachBox(float seconds, int hour, int minute)
{
    EventBox(*this, MiddleGroup(0.02f), "Longest V-Tach       :", seconds > 0.0f, StrFormat("%5.2f", seconds),
             "sec", hour, minute);
}

void CDisplayManager::DrawLongestSvTachBox(float seconds, int hour, int minute)
{
    EventBox(*this, MiddleGroup(0.33f), "Longest SV-Tach     :", seconds > 0.0f, StrFormat("%5.2f", seconds),
             "sec", hour, minute);
}

void CDisplayManager::DrawLongestStEpisodeBox(int minutes, int hour, int minute)
{
    EventBox(*this, MiddleGroup(0.65f), "Longest ST Episode :", minutes > 0, StrFormat("%2d", minutes), "min",
             hour, minute);
}

void CDisplayManager::DrawMaxPositiveStBox(float stLevel, int hour, int minute, int channel)
{
    StBox(*this, 0.02f, 0.28f, "Max +ve Delta ST :", stLevel > 0.0f, stLevel, hour, minute, channel);
}

void CDisplayManager::DrawMaxNegativeStBox(float stLevel, int hour, int minute, int channel)
{
    StBox(*this, 0.52f, 0.78f, "Max -ve Delta ST :", stLevel < 0.0f, stLevel, hour, minute, channel);
}
