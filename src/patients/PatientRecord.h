#pragma once

#include <string>

#include "data/CDateTime.h"

// One entry of the patient registry: a test with its serial number and the
// particulars that make up its file names. Texts are Windows-1252.
struct PatientRecord {
    int serialNo = 0;
    std::string patientId;
    std::string name; // with its title, as the patient details dialog stores it
    int age = 0;
    std::string sex;          // "M" or "F"
    CDateTime recordingStart; // now, for a new record
};
