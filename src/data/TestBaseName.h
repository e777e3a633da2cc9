#pragma once

#include <cstddef>
#include <string>

class CDateTime;

// The one place where patient-typed text becomes part of a file name. Every
// file of a test (hol, ecg, trd, bit, tpt, evg, pat) shares the base name
//   <name> <age>Y <sex> <serial> <dd-mm-yyyy> <hh-mm> hrs
// built here, by the document and by the patient registry alike.
//
// Name and sex are Windows-1252 text from the patient record; the result is a
// UTF-8 file name. Ordinary names pass unchanged. Characters that could leave
// the folder or fail to create ('/', '\\', ':', '*', '?', '"', '<', '>', '|',
// NUL and control characters) become '_', leading white space goes, and the
// free text is capped so the whole name stays well inside NAME_MAX.
std::string TestBaseName(const std::string& name, int age, const std::string& sex, int serialNo,
                         const CDateTime& start);

// folder/base.extension; a bare "base.extension" for an empty folder. An empty
// extension leaves the name ending in the point.
std::string TestFilePath(const std::string& folder, const std::string& baseName,
                         const std::string& extension);

// Windows-1252 text made safe as part of a file name, as UTF-8 of at most
// maxUtf8Bytes bytes (cut at a character boundary).
std::string FileNameText(const std::string& cp1252, std::size_t maxUtf8Bytes);
