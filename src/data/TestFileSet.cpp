#include "data/TestFileSet.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <unistd.h>

#include "data/CBeatList.h"
#include "data/COndrimaDoc.h"
#include "data/CTemplate.h"
#include "data/TestBaseName.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"

namespace {

constexpr const char* kRecordHeader = "test file set commit";
constexpr const char* kEntriesLabel = "entries";
constexpr const char* kRecordEnd = "end";
// A test's file that a commit's staged file replaces waits under this name
// until every staged file is in place, so that a commit found not whole can
// still be undone.
constexpr const char* kReplaced = ".replaced";
constexpr auto kExtensions = TestFileSet::kExtensions;
constexpr const char* kPrevious = ".previous";

const char* KindName(TestFileSet::Kind kind)
{
    return kind == TestFileSet::Kind::Analysis ? "analysis" : "edits";
}

// The .hol files of the changes open in this program: a second document of
// the same test opened meanwhile must not take them for ones cut short.
std::mutex g_openMutex;
std::set<std::string>& OpenChanges()
{
    static std::set<std::string> open;
    return open;
}

void MarkOpen(const std::string& hol, bool open)
{
    const std::lock_guard<std::mutex> lock(g_openMutex);
    if (open)
        OpenChanges().insert(hol);
    else
        OpenChanges().erase(hol);
}

bool IsOpenHere(const std::string& hol)
{
    const std::lock_guard<std::mutex> lock(g_openMutex);
    return OpenChanges().count(hol) != 0;
}

bool IsTestExtension(const std::string& extension)
{
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

// FNV-1a over 64-bit words (the bytes of a tail one by one): a file's
// content as the record names it, quick enough for a day's recording. Fed
// in pieces whose sizes are multiples of 8 bytes but for the last.
class Checksum {
public:
    void Add(const std::uint8_t* data, std::size_t n)
    {
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, sizeof word);
            m_value ^= word;
            m_value *= 1099511628211ull;
        }
        for (; i < n; ++i) {
            m_value ^= data[i];
            m_value *= 1099511628211ull;
        }
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 14695981039346656037ull;
};

// The size and checksum of the file at `path`; false when it cannot be read.
bool Measure(const std::string& path, std::int64_t& bytes, std::uint64_t& checksum)
{
    if (!FileExists(path))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    Checksum sum;
    bytes = 0;
    // Whole buffers to the checksum, whatever pieces the reads give.
    std::vector<std::uint8_t> buffer(1 << 16);
    std::size_t held = 0;
    for (;;) {
        const ssize_t r = ::read(fd, buffer.data() + held, buffer.size() - held);
        if (r < 0 && errno == EINTR)
            continue;
        if (r > 0) {
            held += static_cast<std::size_t>(r);
            bytes += r;
            if (held < buffer.size())
                continue;
        }
        sum.Add(buffer.data(), held);
        held = 0;
        if (r <= 0) {
            ::close(fd);
            checksum = sum.Value();
            return r == 0;
        }
    }
}

struct RecordEntry {
    std::string extension;
    std::int64_t bytes = 0;
    std::uint64_t checksum = 0;
};

struct Record {
    TestFileSet::Kind kind = TestFileSet::Kind::Analysis;
    std::vector<RecordEntry> entries;
};

// What a record read back is: whole (its count and end line agree with its
// entries), one of an earlier program (no count, no end line: whether it
// lost lines at its end cannot be told from it alone), or not a record that
// can be taken: cut, damaged, or none of ours.
enum class RecordForm { kWhole, kEarlier, kDamaged };

std::string RecordText(TestFileSet::Kind kind, const std::vector<RecordEntry>& entries)
{
    std::string text = std::string(kRecordHeader) + "\n" + KindName(kind) + "\n" +
                       StrFormat("%s %zu\n", kEntriesLabel, entries.size());
    for (const RecordEntry& e : entries)
        text += StrFormat("%s %lld %016llx\n", e.extension.c_str(), static_cast<long long>(e.bytes),
                          static_cast<unsigned long long>(e.checksum));
    return text + kRecordEnd + "\n";
}

template <typename T> bool ParseNumber(const std::string& text, T& value, int base)
{
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value, base);
    return ec == std::errc() && at == end && !text.empty() && text[0] != '-' && text[0] != '+';
}

// One entry line: a file of the record's own test (by its extension), its
// size and checksum.
bool ParseEntry(const std::string& line, RecordEntry& e)
{
    const std::size_t a = line.find(' ');
    const std::size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos)
        return false;
    e.extension = line.substr(0, a);
    const std::string checksum = line.substr(b + 1);
    return IsTestExtension(e.extension) && checksum.size() == 16 &&
           ParseNumber(line.substr(a + 1, b - a - 1), e.bytes, 10) && ParseNumber(checksum, e.checksum, 16);
}

// The record at `path`, read strictly: it names each file once.
RecordForm ReadRecord(const std::string& path, Record& out)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadSmallRegularFile(path, TestFileSet::kMaxRecordBytes, bytes) || bytes.empty() ||
        bytes.back() != '\n')
        return RecordForm::kDamaged;
    std::vector<std::string> lines;
    std::string line;
    for (const std::uint8_t c : bytes) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    if (lines.size() < 3 || lines[0] != kRecordHeader)
        return RecordForm::kDamaged;
    if (lines[1] == KindName(TestFileSet::Kind::Analysis))
        out.kind = TestFileSet::Kind::Analysis;
    else if (lines[1] == KindName(TestFileSet::Kind::Edits))
        out.kind = TestFileSet::Kind::Edits;
    else
        return RecordForm::kDamaged;
    // The count follows the kind in every record written since records had one.
    const std::string label = std::string(kEntriesLabel) + " ";
    const bool counted = lines[2].compare(0, label.size(), label) == 0;
    std::size_t first = 2, last = lines.size();
    if (counted) {
        std::size_t count = 0;
        if (!ParseNumber(lines[2].substr(label.size()), count, 10) || count > kExtensions.size() ||
            lines.size() != count + 4 || lines.back() != kRecordEnd)
            return RecordForm::kDamaged;
        first = 3;
        last = lines.size() - 1;
    }
    out.entries.clear();
    for (std::size_t i = first; i < last; ++i) {
        RecordEntry e;
        if (!ParseEntry(lines[i], e))
            return RecordForm::kDamaged;
        for (const RecordEntry& seen : out.entries)
            if (seen.extension == e.extension)
                return RecordForm::kDamaged;
        out.entries.push_back(e);
    }
    return counted ? RecordForm::kWhole : RecordForm::kEarlier;
}

const RecordEntry* EntryOf(const Record& r, const std::string& extension)
{
    for (const RecordEntry& e : r.entries)
        if (e.extension == extension)
            return &e;
    return nullptr;
}

bool Matches(const std::string& path, const RecordEntry& entry)
{
    std::int64_t bytes = 0;
    std::uint64_t checksum = 0;
    return Measure(path, bytes, checksum) && bytes == entry.bytes && checksum == entry.checksum;
}

std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "\n" + FileNameOf(name);
    return text;
}

// `path` renamed to a free name beside it (.kept, .kept-2, ...), which is
// returned; `path` itself when it could not be.
std::string KeepAside(const std::string& path)
{
    for (int n = 1; n < 100; ++n) {
        const std::string aside = path + ".kept" + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (!NameInUse(aside))
            return MoveFileTo(path, aside) ? aside : path;
    }
    return path;
}

// ---- A commit's files taking their places -----------------------------------------

// The staged files of `kind` named by `extensions` take their places, the
// document last, after the files it counts. Each file of the test they
// replace waits aside until all are in place, and goes then.
bool PlaceStaged(const TestFileSet& set, TestFileSet::Kind kind, std::vector<std::string> extensions,
                 std::string* error)
{
    std::stable_partition(extensions.begin(), extensions.end(),
                          [](const std::string& extension) { return extension != "hol"; });
    for (const std::string& extension : extensions) {
        const std::string own = set.File(extension);
        // One aside already is the test's file as it was before the commit began.
        if (NameInUse(own) && !NameInUse(own + kReplaced) && !MoveFileTo(own, own + kReplaced, error))
            return false;
        if (!MoveFileTo(set.StagedFile(kind, extension), own, error))
            return false;
    }
    if (!SyncFolderOf(set.File("hol"), error))
        return false;
    for (const char* extension : kExtensions)
        if (NameInUse(set.File(extension) + kReplaced) &&
            !DeleteFileAt(set.File(extension) + kReplaced, error))
            return false;
    return true;
}

// What of the save that `r` records does not check, for the user ("" when
// all of it does), and the staged files still to take their places. Every
// file is checked before any moves.
std::string Mismatch(const TestFileSet& set, const Record& r, std::vector<std::string>& toMove)
{
    const std::string record = FileNameOf(set.CommitRecord());
    const auto newCopy = [&set](const std::string& extension) {
        return "the new copy of " + FileNameOf(set.File(extension));
    };
    for (const RecordEntry& e : r.entries) {
        const std::string staged = set.StagedFile(r.kind, e.extension);
        if (NameInUse(staged)) {
            if (!Matches(staged, e))
                return "its record " + record +
                       " does not match the files beside it: " + newCopy(e.extension) + " is damaged";
            toMove.push_back(e.extension);
        } else if (!Matches(set.File(e.extension), e)) {
            return "its record " + record + " does not match the files beside it: " + newCopy(e.extension) +
                   " is missing";
        }
    }
    // The record lost lines at its end, or the file belongs to no save it knows.
    for (const char* extension : kExtensions)
        if (NameInUse(set.StagedFile(r.kind, extension)) && !EntryOf(r, extension))
            return "its record " + record + " does not name " + newCopy(extension) +
                   ", which that save wrote as well";
    return "";
}

// A save that does not check: what it had put in place goes aside with the
// rest of it, and the files it replaced come back, so that the test is as it
// was before it. A record of an earlier program kept no replaced file, and
// one whose files all took their places is over: what of its save is in
// place stays. `r` is empty for a record that cannot be read.
TestFileSet::Recovery KeepSaveAside(const TestFileSet& set, const Record& r, RecordForm form,
                                    const std::string& damage)
{
    bool underWay = false;
    for (const char* extension : kExtensions)
        underWay = underWay || NameInUse(set.File(extension) + kReplaced) ||
                   (EntryOf(r, extension) && NameInUse(set.StagedFile(r.kind, extension)));
    std::vector<std::string> kept = {KeepAside(set.CommitRecord())};
    bool asItWas = true;
    for (const char* extension : kExtensions) {
        const std::string own = set.File(extension);
        const RecordEntry* e = EntryOf(r, extension);
        const bool placed = e != nullptr && !NameInUse(set.StagedFile(r.kind, extension)) && Matches(own, *e);
        if (NameInUse(own + kReplaced)) {
            if (NameInUse(own))
                kept.push_back(KeepAside(own));
            asItWas = MoveFileTo(own + kReplaced, own) && asItWas;
        } else if (placed) {
            // Nothing waits aside of a save under way: the test had no such file.
            if (form == RecordForm::kWhole && underWay)
                kept.push_back(KeepAside(own));
            else
                asItWas = false;
        }
    }
    for (const TestFileSet::Kind kind : {TestFileSet::Kind::Analysis, TestFileSet::Kind::Edits})
        for (const char* extension : kExtensions)
            if (NameInUse(set.StagedFile(kind, extension)))
                kept.push_back(KeepAside(set.StagedFile(kind, extension)));
    SyncFolderOf(set.CommitRecord());
    TestFileSet::Recovery done;
    done.problem = true;
    done.message =
        "A save of this test's files was cut short, and " + damage +
        (asItWas ? ", so nothing of that save was put in place: the test opens as it was before it."
                 : ", so nothing more of that save was put in place. Some of its files had taken "
                   "their places already, and the files they replaced are gone: the test opens "
                   "with the files it has.") +
        " The record and the files of that save are kept beside the test as:" + Listed(kept);
    return done;
}

// ---- What an older program's reanalysis left: whole or not --------------------

bool WholeDocument(const std::string& path, int* trendRecords)
{
    TestDocumentData test;
    if (!COndrimaDoc::ReadTestDocument(path, test))
        return false;
    if (trendRecords)
        *trendRecords = test.m_trendRecordCount;
    return true;
}

// Every one of `records` trend records is there whole.
bool WholeTrendFile(const std::string& path, int records)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes) || bytes.size() < sizeof(float))
        return false;
    std::size_t at = sizeof(float);
    for (int r = 0; r < records; ++r) {
        if (at + 6 > bytes.size())
            return false;
        at += 6 + 3 * (bytes[at + 4] | static_cast<std::size_t>(bytes[at + 5]) << 8);
    }
    return at <= bytes.size();
}

// The trend, beat and template files of `records` trend records, named by `file`, are whole.
template <typename FileOf> bool WholeAnalysisFiles(const FileOf& file, int records)
{
    CBeatList beats;
    CTemplate templates;
    std::string problem;
    return WholeTrendFile(file("trd"), records) && beats.ReadBeatFile(file("bit"), &problem) &&
           templates.ReadTemplateFile(file("tpt"), &problem);
}

// The older program set a test's trend, beat and template files aside in
// this order when a new analysis began, before it wrote any of its own:
// the ones still in place belong with the kept document only when one went
// aside before them. With none aside they may be a later analysis's.
template <typename Previous, typename Own> bool WentAsideInOrder(const Previous& previous, const Own& own)
{
    bool anyAside = false, inPlace = false;
    for (const char* extension : TestFileSet::AnalysisFiles()) {
        if (NameInUse(previous(extension))) {
            if (inPlace)
                return false;
            anyAside = true;
        } else if (NameInUse(own(extension))) {
            inPlace = true;
        }
    }
    return anyAside;
}

} // namespace

TestFileSet::TestFileSet(std::string folder, std::string baseName)
    : m_folder(std::move(folder)), m_base(std::move(baseName))
{
}

TestFileSet TestFileSet::OfDocument(const std::string& holPath)
{
    std::string name = FileNameOf(holPath);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return TestFileSet(FolderOf(holPath), name);
}

// A change still open when its owner goes was not committed.
TestFileSet::~TestFileSet()
{
    Abandon();
}

TestFileSet::TestFileSet(TestFileSet&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_base(std::move(other.m_base)), m_open(other.m_open),
      m_kind(other.m_kind), m_staged(std::move(other.m_staged)), m_held(std::move(other.m_held))
{
    other.m_open = false;
}

TestFileSet& TestFileSet::operator=(TestFileSet&& other) noexcept
{
    if (this != &other) {
        Abandon();
        m_folder = std::move(other.m_folder);
        m_base = std::move(other.m_base);
        m_open = other.m_open;
        m_kind = other.m_kind;
        m_staged = std::move(other.m_staged);
        m_held = std::move(other.m_held);
        other.m_open = false;
    }
    return *this;
}

std::string TestFileSet::File(const std::string& extension) const
{
    return TestFilePath(m_folder, m_base, extension);
}

std::string TestFileSet::StagedFile(Kind kind, const std::string& extension) const
{
    return File(extension + ".new-" + KindName(kind));
}

std::string TestFileSet::CommitRecord() const
{
    return File(kCommitExtension);
}

std::vector<std::string> TestFileSet::StagedExtensions()
{
    std::vector<std::string> names;
    for (const Kind kind : {Kind::Analysis, Kind::Edits})
        for (const char* extension : kExtensions)
            names.push_back(std::string(extension) + ".new-" + KindName(kind));
    return names;
}

bool TestFileSet::FolderTakesFiles(std::string* reason) const
{
    std::string probe, error;
    const int fd = CreateTemporaryFile(File("hol"), probe, &error);
    if (fd < 0) {
        if (reason)
            *reason = SystemReasonOf(error);
        return false;
    }
    DiscardTemporaryFile(fd, probe);
    return true;
}

// ---- A change -----------------------------------------------------------------

void TestFileSet::Begin(Kind kind)
{
    Abandon();
    m_open = true;
    m_kind = kind;
    MarkOpen(File("hol"), true);
    if (FileExists(File("hol")))
        m_held.Hold(File("hol"));
}

TestFileSet::Staged* TestFileSet::Find(const std::string& extension)
{
    for (Staged& s : m_staged)
        if (s.extension == extension)
            return &s;
    return nullptr;
}

const TestFileSet::Staged* TestFileSet::Find(const std::string& extension) const
{
    return const_cast<TestFileSet*>(this)->Find(extension);
}

bool TestFileSet::Stage(const std::string& extension, const std::vector<std::uint8_t>& bytes,
                        std::string* error)
{
    if (!m_open) {
        if (error)
            *error = "no change of " + m_base + " is open";
        return false;
    }
    std::string reason;
    if (!WriteFileAtomic(StagedFile(extension), bytes, &reason)) {
        if (error)
            *error = "cannot write " + File(extension) + ": " + SystemReasonOf(reason);
        return false;
    }
    Staged* s = Find(extension);
    if (!s)
        s = &m_staged.emplace_back();
    Checksum sum;
    sum.Add(bytes.data(), bytes.size());
    *s = {extension, true, static_cast<std::int64_t>(bytes.size()), sum.Value()};
    return true;
}

std::string TestFileSet::StageByWriter(const std::string& extension)
{
    if (m_open) {
        Staged* s = Find(extension);
        if (!s)
            s = &m_staged.emplace_back();
        *s = {extension, false, 0, 0};
    }
    return StagedFile(extension);
}

bool TestFileSet::IsStaged(const std::string& extension) const
{
    return m_open && Find(extension) != nullptr;
}

std::string TestFileSet::Current(const std::string& extension) const
{
    return IsStaged(extension) ? StagedFile(extension) : File(extension);
}

bool TestFileSet::Commit(std::string* error, bool* committed)
{
    if (committed)
        *committed = false;
    if (!m_open)
        return true;
    const auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    // 1. Every staged file and its name last.
    std::vector<RecordEntry> entries;
    for (Staged& s : m_staged) {
        const std::string path = StagedFile(s.extension);
        std::string reason;
        if (!s.flushed) {
            if (!Measure(path, s.bytes, s.checksum))
                return fail("cannot read " + File(s.extension) + ": " +
                            std::strerror(errno ? errno : ENOENT));
            if (!FlushFile(path, &reason))
                return fail("cannot write " + File(s.extension) + ": " + SystemReasonOf(reason));
            s.flushed = true;
        }
        entries.push_back({s.extension, s.bytes, s.checksum});
    }
    // Their names last already: each got it from a write that flushed the
    // folder (WriteFileAtomic, CopyFileAtomic).
    std::string reason;
    // 2. The record: its rename is the commit.
    const std::string text = RecordText(m_kind, entries);
    const int record = WriteFileAtomicHeld(CommitRecord(), {text.begin(), text.end()}, &reason);
    if (record < 0)
        return fail("cannot write " + CommitRecord() + ": " + SystemReasonOf(reason));
    if (committed)
        *committed = true;
    // 3. The files take their places, the record goes.
    // A record that comes back after a power cut finds its files in place.
    std::vector<std::string> extensions;
    for (const Staged& s : m_staged)
        extensions.push_back(s.extension);
    const bool placed = PlaceStaged(*this, m_kind, extensions, &reason);
    if (placed)
        DeleteFileAt(CommitRecord());
    ::close(record);
    MarkOpen(File("hol"), false);
    m_open = false;
    m_staged.clear();
    m_held.Release();
    return placed || fail(reason);
}

void TestFileSet::Abandon()
{
    if (m_open)
        for (const char* extension : kExtensions)
            if (NameInUse(StagedFile(extension)))
                DeleteFileAt(StagedFile(extension));
    if (m_open)
        MarkOpen(File("hol"), false);
    m_open = false;
    m_staged.clear();
    m_held.Release();
}

void TestFileSet::Rebase(std::string baseName)
{
    if (m_open)
        MarkOpen(File("hol"), false);
    m_base = std::move(baseName);
    if (m_open)
        MarkOpen(File("hol"), true);
    m_held.Release();
    if (m_open && FileExists(File("hol")))
        m_held.Hold(File("hol"));
}

// ---- The next open ------------------------------------------------------------------

TestFileSet::Recovery TestFileSet::RecoverCutShort() const
{
    // A change under way here or in another program is its own.
    if (IsOpenHere(File("hol")))
        return {};
    for (const char* extension : DocumentAndRecording())
        if (FileLock::IsHeldByAnotherProgram(File(extension)))
            return {};
    Recovery found = NameInUse(CommitRecord()) ? FinishCommitted() : Recovery{};
    // A commit that could not be finished keeps its record and its staged
    // files for the next open to finish.
    if (NameInUse(CommitRecord()))
        return found;
    const Recovery dropped = DropUncommitted();
    const Recovery older = RecoverOlderReanalysis();
    for (const Recovery* r : {&dropped, &older}) {
        if (r->message.empty())
            continue;
        found.message += (found.message.empty() ? "" : "\n\n") + r->message;
        found.problem = found.problem || r->problem;
    }
    return found;
}

TestFileSet::Recovery TestFileSet::FinishCommitted() const
{
    const std::string record = CommitRecord();
    Record r;
    const RecordForm form = ReadRecord(record, r);
    std::vector<std::string> toMove;
    const std::string damage = form == RecordForm::kDamaged
                                   ? "its record " + FileNameOf(record) + " is incomplete or cannot be read"
                                   : Mismatch(*this, r, toMove);
    if (!damage.empty())
        return KeepSaveAside(*this, form == RecordForm::kDamaged ? Record{} : r, form, damage);
    Recovery done;
    std::string reason;
    if (!PlaceStaged(*this, r.kind, toMove, &reason) || !DeleteFileAt(record, &reason)) {
        done.problem = true;
        done.message = "A save of this test's files was cut short and could not be finished (" +
                       SystemReasonOf(reason) +
                       "): the test opens with the files it has, and its next open "
                       "tries again.";
        return done;
    }
    SyncFolderOf(record);
    done.message =
        r.kind == Kind::Analysis
            ? "The saving of this test's new analysis was cut short and has now been finished: the "
              "test opens with its new analysis."
            : "The saving of this test's edits was cut short and has now been finished: the test "
              "opens with them.";
    return done;
}

TestFileSet::Recovery TestFileSet::DropUncommitted() const
{
    // The temporaries of staged files and of a record never written whole:
    // no change of this test is open, so none is still being written.
    std::error_code ec;
    const std::string prefix = m_base + ".";
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0 &&
            name.find(".tmp", prefix.size()) != std::string::npos &&
            (name.find(".new-", prefix.size()) != std::string::npos ||
             name.compare(prefix.size(), std::strlen(kCommitExtension) + 4,
                          std::string(kCommitExtension) + ".tmp") == 0))
            DeleteFileAt(entry.path().string());
    }
    // A file a commit replaced, left without its record (a save kept aside
    // that could not put it back): where the test has none it is the test's
    // still; beside one it is kept for a look, never deleted.
    std::vector<std::string> leftAside;
    for (const char* extension : kExtensions) {
        const std::string replaced = File(extension) + kReplaced;
        if (!NameInUse(replaced))
            continue;
        if (NameInUse(File(extension)) || !MoveFileTo(replaced, File(extension)))
            leftAside.push_back(KeepAside(replaced));
    }
    bool found[2] = {false, false};
    for (const Kind kind : {Kind::Analysis, Kind::Edits})
        for (const char* extension : kExtensions)
            if (NameInUse(StagedFile(kind, extension))) {
                DeleteFileAt(StagedFile(kind, extension));
                found[kind == Kind::Edits] = true;
            }
    Recovery done;
    if (found[0]) {
        int records = 0;
        done.message =
            WholeDocument(File("hol"), &records) && records > 0
                ? "A new analysis of this test was cut short before it was saved, and the files it "
                  "had written were removed: the test's analysis, with every edit of it, is as it was "
                  "before."
                : "An analysis of this test was cut short before it was saved: the test is as it "
                  "was before it.";
    } else if (found[1]) {
        done.message = "A save of edits to this test was cut short before it was done: the test is as it was "
                       "saved before them.";
    }
    if (!leftAside.empty())
        done.message +=
            std::string(done.message.empty() ? "" : "\n\n") +
            "A save of this test's files left files it had replaced beside it. They are not used, "
            "and are kept beside the test as:" +
            Listed(leftAside);
    return done;
}

TestFileSet::Recovery TestFileSet::RecoverOlderReanalysis() const
{
    const auto previous = [this](const char* extension) { return File(extension) + kPrevious; };
    std::vector<std::string> left;
    for (const char* extension : TestFileSet::AnalysisFiles())
        if (NameInUse(previous(extension)))
            left.push_back(previous(extension));
    const bool documentKept = NameInUse(previous("hol"));
    if (!documentKept && left.empty())
        return {};
    Recovery done;
    const auto keepAll = [this](const std::vector<std::string>& paths) {
        std::vector<std::string> kept;
        for (const std::string& path : paths)
            kept.push_back(KeepAside(path));
        return kept;
    };
    if (!documentKept) {
        // Those of an analysis that was discarded, cut short before they went.
        done.message =
            "An earlier analysis of this test left some of its files beside it. They are not used, "
            "and are kept beside the test as:" +
            Listed(keepAll(left));
        return done;
    }
    left.insert(left.begin(), previous("hol"));
    int keptRecords = 0, records = 0;
    if (!WholeDocument(previous("hol"), &keptRecords)) {
        done.message = "An earlier reanalysis of this test left " + FileNameOf(previous("hol")) +
                       ", which is empty or cannot be read, so it was not put back: the test opens with the "
                       "files it has. The files that reanalysis left are kept beside the test as:" +
                       Listed(keepAll(left));
        return done;
    }
    const auto own = [this](const char* extension) { return File(extension); };
    if (WholeDocument(File("hol"), &records) && records > 0 && WholeAnalysisFiles(own, records)) {
        // The analysis it would replace, or a new one it did not live to see saved.
        done.message = "An earlier reanalysis of this test left its previous files beside it, but the test's "
                       "analysis is whole and stays. Those files are kept beside the test as:" +
                       Listed(keepAll(left));
        return done;
    }
    // The kept analysis: what went aside, and the files that never did.
    const auto kept = [this, &previous](const char* extension) {
        return NameInUse(previous(extension)) ? previous(extension) : File(extension);
    };
    if (keptRecords > 0 && !WentAsideInOrder(previous, [this](const char* e) { return File(e); })) {
        done.problem = true;
        done.message = "An earlier reanalysis of this test left " + FileNameOf(previous("hol")) +
                       ", but the analysis files beside it cannot be told to be the ones that went with "
                       "it, so it was not put back: the test opens with the files it has. The files that "
                       "reanalysis left are kept beside the test as:" +
                       Listed(keepAll(left));
        return done;
    }
    if (keptRecords > 0 && !WholeAnalysisFiles(kept, keptRecords)) {
        done.problem = true;
        done.message =
            "An earlier reanalysis of this test was cut short, and neither its previous analysis nor "
            "the new one is whole, so nothing was put back: the test opens with the files it has. "
            "Please look at the files beside it:" +
            Listed(left);
        return done;
    }
    return PutBackOlderAnalysis(keptRecords);
}

// The new analysis's files make way, then the kept ones come back, the
// document last. `keptRecords`: the trend records of the kept document.
TestFileSet::Recovery TestFileSet::PutBackOlderAnalysis(int keptRecords) const
{
    const auto previous = [this](const char* extension) { return File(extension) + kPrevious; };
    Recovery done;
    std::vector<std::string> madeWay;
    std::string reason;
    // A file that never went aside is the kept analysis's own, unless that
    // had no analysis: then it is the new one's.
    for (const char* extension : TestFileSet::AnalysisFiles()) {
        const bool wentAside = NameInUse(previous(extension));
        if (NameInUse(File(extension)) && (wentAside || keptRecords == 0)) {
            const std::string aside = KeepAside(File(extension));
            if (aside == File(extension)) {
                reason = "cannot move " + File(extension) + " aside";
                break;
            }
            madeWay.push_back(aside);
        }
        if (wentAside) {
            if (keptRecords > 0)
                MoveFileTo(previous(extension), File(extension), &reason);
            else
                madeWay.push_back(KeepAside(previous(extension)));
        }
        if (!reason.empty())
            break;
    }
    if (!reason.empty() || !MoveFileTo(previous("hol"), File("hol"), &reason)) {
        done.problem = true;
        done.message =
            "An earlier reanalysis of this test was cut short, and its previous analysis could not "
            "be put back (" +
            SystemReasonOf(reason) + "): its next open tries again.";
        return done;
    }
    SyncFolderOf(File("hol"));
    done.message = "A reanalysis of this test was cut short: its previous analysis, with every edit of it, "
                   "has been put back.";
    if (!madeWay.empty())
        done.message += "\nWhat the reanalysis had written is kept beside the test as:" + Listed(madeWay);
    return done;
}
