/*
 * Holds a local date and clock time as separate fields, and does its arithmetic by turning them
 * into seconds since 1970 and back. Every shift, whether by days, hours, minutes or seconds,
 * passes through AddSecondsChecked, which leaves an invalid value alone. A conversion that fails
 * stores fields outside their ranges instead of reporting an error, and the formatting methods
 * check those ranges and give dashes. The setters refuse bad input before they change a field,
 * while the field constructor and loading from an archive take values as they come.
 */
#include "data/CDateTime.h"

#include <ctime>
#include <limits>

#include "platform/Archive.h"
#include "platform/Numbers.h"

namespace {

// Lies above 23 and 59, so a time marked with it fails the range check of IsValid and of each time
// format.
constexpr std::uint8_t kFailedTime = 255;

// Years a time value can carry here; outside them the value is treated as invalid.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 9999;

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// Hours 0 and 12 both give 12, and 13 gives 1; the caller adds am or pm.
int TwelveHour(int hour)
{
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

} // namespace

CDateTime::CDateTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    SetFromTime(static_cast<std::int64_t>(now.tv_sec));
    m_millisecond = static_cast<std::uint16_t>(now.tv_nsec / 1000000);
}

CDateTime::CDateTime(std::int64_t time)
{
    SetFromTime(time);
}

CDateTime::CDateTime(std::uint8_t hour, std::uint8_t minute, std::uint8_t second, std::uint8_t day,
                     std::uint8_t month, int year, std::uint16_t millisecond)
    : m_hour(hour), m_minute(minute), m_second(second), m_millisecond(millisecond), m_day(day),
      m_month(month), m_year(year)
{
}

bool CDateTime::operator==(const CDateTime& o) const
{
    return m_hour == o.m_hour && m_minute == o.m_minute && m_second == o.m_second && m_day == o.m_day &&
           m_month == o.m_month && m_year == o.m_year && m_millisecond == o.m_millisecond;
}

// Splits the seconds by the local time zone. A negative time, or a year after 9999, leaves month
// and day 0 and the clock fields 255. The milliseconds are not touched on either path.
void CDateTime::SetFromTime(std::int64_t time)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    if (time < 0 || localtime_r(&t, &tm) == nullptr || tm.tm_year + 1900 > kLastYear) {
        m_day = m_month = 0;
        m_year = 0;
        m_hour = m_minute = m_second = kFailedTime;
        return;
    }
    m_hour = static_cast<std::uint8_t>(tm.tm_hour);
    m_minute = static_cast<std::uint8_t>(tm.tm_min);
    m_second = static_cast<std::uint8_t>(tm.tm_sec);
    m_day = static_cast<std::uint8_t>(tm.tm_mday);
    m_month = static_cast<std::uint8_t>(tm.tm_mon + 1);
    m_year = tm.tm_year + 1900;
}

void CDateTime::GetDate(int& year, std::uint8_t& month, std::uint8_t& day) const
{
    year = m_year;
    month = m_month;
    day = m_day;
}

void CDateTime::GetTime(std::uint8_t& hour, std::uint8_t& minute, std::uint8_t& second) const
{
    hour = m_hour;
    minute = m_minute;
    second = m_second;
}

bool CDateTime::IsLeapYear(int year)
{
    // No century rule: right for every year from 1901 to 2099, as the stored files expect.
    return year % 4 == 0;
}

// A month outside 1 to 12 has length 0, so no day from 1 up can pass a check against it.
std::uint8_t CDateTime::MonthLength(int month) const
{
    static constexpr std::uint8_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && IsLeapYear(m_year))
        return 29;
    return kLengths[month - 1];
}

bool CDateTime::SetDate(int year, std::uint8_t month, std::uint8_t day)
{
    if (year < 1 || month < 1 || month > 12)
        return false;
    // February must be measured in the new year, not the one held: going from 2023 to 29 February
    // 2024 works because the probe already carries 2024.
    CDateTime probe(*this);
    probe.m_year = year;
    if (day < 1 || day > probe.MonthLength(month))
        return false;
    m_year = year;
    m_month = month;
    m_day = day;
    return true;
}

bool CDateTime::SetTime(std::uint8_t hour, std::uint8_t minute, std::uint8_t second, std::int16_t millisecond)
{
    if (hour >= 24 || minute >= 60 || second >= 60 || millisecond < 0)
        return false;
    m_hour = hour;
    m_minute = minute;
    m_second = second;
    m_millisecond = static_cast<std::uint16_t>(millisecond);
    return true;
}

bool CDateTime::FieldsInRange() const
{
    return m_month >= 1 && m_month <= 12 && m_day >= 1 && m_day <= MonthLength(m_month) && m_hour <= 23 &&
           m_minute <= 59 && m_second <= 59;
}

// Narrower than what FormatDate accepts: a date in 1950 can be shown, but not converted or
// shifted.
bool CDateTime::IsValid() const
{
    return m_year >= kFirstYear && m_year <= kLastYear && FieldsInRange();
}

std::int64_t CDateTime::ToCTime() const
{
    if (!IsValid())
        return -1;
    std::tm tm{};
    tm.tm_year = m_year - 1900;
    tm.tm_mon = m_month - 1;
    tm.tm_mday = m_day;
    tm.tm_hour = m_hour;
    tm.tm_min = m_minute;
    tm.tm_sec = m_second;
    // A negative flag lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    return static_cast<std::int64_t>(t);
}

// Shifts by elapsed seconds, so a day taken off across a daylight saving change can move the clock
// hour. A result before 1970 or after 9999 becomes the failed value of SetFromTime.
void CDateTime::AddSecondsChecked(std::int64_t seconds)
{
    const std::int64_t t = ToCTime();
    if (t < 0)
        return; // an invalid value stays as it is
    const std::uint16_t ms = m_millisecond;
    SetFromTime(t + seconds);
    m_millisecond = ms;
}

void CDateTime::AddHours(int n)
{
    // Widened before multiplying: 600000 hours are 2160000000 seconds, more than a 32-bit int
    // holds.
    AddSecondsChecked(static_cast<std::int64_t>(n) * 3600);
}

void CDateTime::AddMinutes(int n)
{
    AddSecondsChecked(static_cast<std::int64_t>(n) * 60);
}

void CDateTime::AddSeconds(int n)
{
    AddSecondsChecked(n);
}

void CDateTime::SubtractDays(int n)
{
    AddSecondsChecked(-static_cast<std::int64_t>(n) * 86400);
}

void CDateTime::SubtractHours(int n)
{
    AddSecondsChecked(-static_cast<std::int64_t>(n) * 3600);
}

void CDateTime::SubtractMinutes(int n)
{
    AddSecondsChecked(-static_cast<std::int64_t>(n) * 60);
}

std::string CDateTime::FormatDate(bool longForm) const
{
    // The month check also keeps the index into kMonthNames within its twelve entries.
    const bool dateOk = m_month >= 1 && m_month <= 12 && m_day >= 1 && m_day <= MonthLength(m_month) &&
                        m_year >= 1 && m_year <= kLastYear;
    if (!dateOk)
        return longForm ? std::string("--") : std::string("---------- ");
    if (longForm)
        return StrFormat("%s %02d, %d", kMonthNames[m_month - 1], m_day, m_year);
    return StrFormat("%02d-%02d-%d ", m_day, m_month, m_year);
}

std::string CDateTime::FormatHourMinute(bool twelveHour) const
{
    if (m_hour > 23 || m_minute > 59)
        return "----- hrs";
    if (!twelveHour)
        return StrFormat("%02d-%02d hrs", m_hour, m_minute);
    // 00:05 gives "12-05 am" and 12:05 gives "12-05 pm".
    return StrFormat("%02d-%02d %s", TwelveHour(m_hour), m_minute, m_hour < 12 ? "am" : "pm");
}

std::string CDateTime::FormatTime() const
{
    if (m_hour > 23 || m_minute > 59 || m_second > 59)
        return "--:--:--";
    return StrFormat("%02d:%02d:%02d", m_hour, m_minute, m_second);
}

std::string CDateTime::FormatHms(bool twelveHour) const
{
    if (m_hour > 23 || m_minute > 59 || m_second > 59)
        return "-------- hrs";
    if (!twelveHour)
        return StrFormat("%02d-%02d-%02d hrs", m_hour, m_minute, m_second);
    return StrFormat("%02d-%02d-%02d %s", TwelveHour(m_hour), m_minute, m_second, m_hour < 12 ? "am" : "pm");
}

// Both branches must keep the same field order and widths, since the data carries no tags. The
// failed mark 255 fits a byte and so survives storing and loading.
void CDateTime::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteU8(m_hour);
        ar.WriteU8(m_minute);
        ar.WriteU8(m_second);
        ar.WriteU16(m_millisecond);
        ar.WriteU8(m_day);
        ar.WriteU8(m_month);
        ar.WriteInt(m_year);
    } else {
        m_hour = ar.ReadU8();
        m_minute = ar.ReadU8();
        m_second = ar.ReadU8();
        m_millisecond = ar.ReadU16();
        m_day = ar.ReadU8();
        m_month = ar.ReadU8();
        m_year = ar.ReadInt();
    }
}
