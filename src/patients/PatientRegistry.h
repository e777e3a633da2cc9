#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "patients/PatientRecord.h"

class Archive;
class FileLock;

// The patient registry PatientDetails.dat: every test of the working folder
// with its serial number. Each change is one read-modify-write of the file
// under an exclusive lock of it: the file is read afresh inside the lock, the
// list changed and the file written back whole, so that what another program
// (or another registry object) saved meanwhile is never lost.
//
// A missing file is a new, empty registry. A file that exists but cannot be
// read is reported once and never written over by this object. A file of an
// older version, whose records are not read, is kept aside at the first load
// and a new list started above every serial it and the folder's tests hold.
class PatientRegistry {
public:
    static constexpr const char* kFileName = "PatientDetails.dat";
    static constexpr float kFormatVersion = 6.5f;

    // `folder` holds the registry and the tests; "" is the current folder.
    explicit PatientRegistry(std::string folder = "");

    const std::string& Folder() const { return m_folder; }
    std::string RegistryPath() const;

    // Load: the file replaces the list (a missing file is created empty).
    // Save: the list is written, under the file's lock, through a temporary
    // file. False when the file could not be read or written; the reason has
    // been reported.
    bool LoadOrSaveRegistry(bool load);
    void Serialize(Archive& ar);

    // One change of the registry: under the file's exclusive lock the file is
    // read into the list afresh, `change` edits the list, and when it returns
    // true the list is written back. False when `change` returned false, or
    // the file could not be locked, read or written (which has been reported,
    // once the lock was let go).
    bool Change(const std::function<bool()>& change);

    // The serial number the next new test gets: above every serial ever
    // issued and above every serial in the list. 0 when the registry cannot be read.
    int GetNextSerialNo();
    // Adds a new test under the next serial number; that serial, or 0 when nothing was saved.
    int AddPatient(const std::string& patientId, const std::string& name, int age, const std::string& sex,
                   const CDateTime& start);
    // Links a record after the tail; the start loses its milliseconds.
    void AppendRecord(int serialNo, const std::string& patientId, const std::string& name, int age,
                      const std::string& sex, const CDateTime& start);
    bool UpdatePatient(int serialNo, const std::string& patientId, const std::string& name, int age,
                       const std::string& sex, const CDateTime& start);
    bool DeletePatient(int serialNo);
    // Undoes the entry of a new test that was not made: the entry goes and,
    // when no serial was issued after it, so does its serial, which the next
    // test takes. Says nothing when the entry is gone already.
    bool WithdrawNewPatient(int serialNo);

    // The file name, without folder, of a test: its base name, a point and `extension`.
    static std::string BuildFileName(const PatientRecord& record, const std::string& extension);

    // Deletes each test's files and entry, in order. The test whose .hol file
    // name is `openTestHolName` is open in the program and is left alone.
    // Returns, for each record, whether it was dealt with (its row goes).
    std::vector<bool> DeleteTests(const std::vector<PatientRecord>& records,
                                  const std::string& openTestHolName);

    const std::list<PatientRecord>& Records() const { return m_records; }
    int Count() const { return static_cast<int>(m_records.size()); }
    int LastSerial() const { return m_lastSerial; }
    void SetLastSerial(int lastSerial) { m_lastSerial = lastSerial; }
    bool Contains(int serialNo) const;
    // The file, read afresh, has the entry of this test: its serial under
    // this patient's name. A missing file is not made.
    bool ListsTest(int serialNo, const std::string& patientName);
    // True once the file was found unreadable: this object then writes nothing.
    bool IsDamaged() const { return m_damaged; }

private:
    bool Load();
    bool Save();
    // The file's lock, the file made first when it is missing.
    bool LockFile(FileLock& lock, std::string& problem);
    // The file into the list (a missing file is made empty); false with the message for the user.
    bool Read(std::string& problem);
    // The list into the file; false with the message for the user (none for a damaged file).
    bool Write(std::string& problem);
    // Above every serial ever issued and every serial in the list; 0 when none is left.
    int NextSerial() const;
    std::list<PatientRecord>::iterator Find(int serialNo);
    bool KeepOldFormatFile(std::string& problem);
    // The problem of a change, or else what a saved change did besides.
    void Tell(const std::string& problem, bool saved);

    std::string m_folder;
    std::list<PatientRecord> m_records; // head first
    int m_lastSerial = 0;
    bool m_damaged = false;
    bool m_oldFormatLoaded = false;
    float m_oldFormatVersion = 0.0f;
    int m_firstNewSerial = 0; // the serial that follows an old list's
    std::string m_notice;     // what a change did besides, for the user once it is saved
};
