#pragma once

#include <array>
#include <functional>
#include <string>

// The analysis of a test kept while the test is analysed again: its test
// document file is copied aside when the reanalysis starts, and its trend,
// beat and template files are moved aside when the new analysis begins.
// A committed new analysis discards what was kept; leaving without one puts
// it back, so nothing of the old analysis goes before a new one exists.
class PreviousAnalysis {
public:
    // `testFile` gives the test's file of an extension ("hol", "trd", ...).
    // False, with the reason, when the document file could not be copied.
    bool Keep(const std::function<std::string(const char*)>& testFile, std::string* error);
    bool IsKept() const { return m_kept; }
    // Whether the test had analysis files when it was kept.
    bool HadAnalysis() const { return m_hadAnalysis; }
    // The old trend, beat and template files go aside (those there are).
    bool SetFilesAside(std::string* error);
    // The new analysis is committed: what was kept goes.
    void Discard();
    // Leaving without a new analysis: the kept files go back, the new
    // analysis's files go. False, with the reason, when something could not
    // be put back (what was kept then stays under its aside name).
    bool Restore(std::string* error);

    static std::string AsidePath(const std::string& path) { return path + ".previous"; }

    // A reanalysis the program did not live to end leaves the test's document
    // copied aside: the files kept aside go back over what the new analysis
    // left (nothing else is deleted). `recovered` says whether there was one;
    // false, with the reason, when something could not be put back.
    static bool RecoverCutShort(const std::function<std::string(const char*)>& testFile, bool* recovered,
                                std::string* error);

private:
    bool m_kept = false;
    bool m_filesAside = false;
    bool m_hadAnalysis = false;
    std::string m_hol;
    std::array<std::string, 3> m_files; // .trd, .bit, .tpt
    std::array<bool, 3> m_moved{};      // the file was there and went aside
};
