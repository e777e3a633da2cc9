/*
 * Converts between a real-valued scroll position and the integer steps of a native bar. SetRange
 * and SetPos keep the position within the range, which NativeThumb and TrackToPosition then scale
 * by.
 */
#include "panels/DoubleScrollRange.h"

bool DoubleScrollRange::SetRange(double minimum, double maximum)
{
    if (minimum == maximum && minimum == 0.0)
        return false;
    m_minimum = minimum;
    m_maximum = maximum;
    // Pins the old position into the new range: 80 becomes 50 when the range shrinks to 0..50.
    SetPos(m_position);
    return true;
}

double DoubleScrollRange::SetPos(double position, bool* moved)
{
    if (moved)
        *moved = m_maximum != m_minimum;
    if (m_maximum == m_minimum) {
        m_position = m_minimum;
        return m_minimum;
    }
    const double previous = m_position;
    if (position <= m_minimum)
        position = m_minimum;
    else if (position >= m_maximum)
        position = m_maximum;
    m_position = position;
    return previous;
}

int DoubleScrollRange::NativeThumb() const
{
    if (m_maximum == m_minimum)
        return 0;
    // Truncates: 25 in 0..100 gives 8191, and TrackToPosition(8191) returns slightly less than 25.
    return static_cast<int>((m_position - m_minimum) * kSteps / (m_maximum - m_minimum));
}

double DoubleScrollRange::TrackToPosition(int track) const
{
    return static_cast<double>(track) / kSteps * (m_maximum - m_minimum) + m_minimum;
}
