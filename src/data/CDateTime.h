#pragma once

#include <cstdint>
#include <string>

class Archive;

// Calendar value: the recording start of a test and every clock time derived
// from it. Arithmetic runs on whole seconds of local time.
//
// A value that cannot be converted to a time (fields out of range, a year
// before 1970, or the markers a failed conversion leaves) is "invalid": the
// arithmetic leaves it as it is, ToCTime gives -1 and the text forms show
// dashes in place of digits. Stored bytes are kept as loaded.
class CDateTime {
public:
    CDateTime();                           // now, local time, with milliseconds
    explicit CDateTime(std::int64_t time); // local time of a time value; millisecond 0
    CDateTime(std::uint8_t hour, std::uint8_t minute, std::uint8_t second, std::uint8_t day,
              std::uint8_t month, int year, std::uint16_t millisecond);
    virtual ~CDateTime() = default;

    CDateTime(const CDateTime&) = default;
    CDateTime& operator=(const CDateTime&) = default;
    bool operator==(const CDateTime& other) const;

    void GetDate(int& year, std::uint8_t& month, std::uint8_t& day) const;
    void GetTime(std::uint8_t& hour, std::uint8_t& minute, std::uint8_t& second) const;
    bool SetDate(int year, std::uint8_t month, std::uint8_t day);
    bool SetTime(std::uint8_t hour, std::uint8_t minute, std::uint8_t second, std::int16_t millisecond);

    std::uint8_t Hour() const { return m_hour; }
    std::uint8_t Minute() const { return m_minute; }
    std::uint8_t Second() const { return m_second; }
    std::uint16_t Millisecond() const { return m_millisecond; }
    std::uint8_t Day() const { return m_day; }
    std::uint8_t Month() const { return m_month; }
    int Year() const { return m_year; }

    // Seconds since the epoch of the local date and time; -1 when invalid.
    std::int64_t ToCTime() const;
    bool IsValid() const;
    static bool IsLeapYear(int year);
    // Days of `month` (1..12) in this value's year; 0 for a month out of range.
    std::uint8_t MonthLength(int month) const;

    void AddHours(int n);
    void AddMinutes(int n);
    void AddSeconds(int n);
    void SubtractDays(int n);
    void SubtractHours(int n);
    void SubtractMinutes(int n);

    // "%02d-%02d-%d " (day, month, year, trailing blank); the long form is "%B %d, %Y".
    std::string FormatDate(bool longForm = false) const;
    // "%02d-%02d hrs", or on the 12-hour clock "%02d-%02d am" / "pm".
    std::string FormatHourMinute(bool twelveHour) const;
    std::string FormatTime() const; // "%02d:%02d:%02d"
    // "%02d-%02d-%02d hrs", or on the 12-hour clock "... am" / "pm".
    std::string FormatHms(bool twelveHour = false) const;

    // The fixed 11-byte record: hour, minute, second, millisecond (u16), day, month, year (int).
    virtual void Serialize(Archive& ar);

private:
    void SetFromTime(std::int64_t time);
    void AddSecondsChecked(std::int64_t seconds);
    bool FieldsInRange() const;

    std::uint8_t m_hour = 0;
    std::uint8_t m_minute = 0;
    std::uint8_t m_second = 0;
    std::uint16_t m_millisecond = 0;
    std::uint8_t m_day = 0;
    std::uint8_t m_month = 0;
    int m_year = 0;
};
