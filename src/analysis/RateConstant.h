#pragma once

// Single-precision constant of the sampling rate, truncated toward zero.
inline int RateConstant(int fs, float numerator, float denominator, float add = 0.0f)
{
    return static_cast<int>(static_cast<float>(fs) * numerator / denominator + add);
}
