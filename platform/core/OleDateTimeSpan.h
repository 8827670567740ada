#pragma once
// A length of time in days (fractions for hours, minutes and seconds), as COleDateTime adds it.

class COleDateTimeSpan {
public:
    COleDateTimeSpan() = default;
    explicit COleDateTimeSpan(double days) : m_days(days) {}
    COleDateTimeSpan(long days, int hours, int minutes, int seconds)
        : m_days(static_cast<double>(days) + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0) {}

    double GetTotalDays() const { return m_days; }
    double GetTotalSeconds() const { return m_days * 86400.0; }

    COleDateTimeSpan operator-() const { return COleDateTimeSpan(-m_days); }

private:
    double m_days = 0.0;
};
