#pragma once

#include <list>
#include <string>
#include <vector>

#include "patients/PatientRecord.h"

class Archive;

// The patient registry PatientDetails.dat: every test of the working folder
// with its serial number. Each change loads the file, changes the list and
// writes the file back whole.
//
// A missing file is a new, empty registry. A file that exists but cannot be
// read is reported once and never written over by this object.
class PatientRegistry {
public:
    static constexpr const char* kFileName = "PatientDetails.dat";
    static constexpr float kFormatVersion = 6.5f;

    // `folder` holds the registry and the tests; "" is the current folder.
    explicit PatientRegistry(std::string folder = "");

    const std::string& Folder() const { return m_folder; }
    std::string RegistryPath() const;

    // Load: the file replaces the list (a missing file is created empty).
    // Save: the list is written through a temporary file. False when the file
    // could not be read or written; the reason has been reported.
    bool LoadOrSaveRegistry(bool load);
    void Serialize(Archive& ar);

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
    // The caller has loaded the registry.
    bool DeletePatient(int serialNo);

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
    // True once the file was found unreadable: this object then writes nothing.
    bool IsDamaged() const { return m_damaged; }

private:
    bool Load();
    bool Save();
    std::list<PatientRecord>::iterator Find(int serialNo);
    bool KeepOldFormatFile();

    std::string m_folder;
    std::list<PatientRecord> m_records; // head first
    int m_lastSerial = 0;
    bool m_damaged = false;
    bool m_oldFormatLoaded = false;
};
