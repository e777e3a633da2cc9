/*
 * Checks how a patient's name, age, sex, a number and the start time become the base name of a
 * test's files, and how folder, base and extension join into a path. The base names share one
 * fixed start, so they end alike in 05-03-2024 09-05 hrs. The tests go from ordinary input,
 * through characters that would change the path or that Windows does not allow in file names, to
 * texts too long for a file name.
 */
#include "data/TestBaseName.h"

#include "data/CDateTime.h"

#include <gtest/gtest.h>

namespace {

const CDateTime kStart(9, 5, 0, 5, 3, 2024, 0);

TEST(TestBaseName, OrdinaryNamesKeepTheirForm)
{
    EXPECT_EQ(TestBaseName("Mr. John Smith", 45, "M", 12, kStart),
              "Mr. John Smith 45Y M 12 05-03-2024 09-05 hrs");
    EXPECT_EQ(TestFilePath("/tests", TestBaseName("Mr. John Smith", 45, "M", 12, kStart), "hol"),
              "/tests/Mr. John Smith 45Y M 12 05-03-2024 09-05 hrs.hol");
    EXPECT_EQ(TestFilePath("/tests", "base", ""), "/tests/base.");
    EXPECT_EQ(TestFilePath("", "base", "ecg"), "base.ecg");
    // Leading blanks go; letter case and accents stay (Windows-1252 e-acute becomes UTF-8).
    EXPECT_EQ(TestBaseName("  ren\xE9 O'Neil-Smith", 7, "F", 3, kStart),
              "ren\xC3\xA9 O'Neil-Smith 7Y F 3 05-03-2024 09-05 hrs");
    EXPECT_EQ(TestBaseName("", 0, "M", 0, kStart), "0Y M 0 05-03-2024 09-05 hrs");
}

TEST(TestBaseName, HostileNamesStayInsideTheFolder)
{
    struct Case {
        std::string name;
        std::string want;
    };
    const Case cases[] = {
        {"../x", ".._x"},
        {"a/b", "a_b"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {std::string("a\0b", 3), "a_b"},
        {"tab\there\nnew\x7F", "tab_here_new_"},
        {"/etc/passwd", "_etc_passwd"},
    };
    for (const Case& c : cases) {
        const std::string base = TestBaseName(c.name, 45, "M", 12, kStart);
        EXPECT_EQ(base, c.want + " 45Y M 12 05-03-2024 09-05 hrs") << c.name;
        EXPECT_EQ(base.find('/'), std::string::npos);
    }
    EXPECT_EQ(TestBaseName("Ann", 45, "F/../..", 12, kStart), "Ann 45Y F_.._.. 12 05-03-2024 09-05 hrs");
}

TEST(TestBaseName, LongNamesAreCappedWithinAFileName)
{
    const std::string base = TestBaseName(std::string(300, 'a'), 45, std::string(300, 'M'), 12, kStart);
    // The 4 leaves room for a dot and a three-letter extension such as .hol, so the whole file
    // name fits in 255 bytes.
    EXPECT_LE(base.size() + 4, 255u);
    const std::string tail = " 12 05-03-2024 09-05 hrs";
    EXPECT_EQ(base.substr(base.size() - tail.size()), tail);
    EXPECT_EQ(base.substr(0, 4), "aaaa");
    EXPECT_NE(base.find("a 45Y M"), std::string::npos);
    // Accented characters take two or three bytes each in UTF-8; the cut never splits one.
    const std::string accented = TestBaseName(std::string(300, '\x80'), 1, "M", 1, kStart); // the euro sign
    EXPECT_LE(accented.size() + 4, 255u);
    EXPECT_EQ(accented.substr(0, 3), "\xE2\x82\xAC");
    // The euro sign takes three bytes, so a name of whole characters ends at a multiple of three.
    EXPECT_EQ(accented.find(" 1Y M 1 ") % 3, 0u);
}

} // namespace
