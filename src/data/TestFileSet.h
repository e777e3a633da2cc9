#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/FileLock.h"

// The files of one test (hol, ecg, trd, bit, tpt: its folder and base name)
// and every change that writes more than one of them: an analysis (the first
// one, a new one, holter-classify's output) and a save of edits to an
// analysed test (the review's template edits, the viewer's relabelled
// beats). The next open of the test finishes or undoes a change cut short.
//
// A change leaves the test's files alone until its commit. Each new file is
// written whole beside the one it replaces under a staged name, <base>.<ext>
// followed by .new-analysis or .new-edits. The commit:
// 1. flushes every staged file (fsync), so the staged files last; their
//    names last already, as each was made by a write that flushed the folder;
// 2. writes the commit record <base>.commit, which states how many files it
//    names, names each staged file with its size and checksum, and ends with
//    an end line, to a temporary file that is flushed and renamed into
//    place, and flushes the folder. That rename is the commit: rename(2)
//    replaces a name in one step that no crash can split, and the flush of
//    the folder makes it last across a power cut;
// 3. moves each test file a staged file replaces aside (.replaced) and the
//    staged file into its place, flushes the folder, removes what waited
//    aside and then the record.
// The next open reads the record first. With one, the change was committed:
// when the record is whole and every file it names checks by its size and
// checksum (a file that has moved already under the test's name), the rest
// go in place, so a cut in step 3 is finished. Without one, staged files
// belong to a change never committed: they go, and the test's own files,
// never touched, are the old set whole. A record that is cut, cannot be
// read or does not match its files moves nothing: what its save had put in
// place goes aside with it and the files it replaced come back, it and the
// staged files are kept aside (.kept), and one message tells which file is
// damaged. A record of an earlier program, which had no count and no end
// line, is taken only when it names every staged file beside it. What an
// older program's reanalysis left (its .previous files) is judged likewise:
// a whole analysis in place stays; otherwise a whole analysis kept aside
// comes back, when its files are known to belong together; a file that is
// not whole is never put over one, and what is not used is kept aside and
// told, never deleted.
class TestFileSet {
public:
    enum class Kind { Analysis, Edits };
    // The test's files: its document and its recording, then its analysis's
    // trend records, beats and templates, in the order they go aside and
    // come back.
    static constexpr std::array<const char*, 5> kExtensions = {"hol", "ecg", "trd", "bit", "tpt"};
    static constexpr std::span<const char* const, 2> DocumentAndRecording()
    {
        return std::span(kExtensions).first<2>();
    }
    static constexpr std::span<const char* const, 3> AnalysisFiles()
    {
        return std::span(kExtensions).last<3>();
    }
    static constexpr const char* kCommitExtension = "commit";
    // Nothing bigger is a commit record: a few short lines.
    static constexpr std::size_t kMaxRecordBytes = 1024;

    TestFileSet(std::string folder, std::string baseName);
    // The set of the test document file at `holPath`.
    static TestFileSet OfDocument(const std::string& holPath);
    ~TestFileSet();
    TestFileSet(TestFileSet&&) noexcept;
    TestFileSet& operator=(TestFileSet&&) noexcept;
    TestFileSet(const TestFileSet&) = delete;
    TestFileSet& operator=(const TestFileSet&) = delete;

    const std::string& Folder() const { return m_folder; }
    const std::string& BaseName() const { return m_base; }
    // folder/<base>.<extension>: the test's own file.
    std::string File(const std::string& extension) const;
    // The staged name of a change of `kind`.
    std::string StagedFile(Kind kind, const std::string& extension) const;
    std::string CommitRecord() const;
    // The staged names of both kinds, as extensions after the base name
    // ("trd.new-analysis"): what moves with a test's files besides its own.
    static std::vector<std::string> StagedExtensions();

    // Whether the test's folder takes the files a change writes: one is made
    // there and removed again. False with the system's reason (a folder that
    // is read-only, or on a file system mounted so).
    bool FolderTakesFiles(std::string* reason) const;

    // ---- A change -----------------------------------------------------------
    // Opens a change of `kind`; nothing is written until a file is staged.
    // The test's .hol is held meanwhile, so that no other program's open
    // finishes or undoes the change while it is under way.
    void Begin(Kind kind);
    bool IsOpen() const { return m_open; }
    Kind ChangeKind() const { return m_kind; }
    // The change's file of `extension` holds `bytes`, whole and flushed; a
    // failed write leaves the staged file it would replace. False with the
    // reason, which names the test's file.
    bool Stage(const std::string& extension, const std::vector<std::uint8_t>& bytes, std::string* error);
    // The staged name of `extension` for a writer that fills it itself (the
    // trend records appended while the classification runs, the recording
    // copied by holter-classify); the commit takes the file as it then is.
    std::string StageByWriter(const std::string& extension);
    bool IsStaged(const std::string& extension) const;
    // The file of `extension` as the change has it: staged, or the test's own.
    std::string Current(const std::string& extension) const;
    // The staged files take their places (above). False with the reason when
    // they could not: before the record is written the change stays open and
    // the test's files are as they were; after it (`*committed` true) the
    // change is over and the next open puts the rest in place.
    bool Commit(std::string* error, bool* committed = nullptr);
    // The staged files go; the test's files are as they were.
    void Abandon();
    // The test's files have moved to `baseName`, the staged ones with them.
    void Rebase(std::string baseName);

    // ---- The next open ----------------------------------------------------------
    struct Recovery {
        std::string message;  // for the user (UTF-8); empty when nothing was found
        bool problem = false; // something could not be finished or put back
    };
    // Finishes or undoes what a change cut short left of the test, and what
    // an older program's reanalysis left. A test whose .hol or recording
    // another program holds is left alone.
    Recovery RecoverCutShort() const;

private:
    struct Staged {
        std::string extension;
        bool flushed = false; // written by Stage: flushed, its size and checksum known
        std::int64_t bytes = 0;
        std::uint64_t checksum = 0;
    };
    Staged* Find(const std::string& extension);
    const Staged* Find(const std::string& extension) const;
    std::string StagedFile(const std::string& extension) const { return StagedFile(m_kind, extension); }

    Recovery FinishCommitted() const;
    Recovery DropUncommitted() const;
    Recovery RecoverOlderReanalysis() const;
    Recovery PutBackOlderAnalysis(int keptRecords) const;

    std::string m_folder;
    std::string m_base;
    bool m_open = false;
    Kind m_kind = Kind::Analysis;
    std::vector<Staged> m_staged;
    FileLock m_held;
};
