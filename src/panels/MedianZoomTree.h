#pragma once

#include <array>

// Where the medians screen samples the recording: six equal intervals of the
// level shown, each slot standing at the end of its interval. Level 0 divides
// the whole recording; zooming into a slot divides that slot's interval into
// six again, down to intervals of at most a minute. Positions are samples.
class MedianZoomTree {
public:
    static constexpr int kSlots = 6;
    static constexpr int kMaxLevels = 10;

    explicit MedianZoomTree(int sampleCount);

    int Levels() const { return m_levels; }
    int Level() const { return m_level; }
    int Depth() const { return m_depth; }
    // Added to every boundary of the level shown.
    int Offset() const { return m_offset; }
    int Step(int level) const;
    // End of interval k (0..5) of a level, relative to the offset: step x (k + 1).
    int Boundary(int level, int k) const;

    // Slot k's sample position on the level shown: offset + boundary, lowered
    // to a multiple of 6.
    int SlotPosition(int k) const;
    std::array<int, kSlots> SlotPositions() const;
    // The trend record whose median a slot shows: the last one that ends at or
    // before its position.
    static int SlotRecord(int position);

    // Whether a deeper level exists to zoom into (else "ZoomIn Complete.").
    bool CanZoomIn() const { return m_level + 1 < m_levels; }
    // Descends into a slot's interval; false (nothing changes) without a
    // deeper level or for a slot outside 0..5.
    bool ZoomInto(int slot);
    // Back to the level above, at the interval it was entered from; false at
    // level 0 (nothing changes, "Zoom Out Complete.").
    bool ZoomOut();

    // The trend records a fiducial edit of slot k's median goes into: from the
    // record after the previous slot's (for slot 0 the first record of the
    // interval) up to the slot's own record.
    struct RecordRange {
        int first = 0;
        int last = 0;
    };
    RecordRange EditRange(int k) const;

private:
    static int LowerToSix(int position) { return position - position % 6; }

    std::array<int, kMaxLevels> m_step{};
    int m_levels = 1;
    int m_level = 0;
    int m_offset = 0;
    std::array<int, kMaxLevels> m_picks{};
    int m_depth = 0;
};
