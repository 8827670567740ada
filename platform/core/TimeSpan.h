/*
 * Holds one signed count of seconds. Every part is derived from it by truncating division, and
 * arithmetic and comparison work directly on that count.
 */
#pragma once
// CTimeSpan: a signed number of seconds between two times.
#include <ctime>

#include "WinTypes.h"

class CTimeSpan {
public:
    constexpr CTimeSpan() noexcept = default;
    constexpr CTimeSpan(std::time_t seconds) noexcept : m_span(seconds) {}  // NOLINT: implicit
    // days is widened to time_t before multiplying, so a large LONG day count cannot overflow 32
    // bits. Example: (1, 1, 1, 1) gives ((1 * 24 + 1) * 60 + 1) * 60 + 1 = 90061.
    constexpr CTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept
        : m_span(((static_cast<std::time_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

    // Whole days; the hours, minutes and seconds parts of what is left; and the totals.
    constexpr LONG GetDays() const noexcept { return static_cast<LONG>(m_span / 86400); }
    constexpr LONG GetTotalHours() const noexcept { return static_cast<LONG>(m_span / 3600); }
    // Each part is a total minus the next coarser total. For 90061 seconds: 25 total hours minus 1
    // day * 24 gives 1; 1501 total minutes minus 25 * 60 gives 1; 90061 minus 1501 * 60 gives 1
    // second. Division truncates toward zero, so the parts of a negative span are negative: -90061
    // gives -1 day and -1 hour.
    constexpr int GetHours() const noexcept {
        return static_cast<int>(GetTotalHours() - GetDays() * 24);
    }
    constexpr LONG GetTotalMinutes() const noexcept { return static_cast<LONG>(m_span / 60); }
    constexpr int GetMinutes() const noexcept {
        return static_cast<int>(GetTotalMinutes() - GetTotalHours() * 60);
    }
    constexpr std::time_t GetTotalSeconds() const noexcept { return m_span; }
    constexpr int GetSeconds() const noexcept {
        return static_cast<int>(m_span - static_cast<std::time_t>(GetTotalMinutes()) * 60);
    }
    constexpr std::time_t GetTimeSpan() const noexcept { return m_span; }

    constexpr CTimeSpan operator+(CTimeSpan o) const noexcept {
        return CTimeSpan(m_span + o.m_span);
    }
    constexpr CTimeSpan operator-(CTimeSpan o) const noexcept {
        return CTimeSpan(m_span - o.m_span);
    }
    constexpr CTimeSpan operator-() const noexcept { return CTimeSpan(-m_span); }
    CTimeSpan& operator+=(CTimeSpan o) noexcept {
        m_span += o.m_span;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan o) noexcept {
        m_span -= o.m_span;
        return *this;
    }
    friend constexpr auto operator<=>(CTimeSpan a, CTimeSpan b) noexcept = default;

private:
    std::time_t m_span = 0;
};
