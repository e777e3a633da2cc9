// The move of a test's files to a new base name, and the next start's finish
// of a move that was cut short.
//
// A move writes its journal (RenameJournal) first, then the .hol under the
// new name, then moves the other files one by one, deletes the old .hol,
// flushes the folder and removes the journal. A journal found later tells
// which way to go: with a whole .hol of the new name the move is finished,
// without one it is undone.
#include "data/COndrimaDoc.h"

#include <filesystem>
#include <system_error>

#include "data/CDataManager.h"
#include "data/RenameJournal.h"
#include "data/TestBaseName.h"
#include "platform/Archive.h"
#include "platform/FileLock.h"
#include "platform/FileUtil.h"
#include "platform/Text.h"
#include "platform/UserReporter.h"

namespace {

constexpr const char* kAttention = "Attention Please!";
// The files of a test besides its .hol, in the order they move, with what a
// failed move tells the user. The rename and the recovery after a killed
// rename both go by this table. The templates are told as the beat file.
struct OwnFile {
    const char* extension;
    const char* failure;
};
constexpr OwnFile kOwnFiles[] = {{"ecg", "Can not rename ECG File!!"},
                                 {"bit", "Can not rename beat file!!"},
                                 {"tpt", "Can not rename beat file!!"},
                                 {"trd", "Can not rename !!"}};
struct MovedFile {
    std::string extension;
    const char* failure;
};

// The test's own files, then the staged files of a change under way, which
// move with them (told as the file they stand for; the document's as the trends).
const std::vector<MovedFile>& MovedFiles()
{
    static const std::vector<MovedFile> files = [] {
        std::vector<MovedFile> all;
        for (const OwnFile& own : kOwnFiles)
            all.push_back({own.extension, own.failure});
        for (const std::string& staged : TestFileSet::StagedExtensions()) {
            const char* failure = "Can not rename !!";
            for (const OwnFile& own : kOwnFiles)
                if (staged.rfind(std::string(own.extension) + ".", 0) == 0)
                    failure = own.failure;
            all.push_back({staged, failure});
        }
        return all;
    }();
    return files;
}

// `path` with its last three characters (the extension) replaced.
std::string WithExtension(const std::string& path, const std::string& extension)
{
    return path.size() < 3 ? path : path.substr(0, path.size() - 3) + extension;
}

// The base name of a test file's path: its name without the point and extension.
std::string BaseNameOf(const std::string& path)
{
    const std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Two names of one file (a letter-case change on a volume that ignores case).
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

// What the patient details and the summary editors' patient page set.
void CopyParticulars(const TestDocumentData& from, TestDocumentData& to)
{
    to.m_patientId = from.m_patientId;
    to.m_serialNo = from.m_serialNo;
    to.m_patientName = from.m_patientName;
    to.m_sex = from.m_sex;
    to.m_address = from.m_address;
    to.m_age = from.m_age;
    to.m_phone = from.m_phone;
    to.m_doctor = from.m_doctor;
    to.m_doctorDesignation = from.m_doctorDesignation;
    to.m_referredBy = from.m_referredBy;
    to.m_referrerDesignation = from.m_referrerDesignation;
    to.m_technician = from.m_technician;
    to.m_medication = from.m_medication;
    to.m_diagnosis = from.m_diagnosis;
    to.m_weight = from.m_weight;
    to.m_height = from.m_height;
    to.m_indication = from.m_indication;
    to.m_pacemaker = from.m_pacemaker;
    to.m_hospitalName = from.m_hospitalName;
    to.m_hospitalAddress = from.m_hospitalAddress;
    *to.m_startTime = *from.m_startTime;
}

std::string BaseNameOfDocument(const TestDocumentData& d)
{
    return TestBaseName(d.m_patientName, d.m_age, d.m_sex, d.m_serialNo, *d.m_startTime);
}

} // namespace

bool COndrimaDoc::MoveTestFile(const std::string& from, const std::string& to)
{
    return MoveFileTo(from, to);
}

bool COndrimaDoc::SaveUnderNewName(const std::string& oldHol)
{
    const std::string newHol = BuildTestFileName("hol");
    const auto write = [&newHol](const std::vector<std::uint8_t>& bytes, std::string* error) {
        return WriteFileAtomic(newHol, bytes, error);
    };
    if (!Change())
        return SaveDocumentAs(newHol, write);
    // The analysis under way is not saved yet: the test's saved one moves,
    // with what the user has just changed of the patient.
    TestDocumentData saved;
    if (!ReadTestDocument(oldHol, saved)) {
        ReportNaming("The test file could not be read to save it under the new name.\n\n" + oldHol, "Error",
                     kButtonsOk);
        return false;
    }
    CopyParticulars(*this, saved);
    Archive ar = Archive::Storing();
    SerializeData(ar, saved, DocumentFileForm::TestDocumentFile);
    return WriteDocumentBytes(newHol, ar.TakeBytes(), write);
}

bool COndrimaDoc::ReadTestDocument(const std::string& path, TestDocumentData& out)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, nullptr, FileLimit::kDocument))
        return false;
    ResetTest(out);
    try {
        Archive ar = Archive::Loading(std::move(bytes));
        SerializeData(ar, out, DocumentFileForm::TestDocumentFile);
    } catch (const ArchiveError&) {
        return false;
    }
    return out.m_valid && out.m_startTime;
}

bool COndrimaDoc::TakeBackBaseName(const std::string& oldSamplePath)
{
    TestDocumentData old;
    if (!ReadTestDocument(WithExtension(oldSamplePath, "hol"), old))
        return false;
    if (TestFilePath(m_testFolder, BaseNameOfDocument(old), "ecg") != oldSamplePath)
        return false;
    m_patientName = old.m_patientName;
    m_age = old.m_age;
    m_sex = old.m_sex;
    m_serialNo = old.m_serialNo;
    *m_startTime = *old.m_startTime;
    SetTitleFromBaseName();
    return true;
}

bool COndrimaDoc::RenameTestFiles(const std::string& oldSamplePath, CDataManager* dataManager)
{
    const std::string newSamplePath = BuildTestFileName("ecg");
    const auto reopen = [dataManager](const std::string& samplePath) {
        if (dataManager)
            dataManager->OpenSampleFile(samplePath);
    };
    if (dataManager) {
        dataManager->CloseSampleFile();
        dataManager->CloseTrendFile();
    }
    // Names compare exactly: on this system names differing in letter case are two files.
    if (oldSamplePath == newSamplePath) {
        reopen(newSamplePath);
        return true;
    }
    // The document goes back to the files it has; its other edits are saved with them.
    const auto refuse = [&](const std::string& message) {
        ReportNaming(message, kAttention, kButtonsOk);
        if (TakeBackBaseName(oldSamplePath))
            SaveHolFile();
        reopen(oldSamplePath);
        return false;
    };

    struct Move {
        std::string from, to;
        const char* failure;
    };
    std::vector<Move> moves;
    bool trendMoves = false;
    for (const auto& [extension, failure] : MovedFiles()) {
        const std::string from = WithExtension(oldSamplePath, extension);
        if (!FileExists(from))
            continue;
        moves.push_back({from, WithExtension(newSamplePath, extension), failure});
        trendMoves = trendMoves || extension == "trd";
    }
    const std::string oldHol = WithExtension(oldSamplePath, "hol");
    const std::string newHol = WithExtension(newSamplePath, "hol");
    // A test another program changed meanwhile is not moved under this
    // document's particulars (told there).
    if (!CheckTestFileUnchanged(oldHol)) {
        TakeBackBaseName(oldSamplePath);
        reopen(oldSamplePath);
        return false;
    }

    // Never overwrite another test.
    std::vector<std::pair<std::string, std::string>> targets = {{oldHol, newHol}};
    for (const Move& m : moves)
        targets.emplace_back(m.from, m.to);
    for (const auto& [from, to] : targets)
        if (NameInUse(to) && !SameFile(from, to))
            return refuse("Can not rename the test files!!\n\nA file of the new name already exists:\n" +
                          FileNameOf(to));

    // From the journal on, a cut leaves a test that the next start or open finishes or undoes.
    RenameJournal journal(FolderOf(newSamplePath), BaseNameOf(oldSamplePath), BaseNameOf(newSamplePath));
    std::string error;
    if (!journal.Write(&error))
        return refuse("Can not rename the test files!!\n\n" + SystemReasonOf(error));
    AfterRenameStep();
    if (!SaveUnderNewName(oldHol)) {
        journal.Remove();
        TakeBackBaseName(oldSamplePath);
        reopen(oldSamplePath);
        return false;
    }
    AfterRenameStep();
    Reporter().ShowPleaseWait("Renaming Files...\n\n  Please wait", kAttention);
    std::size_t moved = 0;
    for (; moved < moves.size(); ++moved) {
        if (!MoveTestFile(moves[moved].from, moves[moved].to))
            break;
        AfterRenameStep();
    }
    if (moved < moves.size()) {
        // Put back what moved; the old .hol was never touched. The journal
        // stays when something cannot go back, for the next start to finish.
        bool back = true;
        for (std::size_t k = moved; k-- > 0;)
            back = MoveTestFile(moves[k].to, moves[k].from) && back;
        if (!SameFile(oldHol, newHol))
            DeleteFileAt(newHol);
        if (back)
            journal.Remove();
        Reporter().ClosePleaseWait();
        return refuse(moves[moved].failure);
    }
    if (!SameFile(oldHol, newHol)) {
        DeleteFileAt(oldHol);
        AfterRenameStep();
    }
    SyncFolderOf(newHol);
    journal.Remove();
    AfterRenameStep();
    SeeTestFile(newHol, FileIdentity::Of(newHol));
    if (TestFileSet* change = Change()) {
        // The change goes on under the new name; its document takes the new particulars.
        change->Rebase(BaseNameOf(newSamplePath));
        if (change->IsStaged("hol"))
            SaveHolFile();
    }
    SetTitleFromBaseName();
    Reporter().ClosePleaseWait();
    reopen(newSamplePath);
    if (trendMoves && dataManager)
        dataManager->ReadTrendFile(WithExtension(newSamplePath, "trd"));
    return true;
}

COndrimaDoc::FinishedRename COndrimaDoc::FinishRename(RenameJournal& journal)
{
    // A whole .hol of the new name was saved before anything moved: the move goes on.
    TestDocumentData saved;
    const bool forward =
        ReadTestDocument(journal.NewFile("hol"), saved) && BaseNameOfDocument(saved) == journal.NewBase();
    FinishedRename done;
    done.folder = journal.Folder();
    done.base = forward ? journal.NewBase() : journal.OldBase();
    done.givenUp = forward ? journal.OldBase() : journal.NewBase();
    // Undone only towards a test that is still there: the old .hol stays
    // until every file has moved, so without it nothing is put back.
    done.complete = forward || NameInUse(journal.OldFile("hol"));
    for (const MovedFile& file : MovedFiles()) {
        if (!done.complete)
            break;
        const char* extension = file.extension.c_str();
        const std::string from = forward ? journal.OldFile(extension) : journal.NewFile(extension);
        const std::string to = forward ? journal.NewFile(extension) : journal.OldFile(extension);
        if (!NameInUse(from) || SameFile(from, to))
            continue;
        // Never over another file: the journal then stays for a look.
        if (NameInUse(to) || !MoveFileTo(from, to))
            done.complete = false;
    }
    const std::string keptHol = TestFilePath(done.folder, done.base, "hol");
    if (forward) {
        const std::string oldHol = journal.OldFile("hol");
        if (done.complete && NameInUse(oldHol) && !SameFile(oldHol, keptHol))
            done.complete = DeleteFileAt(oldHol);
    } else {
        done.complete = done.complete && FileExists(keptHol);
    }
    SyncFolderOf(keptHol);
    if (done.complete)
        done.complete = journal.Remove();

    if (!done.complete)
        ReportNaming(
            "The renaming of the test files of\n" + journal.OldBase() + "\nto\n" + journal.NewBase() +
                "\nwas cut short and could not be finished. Please look at the files of both names in\n" +
                journal.Folder(),
            kAttention, kButtonsOk);
    else if (!forward)
        ReportNaming("The renaming of the test files was cut short,\nso the test keeps its old name:\n" +
                         journal.OldBase(),
                     kAttention, kButtonsOk, kIconInformation);
    return done;
}

std::vector<COndrimaDoc::FinishedRename> COndrimaDoc::FinishInterruptedRenames(const std::string& folder)
{
    std::vector<FinishedRename> finished;
    for (const std::string& path : RenameJournal::FoundIn(folder)) {
        // A journal held open belongs to a move under way in another program.
        RenameJournal journal;
        if (FileLock::IsHeldByAnotherProgram(path) || !RenameJournal::Read(path, journal))
            continue;
        finished.push_back(FinishRename(journal));
    }
    return finished;
}

std::string COndrimaDoc::AfterInterruptedRenames(const std::string& path)
{
    std::string open = path;
    for (const FinishedRename& done : FinishInterruptedRenames(FolderOf(path)))
        if (done.complete && FileNameOf(path) == done.givenUp + ".hol")
            open = TestFilePath(FolderOf(path), done.base, "hol");
    return open;
}
