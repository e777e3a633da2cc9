// The eight standard-event boxes of the review screen, in pane 1: each a
// caption, the event's measure and the clock time at which it occurs, or
// " Nil" when the test has no such event.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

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

// The texts of one box, placed at their fractions of pane 1 and then drawn.
// Where the fractions cannot hold the texts (a caption wider than the room
// before its value, a value that would run off the pane), an item moves
// right of the one before it on its line, and the whole box moves left as
// far as it must to end inside the pane. The box is drawn when the writer goes.
class BoxWriter {
public:
    BoxWriter(CDisplayManager& dm, const BoxPlaces& at) : m_dm(dm), m_at(at) {}
    BoxWriter(const BoxWriter&) = delete;
    BoxWriter& operator=(const BoxWriter&) = delete;
    ~BoxWriter() { Draw(); }

    void Caption(const std::string& text, const char* widest = nullptr)
    {
        Add(m_at.captionX, m_at.captionY, text, kWhite, "xxx", widest);
    }
    // `widest`: the widest text the item can be, so that the boxes of a group
    // stand alike whatever their texts; none: the text itself.
    void Value(const std::string& text, const char* sizing, const char* widest = nullptr)
    {
        Add(m_at.valueX, m_at.captionY, text, kCyan, sizing, widest);
    }
    void Unit(const std::string& text) { Add(m_at.unitX, m_at.captionY, text, kYellow, "xxx"); }
    void Time(int hour, int minute)
    {
        Add(m_at.atX, m_at.timeY, "at", kWhite, "xxx");
        Add(m_at.timeX, m_at.timeY, StrFormat("%02d : %02d", hour, minute), kCyan, "xxxxx");
    }
    void Channel(int channel)
    {
        // Only a channel the lead table holds is named; any other is left out.
        if (const char* lead = LeadName(channel))
            Add(m_at.channelX, m_at.timeY, std::string("in ch ") + lead, kYellow, "xxxxx", "in ch aVR");
    }

private:
    struct Item {
        float relX, relY;
        std::string text;
        Colour colour;
        const char* sizing;
        const char* widest;
    };

    void Add(float relX, float relY, const std::string& text, Colour colour, const char* sizing,
             const char* widest = nullptr)
    {
        m_items.push_back({relX, relY, text, colour, sizing, widest});
    }

    // Pixel x of each item in pane 1.
    std::vector<int> Places() const
    {
        std::vector<int> x;
        auto dc = m_dm.OpenPaneCanvas(kSummaryPane);
        if (!dc)
            return x;
        const int width = m_dm.GetPaneRect(kSummaryPane).Width();
        dc->SelectFont(m_dm.CaptionFont("Verdana", 3));
        const int gap = dc->TextExtent(" ").cx;
        std::map<float, int> lineEnd; // by relY
        int boxEnd = 0;
        for (const Item& item : m_items) {
            int at = static_cast<int>(static_cast<float>(width) * item.relX);
            if (const auto before = lineEnd.find(item.relY); before != lineEnd.end())
                at = std::max(at, before->second + gap);
            x.push_back(at);
            int textWidth = dc->TextExtent(item.text).cx;
            if (item.widest)
                textWidth = std::max(textWidth, dc->TextExtent(item.widest).cx);
            lineEnd[item.relY] = at + textWidth;
            boxEnd = std::max(boxEnd, lineEnd[item.relY]);
        }
        const int over = boxEnd - (width - gap);
        if (over > 0)
            for (int& at : x)
                at = std::max(0, at - over);
        return x;
    }

    void Draw()
    {
        const int width = m_dm.GetPaneRect(kSummaryPane).Width();
        const std::vector<int> x = Places();
        for (std::size_t i = 0; i < x.size(); ++i) {
            const Item& item = m_items[i];
            const int fractionX = static_cast<int>(static_cast<float>(width) * item.relX);
            // The fraction itself where the item stays, so that it lands exactly there.
            const float relX =
                x[i] == fractionX ? item.relX : (static_cast<float>(x[i]) + 0.5f) / static_cast<float>(width);
            m_dm.DrawTextInPane(kSummaryPane, relX, item.relY, item.text, item.colour, "Verdana", 3,
                                item.sizing, PaneBackgroundColour);
        }
    }

    CDisplayManager& m_dm;
    BoxPlaces m_at;
    std::vector<Item> m_items;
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
    // Both ST boxes keep the room of the wider caption.
    box.Caption(caption, "Max +ve Delta ST :");
    if (!present) {
        box.Value(" Nil", "xxxx", " -00.00 mm");
        return;
    }
    box.Value(StrFormat(" %2.2f mm", stLevel), "xxxx", " -00.00 mm");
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
