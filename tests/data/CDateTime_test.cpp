/*
 * Checks the validation, calendar arithmetic, text forms and stored record of CDateTime. Values
 * are built through At and compared whole with ==, so one assertion covers a carry through several
 * fields. Arithmetic runs through local time, so the expected results hold for the pinned time
 * zone. Bad input is met in two ways: the setters refuse it and keep the old value, while
 * constructors and loading keep it as an invalid value.
 */
#include "data/CDateTime.h"

#include "platform/Archive.h"

#include <gtest/gtest.h>

namespace {

// Takes the fields from year down to second, unlike the constructor, which wants the time first,
// and sets the milliseconds to 0. It checks nothing, so hour 25 or minute 61 reaches the
// constructor unchanged.
CDateTime At(int year, int month, int day, int hour, int minute, int second = 0)
{
    return CDateTime(static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute),
                     static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(day),
                     static_cast<std::uint8_t>(month), year, 0);
}

TEST(CDateTime, SetDateAndSetTimeValidate)
{
    struct Case {
        int year, month, day;
        bool ok;
    };
    const Case dates[] = {{2024, 2, 29, true}, {2023, 2, 29, false}, {2023, 13, 1, false},
                          {0, 1, 1, false},    {2023, 4, 31, false}, {2023, 12, 31, true},
                          {2023, 0, 1, false}, {2023, 1, 0, false}};
    for (const Case& c : dates) {
        CDateTime t = At(2020, 6, 15, 10, 0);
        const bool ok =
            t.SetDate(c.year, static_cast<std::uint8_t>(c.month), static_cast<std::uint8_t>(c.day));
        EXPECT_EQ(ok, c.ok) << c.year << "-" << c.month << "-" << c.day;
        if (!ok) {
            EXPECT_EQ(t, At(2020, 6, 15, 10, 0));
            EXPECT_EQ(t.MonthLength(2), 29); // the table still belongs to 2020
        }
    }
    // One value goes through all four calls: 23:59:59 is accepted, then hour 24, minute 60 and
    // millisecond -1 are refused, and the last line shows the accepted time still in place.
    CDateTime t = At(2020, 6, 15, 10, 0);
    EXPECT_TRUE(t.SetTime(23, 59, 59, 0));
    EXPECT_FALSE(t.SetTime(24, 0, 0, 0));
    EXPECT_FALSE(t.SetTime(0, 60, 0, 0));
    EXPECT_FALSE(t.SetTime(0, 0, 0, -1));
    EXPECT_EQ(t.FormatTime(), "23:59:59");
}

TEST(CDateTime, ArithmeticCarriesAcrossDaysMonthsAndYears)
{
    CDateTime t = At(2023, 12, 31, 23, 30);
    t.AddMinutes(45);
    EXPECT_EQ(t, At(2024, 1, 1, 0, 15));
    // The month table has to follow the carry into 2024; left at 2023 it would give 28.
    EXPECT_EQ(t.MonthLength(2), 29);

    CDateTime leap = At(2024, 3, 1, 12, 0);
    leap.SubtractDays(1);
    EXPECT_EQ(leap, At(2024, 2, 29, 12, 0));

    CDateTime h = At(2024, 1, 31, 22, 0, 30);
    h.AddHours(3);
    h.AddSeconds(45);
    // 22:00:30 plus 3 hours is 01:00:30 on 1 February, and 45 seconds more carry into the minute.
    EXPECT_EQ(h, At(2024, 2, 1, 1, 1, 15));
    h.SubtractHours(2);
    h.SubtractMinutes(2);
    EXPECT_EQ(h, At(2024, 1, 31, 22, 59, 15));
}

TEST(CDateTime, ArithmeticKeepsTheMillisecond)
{
    CDateTime t(10, 0, 0, 1, 6, 2024, 750);
    t.AddSeconds(1);
    EXPECT_EQ(t.Millisecond(), 750);
}

// TZ is pinned to Europe/London: 2024-03-31 01:00 GMT jumps to 02:00 BST.
TEST(CDateTime, ArithmeticRunsOnLocalWallClock)
{
    CDateTime t = At(2024, 3, 31, 0, 30);
    t.AddHours(1);
    EXPECT_EQ(t, At(2024, 3, 31, 2, 30));
    // 00:30 BST plus one hour is 01:30 BST; the second hour is used up by the repeated one and
    // ends at 01:30 GMT.
    CDateTime back = At(2024, 10, 27, 0, 30);
    back.AddHours(2); // 01:00-02:00 happens twice
    EXPECT_EQ(back, At(2024, 10, 27, 1, 30));
}

TEST(CDateTime, TextForms)
{
    struct Case {
        int hour, minute;
        const char* twelve;
    };
    const Case cases[] = {
        {0, 5, "12-05 am"}, {11, 59, "11-59 am"}, {12, 30, "12-30 pm"}, {13, 5, "01-05 pm"}};
    for (const Case& c : cases)
        EXPECT_EQ(At(2024, 3, 5, c.hour, c.minute).FormatHourMinute(true), c.twelve);
    EXPECT_EQ(At(2024, 3, 5, 9, 5).FormatHourMinute(false), "09-05 hrs");
    EXPECT_EQ(At(2024, 3, 5, 9, 5).FormatDate(), "05-03-2024 ");
    EXPECT_EQ(At(987, 3, 5, 9, 5).FormatDate(), "05-03-987 ");
    EXPECT_EQ(At(2024, 3, 5, 9, 5, 7).FormatTime(), "09:05:07");
    EXPECT_EQ(At(2024, 3, 5, 9, 5, 7).FormatHms(), "09-05-07 hrs");
    EXPECT_EQ(At(2024, 3, 5, 13, 5, 7).FormatHms(true), "01-05-07 pm");
    EXPECT_EQ(At(2024, 3, 5, 9, 5).FormatDate(true), "March 05, 2024");
}

TEST(CDateTime, InvalidValuesNeverThrowAndStayInvalid)
{
    CDateTime failed(-5);
    EXPECT_EQ(failed.Hour(), 255);
    EXPECT_EQ(failed.Day(), 0);
    // 31 December 1969 is a real date but lies before the epoch, and it counts as invalid just
    // like 30 February.
    const CDateTime cases[] = {failed, At(1960, 2, 30, 25, 61), At(1969, 12, 31, 23, 0),
                               At(2024, 2, 30, 1, 0)};
    for (CDateTime t : cases) {
        const CDateTime before = t;
        EXPECT_FALSE(t.IsValid());
        EXPECT_EQ(t.ToCTime(), -1);
        t.AddHours(5);
        t.SubtractDays(400);
        EXPECT_EQ(t, before);
    }
    EXPECT_EQ(failed.FormatTime(), "--:--:--");
    EXPECT_EQ(failed.FormatDate(), "---------- ");
    EXPECT_EQ(failed.FormatHourMinute(true), "----- hrs");
    EXPECT_EQ(At(1960, 2, 30, 25, 61).FormatDate(true), "--");
}

TEST(CDateTime, ElevenByteRecordRoundTripsAndKeepsOddBytes)
{
    const CDateTime t(14, 7, 9, 5, 3, 2024, 321);
    Archive out = Archive::Storing();
    CDateTime(t).Serialize(out);
    // Low byte first: 0x41 0x01 is 321 milliseconds, and 0xE8 0x07 0x00 0x00 is the year 2024.
    const std::vector<std::uint8_t> expected = {14, 7, 9, 0x41, 0x01, 5, 3, 0xE8, 0x07, 0x00, 0x00};
    EXPECT_EQ(out.Bytes(), expected);

    Archive in = Archive::Loading(out.TakeBytes());
    CDateTime back(0, 0, 0, 1, 1, 2000, 0);
    back.Serialize(in);
    EXPECT_EQ(back, t);

    // An impossible record is kept byte for byte when stored again.
    const std::vector<std::uint8_t> odd = {99, 200, 255, 0xFF, 0xFF, 0, 77, 0xFF, 0xFF, 0xFF, 0xFF};
    Archive oddIn = Archive::Loading(odd);
    CDateTime o;
    o.Serialize(oddIn);
    Archive oddOut = Archive::Storing();
    o.Serialize(oddOut);
    EXPECT_EQ(oddOut.Bytes(), odd);

    Archive shortIn = Archive::Loading({1, 2, 3});
    EXPECT_THROW(o.Serialize(shortIn), ArchiveError);
}

TEST(CDateTime, TimeValueRoundTrip)
{
    // ToCTime counts whole seconds, so the trip gives back an equal value only because At leaves
    // the milliseconds at 0.
    const CDateTime t = At(2024, 7, 1, 8, 15, 30);
    const CDateTime back(t.ToCTime());
    EXPECT_EQ(back, t);
}

} // namespace
