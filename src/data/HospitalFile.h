#pragma once

#include <string>
#include <vector>

#include "data/SettingsFile.h"

class Archive;

// Hospital.dat (hospital mode) and Referrer.dat (referrer mode): the list of
// the hospital's doctors with the hospital's name and address, or the list of
// referring doctors. Both files: float version (written 6.5), then in
// Hospital.dat only the hospital name, then an int count and count pairs of
// strings (name, designation), then in Hospital.dat only the address, read
// from version 2.0 on. Texts are Windows-1252.
class HospitalFile {
public:
    static constexpr const char* kHospitalFileName = "Hospital.dat";
    static constexpr const char* kReferrerFileName = "Referrer.dat";
    static constexpr int kMaxDoctors = 50;
    static constexpr int kMaxNameLength = 50;
    static constexpr int kMaxAddressLength = 200;
    static constexpr int kMaxDoctorTextLength = 35;

    struct Doctor {
        std::string name;
        std::string designation;
        bool operator==(const Doctor&) const = default;
    };

    // The file of the mode in the current folder, or `path` when one is given.
    explicit HospitalFile(bool referrerMode = false, std::string path = "");

    bool IsReferrerMode() const { return m_referrer; }

    // Empties the list and the texts, then reads the file. A count below 0
    // makes it damaged; entries past the 50th are read and left out.
    SettingsFile::State Load();
    bool Save(std::string* error = nullptr);
    // Loading appends to the list.
    void Serialize(Archive& ar);

    // The referrer mode puts "Not Applicable" first in both lists. Returns
    // the number of entries appended.
    int GetDoctorLists(std::vector<std::string>& names, std::vector<std::string>& designations) const;

    const std::string& GetHospitalName() const { return m_hospitalName; }
    const std::string& GetHospitalAddress() const { return m_hospitalAddress; }
    void SetHospitalName(std::string name) { m_hospitalName = std::move(name); }
    void SetHospitalAddress(std::string address) { m_hospitalAddress = std::move(address); }

    std::vector<Doctor>& Doctors() { return m_doctors; }
    const std::vector<Doctor>& Doctors() const { return m_doctors; }
    SettingsFile& File() { return m_file; }

private:
    bool m_referrer;
    SettingsFile m_file;
    std::string m_hospitalName;
    std::string m_hospitalAddress;
    std::vector<Doctor> m_doctors;
};
