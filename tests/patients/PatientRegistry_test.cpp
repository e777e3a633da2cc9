/*
 * Exercises the patient registry through real files in a scratch folder, comparing the bytes on
 * disk as well as what the calls return. A test typically changes the list through one registry
 * object and then reads it back through a second one on the same folder, so that what is checked
 * has been through the file. The fake reporter is never handed to a registry; it gathers the
 * messages raised while it is in scope, so it has to exist before the calls whose messages count.
 * The later tests cover two processes at work together, lists of older formats, damaged files,
 * file names and the deletion of a test's files.
 */
#include "patients/PatientRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "data/COndrimaDoc.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"
#include "support/SmallDisk.h"

namespace {

using testsupport::FakeReporter;
using testsupport::ScratchDir;
namespace fs = std::filesystem;

// Turns readable hex into bytes. Characters that are not hex digits are dropped first, so the
// spaces in the literals are only for the reader. The digits are then taken in pairs, and an odd
// last digit is ignored: "0000D040 0200" gives 6 bytes.
std::vector<std::uint8_t> Hex(const std::string& hex)
{
    std::vector<std::uint8_t> out;
    std::string digits;
    for (char c : hex)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

std::vector<std::uint8_t> Bytes(const std::string& path)
{
    std::vector<std::uint8_t> out;
    ReadWholeFile(path, out);
    return out;
}

// Returns void because a fatal gtest assertion needs it. A failure here leaves this helper only,
// and the calling test runs on with the failure recorded.
void Write(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
}

// Gives the serials in list order, so comparing with a vector checks the order of the records as
// well as which ones are left.
std::vector<int> Serials(const PatientRegistry& registry)
{
    std::vector<int> out;
    for (const PatientRecord& r : registry.Records())
        out.push_back(r.serialNo);
    return out;
}

// The expected images of the file: a 12-byte header of three 4-byte fields, then one line of hex
// per record, holding the fields that AddTwo passes. Changing the stored format means changing
// these, and also the byte offsets used in AnUnreadableFileIsReportedAndNeverRewritten.
const char* const kEmptyRegistry = "0000D040 00000000 00000000";
const char* const kTwoRecords = "0000D040 02000000 02000000"
                                "01000000 02 5031 05 4D722E2041 28000000 01 4D 09 05 00 0000 05 03 E8070000"
                                "02000000 00 08 4D72732E205A6FEB 07000000 01 46 17 3B 00 0000 1D 02 D4070000";

// Needs a registry that has issued nothing yet, since it asserts that the two serials are 1 and 2.
void AddTwo(PatientRegistry& registry)
{
    // CDateTime takes hour, minute, second, day, month, year and milliseconds, so this is 09:05 on
    // 5 March 2024 plus 250 ms.
    ASSERT_EQ(registry.AddPatient("P1", "Mr. A", 40, "M", CDateTime(9, 5, 0, 5, 3, 2024, 250)), 1);
    // This record covers an empty patient ID, a leap day and a name with a single byte above 0x7F,
    // which has to reach the file as that one byte.
    ASSERT_EQ(registry.AddPatient("", "Mrs. Zo\xEB", 7, "F", CDateTime(23, 59, 0, 29, 2, 2004, 0)), 2);
}

TEST(PatientRegistry, ByteImagesOfAnEmptyAndATwoRecordRegistry)
{
    ScratchDir dir;
    FakeReporter reporter;
    PatientRegistry registry(dir.path().string());
    ASSERT_TRUE(registry.LoadOrSaveRegistry(true)); // a missing file is created empty
    EXPECT_EQ(Bytes(registry.RegistryPath()), Hex(kEmptyRegistry));
    // Asking for the next serial does not use it up: AddTwo still gets 1 afterwards.
    EXPECT_EQ(registry.GetNextSerialNo(), 1);

    AddTwo(registry);
    EXPECT_EQ(Bytes(registry.RegistryPath()), Hex(kTwoRecords)); // the milliseconds went

    PatientRegistry again(dir.path().string());
    ASSERT_TRUE(again.LoadOrSaveRegistry(true));
    ASSERT_TRUE(again.LoadOrSaveRegistry(true)); // a load replaces the list
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.LastSerial(), 2);
    const PatientRecord& second = again.Records().back();
    EXPECT_EQ(second.name, "Mrs. Zo\xEB");
    EXPECT_EQ(second.sex, "F");
    EXPECT_EQ(second.age, 7);
    EXPECT_TRUE(second.recordingStart == CDateTime(23, 59, 0, 29, 2, 2004, 0));
    // Passing false saves. Writing back a list that was just loaded has to give the same bytes,
    // which shows that loading loses nothing that saving needs.
    ASSERT_TRUE(again.LoadOrSaveRegistry(false));
    EXPECT_EQ(Bytes(registry.RegistryPath()), Hex(kTwoRecords));
    EXPECT_TRUE(reporter.messages.empty());
}

TEST(PatientRegistry, SerialsAreNeverIssuedTwice)
{
    ScratchDir dir;
    FakeReporter reporter;
    const std::string folder = dir.path().string();
    PatientRegistry registry(folder);
    for (const char* name : {"A", "B", "C"})
        registry.AddPatient("", name, 30, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0));

    ASSERT_TRUE(registry.LoadOrSaveRegistry(true));
    ASSERT_TRUE(registry.DeletePatient(3)); // the highest serial
    // This temporary object is given no load call, so the 4 has to come from the file. The highest
    // record left is 2, so a number worked out from the records alone would be 3 and would be
    // issued a second time.
    EXPECT_EQ(PatientRegistry(folder).GetNextSerialNo(), 4);
    EXPECT_EQ(registry.AddPatient("", "D", 30, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0)), 4);

    // The tail, then the head.
    ASSERT_TRUE(registry.LoadOrSaveRegistry(true));
    ASSERT_TRUE(registry.DeletePatient(4));
    ASSERT_TRUE(registry.DeletePatient(1));
    PatientRegistry reloaded(folder);
    ASSERT_TRUE(reloaded.LoadOrSaveRegistry(true));
    // Serials 1, 3 and 4 are gone and only 2 remains, yet the last issued serial stays 4 and the
    // next is 5. Deleting at either end of the list must not move the counter.
    EXPECT_EQ(Serials(reloaded), std::vector<int>({2}));
    EXPECT_EQ(reloaded.Records().front().name, "B");
    EXPECT_EQ(reloaded.LastSerial(), 4);
    EXPECT_EQ(reloaded.GetNextSerialNo(), 5);

    // Serials already in the list (imported tests) are stepped over.
    for (int serial : {101, 102, 105})
        reloaded.AppendRecord(serial, "", "Imported", 50, "F", CDateTime(8, 0, 0, 1, 6, 2003, 0));
    // The counter is put below the imported serials on purpose. Counting on from 100, 101 and 102
    // are taken and 103 is free, so 103 is expected and not 106: the search stops at the first
    // gap.
    reloaded.SetLastSerial(100);
    ASSERT_TRUE(reloaded.LoadOrSaveRegistry(false));
    EXPECT_EQ(PatientRegistry(folder).GetNextSerialNo(), 103);
    EXPECT_TRUE(reporter.messages.empty());
}

// A new test that was not made (a download that failed) gives its serial
// back with its entry, unless a later serial was issued meanwhile.
TEST(PatientRegistry, ATestNotMadeGivesItsSerialBack)
{
    ScratchDir dir;
    FakeReporter reporter;
    const std::string folder = dir.path().string();
    PatientRegistry registry(folder);
    const CDateTime start(8, 0, 0, 1, 6, 2020, 0);
    ASSERT_EQ(registry.AddPatient("", "A", 30, "M", start), 1);
    // If the withdrawal removed just the entry, the second round would be given 3 instead of 2.
    // The fresh object inside the loop checks that the returned serial has reached the file too.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_EQ(registry.AddPatient("", "B", 30, "M", start), 2);
        EXPECT_TRUE(registry.WithdrawNewPatient(2));
        EXPECT_EQ(PatientRegistry(folder).GetNextSerialNo(), 2);
    }
    ASSERT_EQ(registry.AddPatient("", "B", 30, "M", start), 2);

    ASSERT_EQ(registry.AddPatient("", "C", 30, "M", start), 3);
    ASSERT_EQ(registry.AddPatient("", "D", 30, "M", start), 4);
    EXPECT_TRUE(registry.WithdrawNewPatient(3)); // 4 came after it: 3 is not issued again
    PatientRegistry reloaded(folder);
    ASSERT_TRUE(reloaded.LoadOrSaveRegistry(true));
    // The entry of 3 goes although its serial is not given back. Lowering the counter to 2 here
    // would lead to 3 and then 4 being issued again, while 4 is still in the list.
    EXPECT_EQ(Serials(reloaded), std::vector<int>({1, 2, 4}));
    EXPECT_EQ(reloaded.GetNextSerialNo(), 5);

    const auto before = Bytes(registry.RegistryPath());
    EXPECT_FALSE(registry.WithdrawNewPatient(9)); // never issued: nothing to undo, nothing said
    EXPECT_EQ(Bytes(registry.RegistryPath()), before);
    EXPECT_TRUE(reporter.messages.empty());
}

// Two programs on one registry, each with its registry object, add tests and
// delete some of their own as fast as they can: at the end every add and every
// delete is there, and no serial was issued twice.
TEST(PatientRegistry, TwoProgramsChangingItAtOnceLoseNothing)
{
    ScratchDir dir;
    const std::string folder = dir.path().string();
    constexpr int kAdds = 150;
    // Runs in a forked child and never returns. The registry is built after the fork, so the two
    // processes share nothing but the folder. Ending with _exit keeps the child from going on with
    // the parent's test body and from running destructors on its copy of the scratch folder. Exit
    // code 3 tells the parent that a message was raised.
    const auto program = [&](int who) {
        FakeReporter quiet;
        PatientRegistry registry(folder);
        std::string log;
        for (int i = 0; i < kAdds; ++i) {
            const std::string name = "P" + std::to_string(who) + "-" + std::to_string(i);
            const int serial = registry.AddPatient("", name, 30, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0));
            // The name and serial are logged even when the add failed and gave 0, so that the
            // parent can find the failure.
            log += name + " " + std::to_string(serial) + "\n";
            // Every third test goes again, while the other program goes on adding.
            if (i % 3 == 0 && serial != 0 && !registry.DeletePatient(serial))
                log += "delete failed\n";
        }
        // A child's memory is lost to the parent, so its results go back through a file, one for
        // each program.
        AppendToFile(dir.file("log" + std::to_string(who)),
                     std::vector<std::uint8_t>(log.begin(), log.end()));
        ::_exit(quiet.messages.empty() ? 0 : 3);
    };
    pid_t children[2];
    for (int who = 0; who < 2; ++who) {
        children[who] = ::fork();
        ASSERT_GE(children[who], 0);
        if (children[who] == 0)
            program(who);
    }
    // Both children have to be finished before the logs and the registry are read, otherwise the
    // counts below could be taken halfway.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program was told something";
    }

    std::map<int, std::string> issued; // serial -> name
    std::set<std::string> expected;
    for (int who = 0; who < 2; ++who) {
        std::ifstream log(dir.file("log" + std::to_string(who)));
        std::string name;
        int serial = 0;
        int adds = 0;
        // A "delete failed" line stops this loop, because "failed" does not parse as a number. The
        // adds then fall short: a failure at i = 147, the last delete, leaves 148 instead of 150.
        while (log >> name >> serial) {
            EXPECT_NE(serial, 0) << name;
            // The map is keyed by serial, so emplace reports false when either program was already
            // given that number.
            EXPECT_TRUE(issued.emplace(serial, name).second) << "serial " << serial << " issued twice";
            // The part after the hyphen is the loop index: "P1-42" gives 42, which is divisible by
            // 3, so that test was deleted and must not be expected.
            const int i = std::stoi(name.substr(name.find('-') + 1));
            if (i % 3 != 0)
                expected.insert(name);
            ++adds;
        }
        EXPECT_EQ(adds, kAdds);
    }
    PatientRegistry registry(folder);
    ASSERT_TRUE(registry.LoadOrSaveRegistry(true));
    std::set<std::string> names;
    for (const PatientRecord& r : registry.Records()) {
        // For a serial that nobody logged, operator[] gives an empty name, so a stray record shows
        // up as a mismatch.
        EXPECT_EQ(issued[r.serialNo], r.name);
        names.insert(r.name);
    }
    EXPECT_EQ(names, expected);
    // The set of names would hide an entry listed twice; the count does not. Each program deletes
    // 50 of its 150 tests, so 200 are left.
    EXPECT_EQ(registry.Count(), static_cast<int>(expected.size()));
    // With 300 adds the last serial is exactly 300: none was issued twice, none was skipped, and
    // the deletes gave none back.
    EXPECT_EQ(registry.LastSerial(), 2 * kAdds);
}

TEST(PatientRegistry, UpdateReplacesTheFieldsAndKeepsTheSerial)
{
    ScratchDir dir;
    FakeReporter reporter;
    PatientRegistry registry(dir.path().string());
    AddTwo(registry);
    // Every field differs from what AddTwo stored, so one left out of the update would show. The
    // 999 ms are dropped in the file, as the comparison with 0 below expects.
    ASSERT_TRUE(registry.UpdatePatient(1, "ID9", "Mr. B", 41, "F", CDateTime(10, 30, 15, 6, 3, 2024, 999)));
    PatientRegistry reloaded(dir.path().string());
    ASSERT_TRUE(reloaded.LoadOrSaveRegistry(true));
    const PatientRecord& r = reloaded.Records().front();
    EXPECT_EQ(r.serialNo, 1);
    EXPECT_EQ(r.patientId, "ID9");
    EXPECT_EQ(r.name, "Mr. B");
    EXPECT_EQ(r.age, 41);
    EXPECT_EQ(r.sex, "F");
    EXPECT_TRUE(r.recordingStart == CDateTime(10, 30, 15, 6, 3, 2024, 0));
    EXPECT_EQ(Serials(reloaded), std::vector<int>({1, 2}));
}

TEST(PatientRegistry, AnUnknownSerialIsReportedAndTheFileLeftUnchanged)
{
    ScratchDir dir;
    FakeReporter reporter;
    PatientRegistry registry(dir.path().string());
    AddTwo(registry);
    const auto before = Bytes(registry.RegistryPath());

    // Update and delete are both tried with a serial that is not in the list, and each has to
    // raise one message of its own, hence the two checked below.
    EXPECT_FALSE(registry.UpdatePatient(7, "", "X", 1, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0)));
    ASSERT_TRUE(registry.LoadOrSaveRegistry(true));
    EXPECT_FALSE(registry.DeletePatient(7));

    ASSERT_EQ(reporter.messages.size(), 2u);
    for (const auto& m : reporter.messages) {
        EXPECT_EQ(m.text, "No matching record found!");
        EXPECT_EQ(m.title, "Error!");
        EXPECT_EQ(m.buttonSet, kButtonsOk);
        EXPECT_FLOAT_EQ(m.xFraction, 0.3f);
        EXPECT_FLOAT_EQ(m.yFraction, 0.4f);
    }
    EXPECT_EQ(Bytes(registry.RegistryPath()), before);
}

// A registry as a version before 4.2 wrote it: its version, its last serial,
// and its records in the form it had (never read: their layout is not known).
std::vector<std::uint8_t> OldRegistry(float version, int lastSerial, const std::vector<int>& serials)
{
    Archive ar = Archive::Storing();
    ar.WriteFloat(version);
    // A negative last serial asks for the shortest old file, which is just the 4 bytes of the
    // version with no serial or count to read.
    if (lastSerial < 0)
        return ar.TakeBytes(); // a list of its version alone
    ar.WriteInt(lastSerial);
    ar.WriteInt(static_cast<int>(serials.size()));
    for (int serial : serials) {
        ar.WriteInt(serial);
        ar.WriteString("Mr. Old");
        ar.WriteInt(60);
        ar.WriteString("M");
        CDateTime(9, 0, 0, 1, 2, 2003, 0).Serialize(ar);
    }
    return ar.TakeBytes();
}

// A list of an older version is told the first time it is loaded, kept aside
// byte for byte (beside an earlier copy, never over it) and replaced by a new
// list whose serials go on above the old list's and the folder's tests; the
// next test never takes a serial the old list held.
TEST(PatientRegistry, AnOldListIsToldKeptAsideAndItsSerialsAreNotIssuedAgain)
{
    // The expected next serial is one above the larger of the old list's last serial and the
    // highest test file in the folder: 7 and 12 give 13, and 7 with no test file gives 8. With the
    // version alone, the folder's 4 is all there is to go by, giving 5.
    const struct {
        const char* what;
        std::vector<std::uint8_t> old;
        int folderTest;   // the serial of a test file in the folder, 0 for none
        bool earlierCopy; // a PatientDetails.dat.old there already
        bool addFirst;    // the first use is an add, not a load
        const char* keptAs;
        int next;
    } cases[] = {
        {"a 4.1 list of serials 6 and 7", OldRegistry(4.1f, 7, {6, 7}), 0, false, false,
         "PatientDetails.dat.old", 8},
        {"its tests numbered higher", OldRegistry(4.1f, 7, {6, 7}), 12, false, false,
         "PatientDetails.dat.old", 13},
        {"a list of its version alone", OldRegistry(3.5f, -1, {}), 4, false, false, "PatientDetails.dat.old",
         5},
        {"an earlier copy kept", OldRegistry(4.1f, 2, {2}), 0, true, false, "PatientDetails.dat.old1", 3},
        {"first met by an add", OldRegistry(4.1f, 7, {6, 7}), 0, false, true, "PatientDetails.dat.old", 8},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        FakeReporter reporter;
        const std::string folder = dir.path().string();
        PatientRegistry registry(folder);
        // The registry object is built before the old file is there, so the old format has to be
        // noticed at first use, by a load or an add.
        Write(registry.RegistryPath(), c.old);
        // The test file is empty, so its serial can come only from its name, where it stands
        // between the sex and the date.
        if (c.folderTest > 0)
            std::ofstream(
                dir.file("Mr. Old 60Y M " + std::to_string(c.folderTest) + " 01-02-2003 09-00 hrs.ecg"))
                << "";
        if (c.earlierCopy)
            Write(registry.RegistryPath() + ".old", {1, 2, 3});

        if (c.addFirst) {
            EXPECT_EQ(registry.AddPatient("", "A", 30, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0)), c.next)
                << c.what;
        } else {
            ASSERT_TRUE(registry.LoadOrSaveRegistry(true)) << c.what;
            EXPECT_EQ(registry.Count(), 0) << c.what;
            EXPECT_EQ(registry.GetNextSerialNo(), c.next) << c.what;
        }
        // There is one message in all, although the load case has also asked for the next serial
        // by now.
        ASSERT_EQ(reporter.messages.size(), 1u) << c.what;
        // The version in the message is picked from the stored float. 4.1f is 0x40833333,
        // little-endian in the file, so byte 3 is 0x40 and byte 2 is 0x83; 3.5f is 0x40600000 and
        // fails the second comparison. A case with a third version would need this choice
        // extended.
        EXPECT_EQ(reporter.messages[0].text,
                  StrFormat("The patient list PatientDetails.dat was written by an older version of the "
                            "program (format %.1f), whose list this version cannot read.\n\nIt has been kept "
                            "as %s and a new, empty list started; the tests of the old list can still be "
                            "opened with Review saved test. New tests are numbered from %d on, above every "
                            "serial number of the old list and of the tests in this folder.",
                            c.old[3] == 0x40 && c.old[2] == 0x83 ? 4.1 : 3.5, c.keptAs, c.next))
            << c.what;
        EXPECT_EQ(Bytes(dir.file(c.keptAs)), c.old) << c.what;
        if (c.earlierCopy) {
            EXPECT_EQ(Bytes(registry.RegistryPath() + ".old"), (std::vector<std::uint8_t>{1, 2, 3}));
        }

        // The new list is told no more, and goes on from there.
        PatientRegistry later(folder);
        ASSERT_TRUE(later.LoadOrSaveRegistry(true)) << c.what;
        const int serial = later.AddPatient("", "B", 30, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0));
        // When the first use was an add, it has already taken the expected serial, so this one is
        // the next: 8 and then 9.
        EXPECT_EQ(serial, c.addFirst ? c.next + 1 : c.next) << c.what;
        EXPECT_EQ(reporter.messages.size(), 1u) << c.what;
    }
}

// An old list on a disk too full to keep it aside is not replaced: the user
// is told, the file stays as it was, and the serials still go on above it.
TEST(PatientRegistry, AnOldListThatCannotBeKeptAsideStays)
{
    ScratchDir dir;
    const testsupport::SmallDisk small(dir.path() / "disk", 8 * 1024);
    if (!small.Mounted())
        GTEST_SKIP() << small.Problem();
    const std::string folder = (dir.path() / "disk").string();
    PatientRegistry registry(folder);
    const auto old = OldRegistry(4.1f, 7, {6, 7});
    Write(registry.RegistryPath(), old);
    // The filler goes in after the old list, since both writes have to succeed. Together they are
    // meant to leave too little of the 8 KiB for a second copy of the list.
    ASSERT_TRUE(WriteFileAtomic(JoinPath(folder, "filler"), std::vector<std::uint8_t>(4096, 0)));

    FakeReporter reporter;
    // The load still succeeds, and the next serial is still known from the old list's 7, but an
    // add is refused with 0 below, because saving it would overwrite the one copy of the old list.
    EXPECT_TRUE(registry.LoadOrSaveRegistry(true));
    EXPECT_EQ(registry.GetNextSerialNo(), 8);
    ASSERT_FALSE(reporter.messages.empty());
    // rfind with position 0 can match only at the start, so this checks how the message begins and
    // leaves the reason in the brackets open.
    EXPECT_EQ(
        reporter.messages[0].text.rfind("The old patient list PatientDetails.dat could not be kept aside "
                                        "(",
                                        0),
        0u)
        << reporter.messages[0].text;
    EXPECT_EQ(Bytes(registry.RegistryPath()), old);
    EXPECT_FALSE(fs::exists(registry.RegistryPath() + ".old"));
    EXPECT_EQ(registry.AddPatient("", "A", 30, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0)), 0);
    EXPECT_EQ(Bytes(registry.RegistryPath()), old);
}

TEST(PatientRegistry, AnUnreadableFileIsReportedAndNeverRewritten)
{
    ScratchDir dir;
    const auto golden = Hex(kTwoRecords);
    auto truncated = golden;
    // Cutting 5 bytes ends the file inside the second record, while the header still promises two.
    truncated.resize(golden.size() - 5);
    auto hugeCount = golden;
    // The count is the third header field, at bytes 8 to 11, lowest byte first. 0xE8 and 0x03 make
    // 0x03E8, which is 1000.
    hugeCount[8] = 0xE8;
    hugeCount[9] = 0x03; // 1000 records
    auto negativeCount = golden;
    // Byte 11 is the highest byte of the count, so 0xFF sets the sign: 0xFF000002 read as a signed
    // int is -16777214.
    negativeCount[11] = 0xFF;
    auto longString = golden;
    // Offset 16 is the 12-byte header plus the 4-byte serial of the first record. The length
    // becomes 254, but only 56 bytes follow it.
    longString[16] = 0xFE; // patient ID length past the end

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{"truncated", truncated},
                 {"count too large", hugeCount},
                 {"negative count", negativeCount},
                 {"string too long", longString},
                 {"header cut", Hex("0000D040 0200")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeReporter reporter;
        PatientRegistry registry(dir.path().string());
        // The folder is shared by the cases, and each one overwrites the file that the case before
        // it left.
        Write(registry.RegistryPath(), c.bytes);

        // After a failed load every way of changing the file is tried in turn, a plain save
        // included. Any of them going through would replace the user's damaged but perhaps
        // recoverable list with an almost empty one, so the bytes are compared after the last
        // attempt.
        EXPECT_FALSE(registry.LoadOrSaveRegistry(true));
        EXPECT_TRUE(registry.IsDamaged());
        EXPECT_EQ(registry.Count(), 0);
        EXPECT_EQ(registry.GetNextSerialNo(), 0);
        EXPECT_EQ(registry.AddPatient("", "A", 30, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0)), 0);
        EXPECT_FALSE(registry.UpdatePatient(1, "", "A", 30, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0)));
        EXPECT_FALSE(registry.DeletePatient(1));
        EXPECT_FALSE(registry.LoadOrSaveRegistry(false));
        EXPECT_EQ(Bytes(registry.RegistryPath()), c.bytes);
        ASSERT_FALSE(reporter.messages.empty());
        EXPECT_NE(reporter.messages.front().text.find("PatientDetails.dat cannot be read"),
                  std::string::npos);
    }

    if (::geteuid() != 0) { // permissions do not stop root
        FakeReporter reporter;
        PatientRegistry registry(dir.path().string());
        Write(registry.RegistryPath(), golden);
        // On POSIX a rename can replace a file that has no permissions at all, since that depends
        // on the folder. The system would not necessarily stop a rewrite here, so the registry has
        // to refuse by itself once it cannot read the list.
        fs::permissions(registry.RegistryPath(), fs::perms::none);
        EXPECT_FALSE(registry.LoadOrSaveRegistry(true));
        EXPECT_EQ(registry.AddPatient("", "A", 30, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0)), 0);
        // Reading rights have to come back before the test can compare the contents.
        fs::permissions(registry.RegistryPath(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(Bytes(registry.RegistryPath()), golden);
    }
}

// Two separate routines build the name, one from a registry record and one from an open document.
// If they disagreed, the registry would look for files under names that the document never used.
TEST(PatientRegistry, FileNamesAreTheDocumentsBaseName)
{
    const struct {
        const char* name;
        int age;
        const char* sex;
        int serial;
        CDateTime start;
    } cases[] = {
        {"Mr. John Smith", 45, "M", 12, CDateTime(9, 5, 0, 5, 3, 2024, 0)},
        {"Miss. Zo\xEB Adams", 23, "F", 102, CDateTime(17, 5, 0, 14, 10, 2003, 0)},
        {"../../x", 1, "M", 3, CDateTime(0, 0, 0, 1, 1, 2001, 0)},
        {"  A/B:C*?<>|\"", 99, "F", 7, CDateTime(23, 59, 0, 31, 12, 2030, 0)},
    };
    for (const auto& c : cases) {
        COndrimaDoc doc;
        doc.m_patientName = c.name;
        doc.m_age = c.age;
        doc.m_sex = c.sex;
        doc.m_serialNo = c.serial;
        *doc.GetStartTime() = c.start;
        // The document's name comes with its folder, which FileNameOf takes off before the
        // comparison.
        doc.m_testFolder = "/some/folder";
        PatientRecord record;
        record.name = c.name;
        record.age = c.age;
        record.sex = c.sex;
        record.serialNo = c.serial;
        record.recordingStart = c.start;
        for (const char* ext : {"hol", "ecg", ""})
            EXPECT_EQ(PatientRegistry::BuildFileName(record, ext), FileNameOf(doc.BuildTestFileName(ext)))
                << c.name;
    }
    // The loop shows only that the two routines agree, and it would still pass if both changed
    // alike. This literal fixes the format itself: age with Y, sex, serial, day-month-year, then
    // hour-minute.
    PatientRecord plain;
    plain.name = "Mr. John Smith";
    plain.age = 45;
    plain.sex = "M";
    plain.serialNo = 12;
    plain.recordingStart = CDateTime(9, 5, 0, 5, 3, 2024, 0);
    EXPECT_EQ(PatientRegistry::BuildFileName(plain, "hol"),
              "Mr. John Smith 45Y M 12 05-03-2024 09-05 hrs.hol");
}

// Sets up four tests with serials 1 to 4 in a "tests" subfolder, so that there is a place outside
// the registry's folder where a wrong deletion would show.
class DeleteTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry member was built before this body runs, but its folder has to exist before
        // the first add writes to it.
        fs::create_directories(m_folder);
        for (const char* name : {"Mr. A", "Mrs. B", "Mr. NoEcg", "../victim"})
            ASSERT_NE(m_registry.AddPatient("", name, 30, "M", CDateTime(8, 0, 0, 1, 6, 2020, 0)), 0);
        ASSERT_TRUE(m_registry.LoadOrSaveRegistry(true));
        // The tests work from copies, because deleting changes the registry's own list.
        m_records.assign(m_registry.Records().begin(), m_registry.Records().end());
        for (const PatientRecord& r : m_records) {
            for (const char* ext : {"hol", "ecg", "bit", "tpt", "trd", "evg"}) {
                // This patient gets every file but the .ecg, which sets up the case where a
                // deletion has to stop early.
                if (r.name == "Mr. NoEcg" && std::string(ext) == "ecg")
                    continue;
                Touch(fs::path(m_folder) / PatientRegistry::BuildFileName(r, ext));
            }
        }
        // What an unsanitised "../victim" would have reached, outside the folder.
        for (const char* ext : {"hol", "ecg"})
            Touch(m_dir.path() / ("victim 30Y M 4 01-06-2020 08-00 hrs." + std::string(ext)));
        Touch(fs::path(m_folder) / "unrelated.txt");
    }

    static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

    // Lists from the scratch root rather than from the registry's folder, so files outside it are
    // watched as well. The registry file is left out because its presence is not what these tests
    // compare.
    std::set<std::string> Files() const
    {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(m_dir.path()))
            if (e.is_regular_file() && e.path().filename() != PatientRegistry::kFileName)
                out.insert(fs::relative(e.path(), m_dir.path()).string());
        return out;
    }

    std::string Rel(const PatientRecord& r, const char* ext) const
    {
        return "tests/" + PatientRegistry::BuildFileName(r, ext);
    }

    // Members are initialised in the order they are declared: the folder needs the scratch
    // directory and the registry needs the folder, so this order has to stay.
    ScratchDir m_dir;
    std::string m_folder = (m_dir.path() / "tests").string();
    PatientRegistry m_registry{m_folder};
    std::vector<PatientRecord> m_records;
};

TEST_F(DeleteTests, RemoveExactlyTheTestsFilesAndEntries)
{
    FakeReporter reporter;
    const auto before = Files();
    // Picks a complete test, the one without an .ecg and the one named "../victim". Serial 2 is
    // left out, so its files and its entry have to survive.
    const std::vector<PatientRecord> chosen = {m_records[0], m_records[2], m_records[3]};
    EXPECT_EQ(m_registry.DeleteTests(chosen, ""), std::vector<bool>({true, true, true}));

    std::set<std::string> expected = before;
    // The .evg files are missing from this list because they are expected to stay. Of the 26
    // files, 5 go for each of the two complete tests and 1 for the test without an .ecg, leaving
    // 15.
    for (const char* ext : {"hol", "ecg", "bit", "tpt", "trd"}) {
        expected.erase(Rel(m_records[0], ext));
        expected.erase(Rel(m_records[3], ext));
    }
    expected.erase(Rel(m_records[2], "hol")); // without its .ecg the rest stays
    EXPECT_EQ(Files(), expected);
    EXPECT_TRUE(expected.count("victim 30Y M 4 01-06-2020 08-00 hrs.hol"));

    PatientRegistry reloaded(m_folder);
    ASSERT_TRUE(reloaded.LoadOrSaveRegistry(true));
    // The test without an .ecg loses its entry too and counts as deleted, even though most of its
    // files stay.
    EXPECT_EQ(Serials(reloaded), std::vector<int>({2}));
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(DeleteTests, TheOpenTestIsRefused)
{
    FakeReporter reporter;
    const auto before = Files();
    // The open test is given by its .hol file name without a folder, the form that BuildFileName
    // returns.
    const std::string open = PatientRegistry::BuildFileName(m_records[1], "hol");
    EXPECT_EQ(m_registry.DeleteTests({m_records[1]}, open), std::vector<bool>({false}));
    EXPECT_EQ(Files(), before);
    // A refusal has to leave both the files and the entry, since removing just one would leave an
    // entry without a test or a test without an entry.
    EXPECT_EQ(Serials(m_registry), std::vector<int>({1, 2, 3, 4}));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].text.find("open"), std::string::npos);
}

} // namespace
