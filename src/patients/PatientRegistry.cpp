/*
 * Keeps the list of tests in one archive file and issues their serial numbers. Adding, updating,
 * deleting and withdrawing a test go through Change, which locks the file, reads it into
 * m_records, runs the edit and writes the list back. Read and Write hand their message back as
 * text, and Tell shows it after the lock is gone. m_oldFormatLoaded ties the handling of an old
 * list together: Serialize sets it, Read then works out the first new serial, and Write copies the
 * old file aside before replacing it. m_damaged blocks Write and Save until a later read succeeds.
 */
#include "patients/PatientRegistry.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <regex>
#include <system_error>

#include "data/TestBaseName.h"
#include "data/TestFileSet.h"
#include "platform/Archive.h"
#include "platform/FileLock.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"

namespace {

// A file below this version counts as an old list; one from exactly 4.2 on is read with the record
// layout of Serialize. Both sides of the comparison are floats, so a stored 4.2 compares equal.
constexpr float kFirstRecordVersion = 4.2f;
// serial, three empty strings, age and the 11-byte start: the least a record can take.
constexpr std::size_t kMinRecordBytes = 4 + 1 + 1 + 4 + 1 + 11;
constexpr const char* kAttention = "Attention Please...";

void ReportNoMatch()
{
    Reporter().ReportAt("No matching record found!", "Error!", kButtonsOk, 0.3f, 0.4f);
}

// Through local time and back, which also drops the milliseconds. A start that
// is no valid time is kept as it is, without its milliseconds.
CDateTime NormalisedStart(const CDateTime& start)
{
    const std::int64_t t = start.ToCTime();
    if (t >= 0)
        return CDateTime(t);
    return CDateTime(start.Hour(), start.Minute(), start.Second(), start.Day(), start.Month(), start.Year(),
                     0);
}

// The highest serial number that a test of `folder` carries in its file names
// (name, age, sex, serial, date, time, "hrs", the extension); 0 for none.
int HighestSerialOfTests(const std::string& folder)
{
    // The serial is the number followed by exactly two words and "hrs": a name ending in " 12
    // <date> <time> hrs.hol" gives 12, and the age further left is passed over. At most nine
    // digits match, so std::stoi cannot overflow an int.
    static const std::regex kTestFile(R"(^.* ([0-9]{1,9}) [^ ]+ [^ ]+ hrs\.[A-Za-z]+$)");
    int highest = 0;
    std::error_code ec;
    // An error while opening or stepping through the folder ends the loop, and the highest serial
    // found up to then is returned.
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::smatch match;
        const std::string name = it->path().filename().string();
        if (std::regex_match(name, match, kTestFile))
            highest = std::max(highest, std::stoi(match[1].str()));
    }
    return highest;
}

// What a registry with no record and no serial issued holds.
std::vector<std::uint8_t> EmptyRegistryImage()
{
    // Must keep the order in which Serialize reads: version, last serial, record count.
    Archive ar = Archive::Storing();
    ar.WriteFloat(PatientRegistry::kFormatVersion);
    ar.WriteInt(0);
    ar.WriteInt(0);
    return ar.TakeBytes();
}

} // namespace

PatientRegistry::PatientRegistry(std::string folder) : m_folder(std::move(folder)) {}

std::string PatientRegistry::RegistryPath() const
{
    return JoinPath(m_folder, kFileName);
}

bool PatientRegistry::LoadOrSaveRegistry(bool load)
{
    return load ? Load() : Save();
}

// Both directions live here so that the field order stays the same; a field added to one branch
// must be added to the other at the same place.
void PatientRegistry::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteFloat(kFormatVersion);
        ar.WriteInt(m_lastSerial);
        ar.WriteInt(Count());
        for (PatientRecord& r : m_records) {
            ar.WriteInt(r.serialNo);
            ar.WriteString(r.patientId);
            ar.WriteString(r.name);
            ar.WriteInt(r.age);
            ar.WriteString(r.sex);
            r.recordingStart.Serialize(ar);
        }
        return;
    }
    const float version = ar.ReadFloat();
    // An old list leaves m_records untouched and is no error.
    if (version < kFirstRecordVersion) {
        // Its records are not read; its last serial, where every version
        // keeps it, stays issued.
        m_oldFormatLoaded = true;
        m_oldFormatVersion = version;
        // An old file that ends after its version is accepted with the last serial unchanged, and
        // a negative serial counts as 0.
        if (ar.Remaining() >= 4)
            m_lastSerial = std::max(ar.ReadInt(), 0);
        return;
    }
    const std::int32_t lastSerial = ar.ReadInt();
    const std::int32_t count = ar.ReadInt();
    // Refuses a false count before any record is read. With 44 bytes left, at 22 bytes for the
    // smallest record, a count of 2 passes and 3 is refused.
    if (count < 0 || static_cast<std::size_t>(count) > ar.Remaining() / kMinRecordBytes)
        throw ArchiveError(StrFormat("record count %d does not fit the file", count));
    // Records gather in a local list, so an ArchiveError halfway leaves m_records and m_lastSerial
    // as they were.
    std::list<PatientRecord> records;
    for (std::int32_t i = 0; i < count; ++i) {
        PatientRecord r;
        r.serialNo = ar.ReadInt();
        r.patientId = ar.ReadString();
        r.name = ar.ReadString();
        r.age = ar.ReadInt();
        r.sex = ar.ReadString();
        r.recordingStart.Serialize(ar);
        records.push_back(std::move(r));
    }
    m_lastSerial = lastSerial;
    // The records are added behind those already in the list, so a caller that wants the file to
    // replace the list must clear it first, as Read does.
    m_records.splice(m_records.end(), records);
}

bool PatientRegistry::Read(std::string& problem)
{
    // Each read starts from nothing, so the flags describe the latest read only.
    m_records.clear();
    m_lastSerial = 0;
    m_oldFormatLoaded = false;
    m_damaged = false;
    const std::string path = RegistryPath();

    std::error_code ec;
    // symlink_status looks at the entry itself, so a link whose target is gone does not count as a
    // missing file and is not replaced by an empty list.
    const std::filesystem::file_status st = std::filesystem::symlink_status(path, ec);
    if (st.type() == std::filesystem::file_type::not_found) {
        // Only a registry that is not there yet starts empty; it is made at
        // once, unless another program has just made it.
        WriteNewFileAtomic(path, EmptyRegistryImage());
        if (!FileExists(path))
            return true; // the folder takes no file; a save will say why
        // The search for the missing file may have left its error in ec; the file exists now, and
        // a leftover error would have it refused below.
        ec.clear();
    }

    std::string reason;
    std::vector<std::uint8_t> bytes;
    // An error other than a missing file, such as denied access, skips the reading and is reported
    // as an unreadable list.
    bool ok = !ec && ReadWholeFile(path, bytes, &reason, FileLimit::kRegistry);
    if (ec)
        reason = ec.message();
    if (ok) {
        try {
            Archive ar = Archive::Loading(std::move(bytes));
            Serialize(ar);
        } catch (const ArchiveError& e) {
            reason = e.what();
            ok = false;
        }
    }
    // The tests an old list held keep their serials too: their file names carry them.
    if (ok && m_oldFormatLoaded) {
        // With a last serial of 40 in the old list and a test numbered 57 in the folder,
        // m_lastSerial becomes 57 and new tests start at 58.
        m_lastSerial = std::max(m_lastSerial, HighestSerialOfTests(m_folder));
        m_firstNewSerial = NextSerial();
    }
    if (!ok) {
        m_records.clear();
        m_lastSerial = 0;
        m_damaged = true;
        problem = StrFormat("The patient list %s cannot be read (%s).\nIt has been left as it is and "
                            "no change can be saved to it.",
                            kFileName, reason.c_str());
    }
    return ok;
}

// This first read takes no lock. An old list is then read again under the lock by Change, whose
// edit returns true without touching the list, just to make Write run. Change calls Read and not
// Load, so it does not come back here.
bool PatientRegistry::Load()
{
    std::string problem;
    const bool ok = Read(problem);
    if (!problem.empty())
        Reporter().Report(problem, kAttention, kButtonsOk);
    // A list of an older version is set aside and a new one started at once
    // (which tells the user), so that it is told once. Where that cannot be
    // done (told too), the list read stands.
    if (ok && m_oldFormatLoaded)
        Change([] { return true; });
    return ok;
}

bool PatientRegistry::KeepOldFormatFile(std::string& problem)
{
    const std::string path = RegistryPath();
    // With no file there is nothing to keep, and no notice is prepared.
    if (!FileExists(path))
        return true;
    // Tries the ending ".old" first, then ".old1" up to ".old99", so that earlier copies are kept.
    std::string backup = path + ".old";
    for (int n = 1; FileExists(backup) && n < 100; ++n)
        backup = StrFormat("%s.old%d", path.c_str(), n);
    // Whole or not at all, under a name nothing holds.
    std::string reason;
    if (!CopyFileAtomic(path, backup, &reason)) {
        problem = StrFormat("The old patient list %s could not be kept aside (%s), so it was not replaced.",
                            kFileName, reason.c_str());
        return false;
    }
    // Only stored here, because the new list is not written yet; Tell shows it once the save has
    // succeeded.
    m_notice = StrFormat(
        "The patient list %s was written by an older version of the program (format %.1f), whose list "
        "this version cannot read.\n\nIt has been kept as %s and a new, empty list started; the tests "
        "of the old list can still be opened with Review saved test. New tests are numbered from %d on, "
        "above every serial number of the old list and of the tests in this folder.",
        kFileName, static_cast<double>(m_oldFormatVersion), FileNameOf(backup).c_str(), m_firstNewSerial);
    return true;
}

bool PatientRegistry::Write(std::string& problem)
{
    // No message is set here, since Read gave one when it found the damage.
    if (m_damaged)
        return false;
    // The copy must exist before the file is replaced: without it the old list would be lost, so a
    // failed copy stops the write.
    if (m_oldFormatLoaded) {
        if (!KeepOldFormatFile(problem))
            return false;
        // Were the flag left set, a later Save, which does not read first, would put the new file
        // aside as an old one.
        m_oldFormatLoaded = false;
    }
    Archive ar = Archive::Storing();
    Serialize(ar);
    std::string reason;
    if (!WriteFileAtomic(RegistryPath(), ar.Bytes(), &reason)) {
        problem = StrFormat("The patient list %s could not be saved (%s).", kFileName, reason.c_str());
        return false;
    }
    return true;
}

bool PatientRegistry::LockFile(FileLock& lock, std::string& problem)
{
    const std::string path = RegistryPath();
    std::string reason;
    // The lock is taken on the file itself, so the file has to exist first.
    if (!FileExists(path)) {
        if (!WriteNewFileAtomic(path, EmptyRegistryImage(), &reason)) {
            problem = StrFormat("The patient list %s could not be saved (%s).", kFileName, reason.c_str());
            return false;
        }
    }
    if (lock.LockReplacedFile(path, &reason) == FileLock::State::kHeld)
        return true;
    problem = StrFormat("The patient list %s could not be locked for the change (%s), so nothing was "
                        "changed.",
                        kFileName, reason.c_str());
    return false;
}

// The edit must look up its records and serials inside `change`: the read before it rebuilds
// m_records, so iterators and serials found earlier no longer hold.
bool PatientRegistry::Change(const std::function<bool()>& change)
{
    std::string problem;
    bool changed = false;
    {
        FileLock lock;
        // The order matters: without the lock nothing is read, and without a good read the edit
        // does not run. An edit that returns false leaves the file unwritten.
        if (LockFile(lock, problem) && Read(problem))
            changed = change() && Write(problem);
    }
    // Told once the lock is let go: a message waits for the user.
    Tell(problem, changed);
    return changed;
}

void PatientRegistry::Tell(const std::string& problem, bool saved)
{
    // A problem takes precedence over the notice. The notice is dropped in either case, so it
    // cannot turn up after a later, unrelated save.
    if (!problem.empty())
        Reporter().Report(problem, kAttention, kButtonsOk);
    else if (saved && !m_notice.empty())
        Reporter().Report(m_notice, kAttention, kButtonsOk);
    m_notice.clear();
}

// Unlike Change, this writes the list in memory without reading the file first, so it replaces
// whatever the file holds by then.
bool PatientRegistry::Save()
{
    if (m_damaged)
        return false;
    std::string problem;
    bool saved = false;
    {
        FileLock lock;
        saved = LockFile(lock, problem) && Write(problem);
    }
    Tell(problem, saved);
    return saved;
}

bool PatientRegistry::Contains(int serialNo) const
{
    for (const PatientRecord& r : m_records)
        if (r.serialNo == serialNo)
            return true;
    return false;
}

bool PatientRegistry::ListsTest(int serialNo, const std::string& patientName)
{
    // The file is looked for first because Load would create a missing one.
    if (!FileExists(RegistryPath()) || !Load())
        return false;
    // The serial alone is not enough: WithdrawNewPatient can give one back, and the next test,
    // perhaps another patient's, takes it.
    return std::any_of(m_records.begin(), m_records.end(), [&](const PatientRecord& r) {
        return r.serialNo == serialNo && r.name == patientName;
    });
}

std::list<PatientRecord>::iterator PatientRegistry::Find(int serialNo)
{
    for (auto it = m_records.begin(); it != m_records.end(); ++it)
        if (it->serialNo == serialNo)
            return it;
    return m_records.end();
}

int PatientRegistry::NextSerial() const
{
    // Serials only go up, and one already in the list (an imported test) is never issued again.
    long long next = static_cast<long long>(m_lastSerial < 0 ? 0 : m_lastSerial) + 1;
    // With 7 as the last serial and 8 and 9 in the list, the result is 10. The 64-bit type lets
    // the count step past INT_MAX without overflow, which then gives 0.
    while (next <= INT_MAX && Contains(static_cast<int>(next)))
        ++next;
    return next > INT_MAX ? 0 : static_cast<int>(next);
}

// Nothing is reserved: AddPatient works out the serial again under the lock and may get a higher
// one.
int PatientRegistry::GetNextSerialNo()
{
    return Load() ? NextSerial() : 0;
}

int PatientRegistry::AddPatient(const std::string& patientId, const std::string& name, int age,
                                const std::string& sex, const CDateTime& start)
{
    int serial = 0;
    const bool added = Change([&] {
        serial = NextSerial();
        if (serial == 0)
            return false;
        AppendRecord(serial, patientId, name, age, sex, start);
        // Set within the edit, so the record and the last serial reach the file in the same write.
        m_lastSerial = serial;
        return true;
    });
    // `serial` may be set although the write failed, so `added` decides.
    return added ? serial : 0;
}

// Changes only the list in memory and leaves m_lastSerial alone, which is why NextSerial also
// searches the list.
void PatientRegistry::AppendRecord(int serialNo, const std::string& patientId, const std::string& name,
                                   int age, const std::string& sex, const CDateTime& start)
{
    PatientRecord r;
    r.serialNo = serialNo;
    r.patientId = patientId;
    r.name = name;
    r.age = age;
    r.sex = sex;
    r.recordingStart = NormalisedStart(start);
    m_records.push_back(std::move(r));
}

bool PatientRegistry::UpdatePatient(int serialNo, const std::string& patientId, const std::string& name,
                                    int age, const std::string& sex, const CDateTime& start)
{
    // Starts as true because the edit does not run when the lock or the read fails; the user then
    // gets that message and not "no matching record" as well.
    bool found = true;
    const bool updated = Change([&] {
        const auto it = Find(serialNo);
        found = it != m_records.end();
        if (!found)
            return false;
        it->patientId = patientId;
        it->name = name;
        it->age = age;
        it->sex = sex;
        it->recordingStart = NormalisedStart(start);
        return true;
    });
    if (!found)
        ReportNoMatch();
    return updated;
}

// m_lastSerial stays as it is, so the serial of a deleted test is not issued again.
bool PatientRegistry::DeletePatient(int serialNo)
{
    bool found = true;
    const bool deleted = Change([&] {
        const auto it = Find(serialNo);
        found = it != m_records.end();
        if (found)
            m_records.erase(it);
        return found;
    });
    if (!found)
        ReportNoMatch();
    return deleted;
}

bool PatientRegistry::WithdrawNewPatient(int serialNo)
{
    return Change([&] {
        const auto it = Find(serialNo);
        const bool listed = it != m_records.end();
        if (listed)
            m_records.erase(it);
        // If 12 was the last serial, withdrawing 12 sets it to 11 and the next test gets 12 again;
        // if 13 has been issued since, it stays 13. The check above 0 keeps the last serial from
        // going negative.
        const bool last = serialNo > 0 && m_lastSerial == serialNo;
        if (last)
            m_lastSerial = serialNo - 1;
        // The file is written only when an entry went or a serial was given back.
        return listed || last;
    });
}

std::string PatientRegistry::BuildFileName(const PatientRecord& record, const std::string& extension)
{
    return TestFilePath(
        "", TestBaseName(record.name, record.age, record.sex, record.serialNo, record.recordingStart),
        extension);
}

std::vector<bool> PatientRegistry::DeleteTests(const std::vector<PatientRecord>& records,
                                               const std::string& openTestHolName)
{
    std::vector<bool> deleted(records.size(), false);
    // Checked before any file is touched: with a damaged list the entries could not be removed
    // along with their files.
    if (m_damaged)
        return deleted;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const PatientRecord& r = records[i];
        const std::string hol = BuildFileName(r, "hol");
        // Both names are without folder; an empty openTestHolName protects no test.
        if (!openTestHolName.empty() && hol == openTestHolName) {
            Reporter().Report("The test that is open in the program cannot be deleted:\n" + r.name,
                              kAttention, kButtonsOk);
            continue;
        }
        const std::string holPath = JoinPath(m_folder, hol);
        if (FileExists(holPath))
            DeleteFileAt(holPath);
        const std::string ecgPath = JoinPath(m_folder, BuildFileName(r, "ecg"));
        // The analysis files are deleted only together with an existing .ecg file.
        if (FileExists(ecgPath)) {
            DeleteFileAt(ecgPath);
            for (const char* ext : TestFileSet::AnalysisFiles())
                DeleteFileAt(JoinPath(m_folder, BuildFileName(r, ext)));
        }
        // The entry goes after the files, in a locked change of its own for each test.
        DeletePatient(r.serialNo);
        deleted[i] = true;
    }
    return deleted;
}
