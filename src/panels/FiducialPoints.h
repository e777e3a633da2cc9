#pragma once

#include <cstdint>

// E (the isoelectric point before the QRS), J and Post J of a median beat, as
// indices into its samples, with the rules by which the median editor's three
// arrow controls move them.
struct FiducialPoints {
    std::uint8_t e = 0;
    std::uint8_t j = 0;
    std::uint8_t postJ = 0;

    enum class Point { E, J, PostJ };

    // One arrow press on a point's control: -1 moves it one sample later, +1
    // one sample earlier (the controls' own sense). J carries Post J with it;
    // J stays after E when moved earlier, Post J after J and at most 30
    // samples (300 ms) behind it when moved on its own; E may pass J. No point
    // leaves the median of `count` samples, nor the byte the index is kept in.
    // Returns whether a point moved.
    bool Spin(Point point, int delta, int count);

    // (Post J - J) x 10 ms.
    int PostJOffsetMs() const { return (static_cast<int>(postJ) - static_cast<int>(j)) * 10; }
    // (median[Post J] - median[E]) x 10 / 23.272728 mm; 0 when a point lies
    // past the median's `count` samples, as the trend store measures it.
    float StLevelMm(const std::uint8_t* median, int count) const;

    bool operator==(const FiducialPoints&) const = default;
};
