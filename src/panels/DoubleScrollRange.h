#pragma once

// The arithmetic of a scroll bar whose range and position are real numbers
// over the native steps 0..kSteps: what the native thumb stands at for a
// position, and what position a dragged thumb stands for.
class DoubleScrollRange {
public:
    // 32,767, not 32,768: the native bar runs 0..kSteps inclusive.
    static constexpr int kSteps = 32767;

    // True when the range was stored; a range of 0.0 .. 0.0 is not stored and
    // leaves the native range at 0..0 (a bar without a thumb).
    bool SetRange(double minimum, double maximum);
    // The new position, pinned into the range; returns the previous one. On
    // an empty range the position becomes the minimum and the minimum is
    // returned, and the native thumb does not move (`moved` false).
    double SetPos(double position, bool* moved = nullptr);
    // The position a native track position stands for.
    double TrackToPosition(int track) const;

    double Position() const { return m_position; }
    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }
    // Where the native thumb stands for the current position.
    int NativeThumb() const;

private:
    double m_position = 0.0;
    double m_maximum = 0.0;
    double m_minimum = 0.0;
};
