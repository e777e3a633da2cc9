/*
 * Feeds RemovableMedia a mount table as text, so the choice of drives can be checked without
 * mounting anything. A second test sets the environment variable that names extra folders and
 * looks at their place in the full list.
 */
#include "platform/RemovableMedia.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace {

TEST(RemovableMedia, TheUsersMountedDrivesFromTheMountTable)
{
    const std::string table = "sysfs /sys sysfs rw,nosuid 0 0\n"
                              "/dev/sda1 / ext4 rw,relatime 0 0\n"
                              "/dev/sdb1 /media/anne/USB\\040STICK vfat rw,nosuid,nodev 0 0\n"
                              "/dev/sdc1 /run/media/anne/CARD exfat rw 0 0\n"
                              "/dev/sdd1 /media/bob/THEIRS vfat rw 0 0\n"
                              "/dev/sde1 /media/annex/NOT_ANNE vfat rw 0 0\n"
                              "tmpfs /media/anne tmpfs rw 0 0\n"
                              "/dev/sdb1 /media/anne/USB\\040STICK vfat rw 0 0\n"
                              "broken-line\n";
    // The trailing slash counts: annex is not anne, and a mount on /media/anne itself is no drive
    // below it. The repeated USB line gives one entry, and the line without fields is passed over.
    EXPECT_EQ(RemovableMedia::MountPoints(table, "anne"),
              (std::vector<std::string>{"/media/anne/USB STICK", "/run/media/anne/CARD"}));
    EXPECT_TRUE(RemovableMedia::MountPoints(table, "").empty());
    EXPECT_TRUE(RemovableMedia::MountPoints(table, "../anne").empty());
    // \011 is octal for a tab and \134 for a backslash; the final \0 lacks three digits and stays
    // as written.
    EXPECT_EQ(RemovableMedia::UnescapeField("a\\011b\\134c\\0"), "a\tb\\c\\0");
}

TEST(RemovableMedia, TheSettingsFoldersComeFirst)
{
    testsupport::ScratchDir a, b;
    const std::string value =
        a.path().string() + ":" + (b.path() / "missing").string() + ":" + a.path().string();
    ::setenv(RemovableMedia::kFoldersVariable, value.c_str(), 1);
    // The variable is removed right after this call, before an assertion can leave the test, so
    // later tests do not see it.
    const std::vector<std::string> folders = RemovableMedia::Folders();
    ::unsetenv(RemovableMedia::kFoldersVariable);
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders[0], a.path().string());
    // The folder was named twice but may appear once only; drives of the machine may follow, so
    // the list's length is not checked.
    for (std::size_t i = 1; i < folders.size(); ++i)
        EXPECT_NE(folders[i], a.path().string());
}

} // namespace
