#pragma once
// The serial port and the socket wait in poll(), which counts in milliseconds.
#include <chrono>

// Milliseconds left until deadline, rounded up so a poll never wakes early.
inline int MsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}
