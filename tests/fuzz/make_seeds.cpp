// Writes the seed corpora of the fuzz targets through the program's own
// writers (and a few inputs made by hand where the program only reads):
//   build/tests/fuzz/fuzz_make_seeds tests/fuzz/corpus
// The shared fixtures are copied in by name (layout files) or made compact (the old database).
#include <QApplication>
#include <QCheckBox>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/CPage.h"
#include "data/CTemplate.h"
#include "data/HospitalFile.h"
#include "data/LabelsFile.h"
#include "data/PauseTimeFile.h"
#include "data/PrematurityFile.h"
#include "data/RenameJournal.h"
#include "data/StandardCommentsFile.h"
#include "download/DownloadSpeedFile.h"
#include "patients/CInstallationDialog.h"
#include "patients/PatientRegistry.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "printing/CPrintSettings.h"

namespace fs = std::filesystem;

namespace {

fs::path g_out;

std::string Seed(const std::string& target, const std::string& name)
{
    fs::create_directories(g_out / target);
    return (g_out / target / name).string();
}

void Write(const std::string& target, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    if (!WriteFileAtomic(Seed(target, name), bytes))
        std::fprintf(stderr, "cannot write %s/%s\n", target.c_str(), name.c_str());
}

void WriteText(const std::string& target, const std::string& name, const std::string& text)
{
    Write(target, name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void CopyIn(const std::string& target, const fs::path& from)
{
    std::error_code ec;
    fs::copy_file(from, Seed(target, from.filename().string()), fs::copy_options::overwrite_existing, ec);
    if (ec)
        std::fprintf(stderr, "cannot copy %s: %s\n", from.c_str(), ec.message().c_str());
}

void TestDocuments()
{
    COndrimaDoc doc;
    doc.m_patientName = "Mr.Fuzz Seed";
    doc.m_age = 42;
    doc.m_sex = "M";
    doc.m_summaryText = "The rhythm is sinus.";
    *doc.GetStartTime() = CDateTime(10, 5, 0, 1, 6, 2024, 0);
    doc.AddEventMark(3000);
    doc.GetMarkedPages()->AddOneMinutePage(6000, 1);
    doc.GetMarkedPages()->AddOperatorStrip(9000, 10, "strip");
    doc.GetArrhythmia()->InsertEvent(CArrhythmia::kPause, 12000, 300);
    doc.OnSaveDocument(Seed("test_document", "test.hol"));

    // An analysed test with something in every list: noisy periods before and
    // after the analysis, pages of every kind, events of every type, and texts
    // past 255 characters (the longer length form).
    COndrimaDoc analysed;
    analysed.m_patientName = "Ms.Long " + std::string(260, 'n');
    analysed.m_age = 63;
    analysed.m_sex = "F";
    analysed.m_serialNo = 9;
    *analysed.GetStartTime() = CDateTime(23, 50, 0, 31, 12, 2023, 0);
    analysed.SetTrendRecordCount(14400);
    analysed.SetAnalysisRange(1200, 8639999);
    analysed.MarkNoisyPeriod(2, 4);
    analysed.m_preAnalysisNoisyCount = 1;
    analysed.MarkNoisyPeriod(600, 610);
    for (int m = 0; m < 20; ++m)
        analysed.AddEventMark(6000 * m + 17);
    CPage* pages = analysed.GetMarkedPages();
    pages->AddOneMinutePage(6000, 0);
    pages->AddFullDisclosurePage(60000, 1, 30);
    pages->AddTwentySecondPage(90000, 2);
    pages->AddArrhythmiaPage("VTach ", 120000);
    pages->AddOperatorStrip(150000, 12, std::string(40, 's'));
    for (int type = 0; type < CArrhythmia::kTypes; ++type)
        for (int k = 0; k < 3; ++k)
            analysed.GetArrhythmia()->InsertEvent(type, 360000 * (type + 1) + 7000 * k, 300 + 50 * k);
    analysed.m_summaryText = std::string(300, 'x') + "\r\nThe rhythm is sinus.";
    analysed.OnSaveDocument(Seed("test_document", "analysed.hol"));

    // The patient-only form a removable drive brings: the particulars of a .hol
    // with none of the analysis.
    Archive ar = Archive::Storing();
    ar.WriteFloat(6.5f);
    ar.WriteString("Ondrima");
    ar.WriteInt(4);
    ar.WriteInt(0);
    ar.WriteString("ID7");
    ar.WriteInt(7);
    for (const char* text : {"Ms.Seed Patient", "F", "Street 1"})
        ar.WriteString(text);
    ar.WriteInt(33);
    for (const char* text : {"555", "Dr. A", "MD", "Dr. B", "Tech", "none", "", "none"})
        ar.WriteString(text);
    ar.WriteFloat(61.5f);
    ar.WriteInt(170);
    ar.WriteString("palpitations");
    ar.WriteInt(0);
    ar.WriteInt(0);
    CDateTime(9, 30, 0, 12, 3, 2024, 0).Serialize(ar);
    ar.WriteString("MD");
    ar.WriteFloat(6.05f);
    ar.WriteFloat(1.0f);
    Write("test_document", "patient.pat", ar.TakeBytes());

    // The journal of a move of a test's files to a new base name.
    RenameJournal journal((g_out / "rename_journal").string(), "Old", "New");
    fs::create_directories(journal.Folder());
    journal.Write();
}

void BeatsAndTemplates()
{
    CBeatList beats;
    beats.AddBeat(0, kBeatNormal, 100, 80, kBeatNormal);
    beats.AddBeat(1, kBeatPvc, 180, 60, kBeatPvc);
    beats.AddBeat(-1, kBeatNoise, 240, 600, kBeatNoise);
    beats.WriteBeatFile(Seed("beat_file", "three.bit"));
    CBeatList().WriteBeatFile(Seed("beat_file", "empty.bit"));

    CTemplate templates;
    std::vector<std::uint8_t> wave(CTemplate::kMaxLength, 128);
    for (int i = 30; i < 60; ++i)
        wave[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(128 + (i - 30) * 3);
    templates.AddTemplate(wave.data(), 120, kBeatNormal);
    templates.AddTemplate(wave.data(), 300, kBeatPvc);
    templates.AddTemplate(wave.data(), 0, kBeatNoise);
    templates.SetBeatCount(0, 2500);
    templates.WriteTemplateFile(Seed("template_file", "three.tpt"));
}

// A trend file as its reader takes it: the test document's record count in
// the first two bytes, then the file.
void TrendSeed(const std::string& name, int count, const std::vector<std::uint8_t>& file)
{
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(count & 0xFF),
                                       static_cast<std::uint8_t>(count >> 8)};
    bytes.insert(bytes.end(), file.begin(), file.end());
    Write("trend_file", name, bytes);
}

// One record as the trend file holds it: heart rate, E, J, Post J, the
// median's length and its samples, the three channels interleaved.
void TrendRecord(Archive& ar, int hr, int e, int j, int postJ, int length)
{
    for (int v : {hr, e, j, postJ})
        ar.WriteU8(static_cast<std::uint8_t>(v));
    ar.WriteU16(static_cast<std::uint16_t>(length));
    for (int s = 0; s < length; ++s)
        for (int c = 0; c < 3; ++c)
            ar.WriteU8(static_cast<std::uint8_t>(128 + ((s * (c + 1)) % 40) - 20));
}

void Trends()
{
    const std::string path = Seed("trend_file", "trend.tmp");
    CDataManager store;
    store.CreateTrendFile(path);
    std::vector<std::uint8_t> median(CDataManager::kMedianSize, 128);
    const std::uint8_t* const medians[3] = {median.data(), median.data(), median.data()};
    for (int r = 0; r < 3; ++r)
        store.AppendTrendRecord(static_cast<std::uint8_t>(70 + r), 20, 40, 60, static_cast<short>(50 * r),
                                medians);
    store.CloseTrendFile();
    std::vector<std::uint8_t> file;
    ReadWholeFile(path, file);
    DeleteFileAt(path);
    TrendSeed("three.trd", 3, file);
    // Its records fewer than the document counts: the file was cut short.
    TrendSeed("short.trd", 5, file);

    // Whole medians, the fiducial points inside them and at their last sample.
    Archive full = Archive::Storing();
    full.WriteFloat(6.5f);
    TrendRecord(full, 72, 20, 40, 60, CDataManager::kMedianSize);
    TrendRecord(full, 255, 299, 299, 299, CDataManager::kMedianSize);
    TrendSeed("full-medians.trd", 2, full.TakeBytes());

    // Fiducial points beyond a short median, and a median longer than the 300 samples kept.
    Archive odd = Archive::Storing();
    odd.WriteFloat(6.5f);
    TrendRecord(odd, 80, 10, 20, 250, 100);
    TrendRecord(odd, 90, 30, 50, 70, CDataManager::kMedianSize + 20);
    TrendSeed("long-median.trd", 2, odd.TakeBytes());

    // A version before any the program wrote: nothing of it is read.
    Archive old = Archive::Storing();
    old.WriteFloat(0.5f);
    TrendRecord(old, 70, 20, 40, 60, 10);
    TrendSeed("version-0.5.trd", 1, old.TakeBytes());
}

void RawRecordings(const fs::path& shared)
{
    // A stretch of the real recording, and blocks whose event bytes latch presses.
    std::vector<std::uint8_t> real;
    if (ReadWholeFile((shared / "mitdb-100.evg").string(), real)) {
        real.resize(std::min<std::size_t>(real.size(), 25 * 160));
        Write("evg_import", "mitdb-100-160-blocks.evg", real);
    }
    std::vector<std::uint8_t> events;
    for (int b = 0; b < 24; ++b) {
        for (int f = 0; f < 24; ++f)
            events.push_back(static_cast<std::uint8_t>(128 + (f * 7 + b) % 40));
        events.push_back(b % 5 == 0 ? 0x81 : (b % 7 == 0 ? 0xFF : 0));
    }
    events.push_back(0xAA);
    Write("evg_import", "events.evg", events);
}

// The old patient database of three rows in the eight of its 28 pages that a
// read of PatientDetails takes, renumbered (the header, the catalog's table,
// usage maps and rows, the patient table, its maps and its rows), the links
// between them set to the new numbers. A quarter of the size: the fuzzer's
// changes fall on what is read, and each input is faster to hand over.
constexpr std::size_t kJetPage = 4096;

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Where row `row` of page `page` begins.
std::size_t RowAt(const std::vector<std::uint8_t>& b, std::size_t page, int row)
{
    const std::size_t offsets = page * kJetPage + 14 + 2 * static_cast<std::size_t>(row);
    return page * kJetPage + ((b[offsets] | b[offsets + 1] << 8) & 0x1FFF);
}

std::vector<std::uint8_t> CompactLegacyDatabase(const std::vector<std::uint8_t>& db)
{
    // New page n holds old page kOld[n]; the catalog's table stays on page 2.
    constexpr std::size_t kOld[] = {0, 1, 2, 6, 14, 25, 24, 26};
    constexpr std::size_t kCatalog = 2, kCatalogMaps = 3, kCatalogRows = 4, kPatientMaps = 5, kPatients = 6,
                          kPatientRows = 7;
    constexpr int kPatientsCatalogRow = 18;
    std::vector<std::uint8_t> out;
    for (std::size_t old : kOld)
        out.insert(out.end(), db.begin() + static_cast<std::ptrdiff_t>(old * kJetPage),
                   db.begin() + static_cast<std::ptrdiff_t>((old + 1) * kJetPage));
    // A table's usage and free-space maps are rows (page << 8 | row) of a map page.
    for (const auto& [table, maps] : {std::pair{kCatalog, kCatalogMaps}, std::pair{kPatients, kPatientMaps}})
        for (std::size_t at : {55, 59})
            Put32(out, table * kJetPage + at,
                  static_cast<std::uint32_t>(maps << 8) | (Get32(out, table * kJetPage + at) & 0xFF));
    // Each map inline: from page 0, one bit for the table's one page of rows.
    for (const auto& [maps, rows] :
         {std::pair{kCatalogMaps, kCatalogRows}, std::pair{kPatientMaps, kPatientRows}})
        for (int row = 0; row < 2; ++row) {
            const std::size_t at = RowAt(out, maps, row);
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(at),
                      out.begin() + static_cast<std::ptrdiff_t>(at + 69), 0);
            out[at + 5 + rows / 8] = static_cast<std::uint8_t>(1u << (rows % 8));
        }
    // The catalog names a table by the page of its definition, as does each page of its rows.
    const std::size_t id = RowAt(out, kCatalogRows, kPatientsCatalogRow) + 2;
    if (Get32(out, id) != 24 || Get32(out, kPatientRows * kJetPage + 4) != 24)
        std::fprintf(stderr, "legacy-3rows.mdb is not laid out as its compact seed expects\n");
    Put32(out, id, kPatients);
    Put32(out, kPatientRows * kJetPage + 4, kPatients);
    return out;
}

// The same with `was` replaced by `now` (UTF-16 text of the same length).
std::vector<std::uint8_t> WithText(std::vector<std::uint8_t> db, std::u16string_view was,
                                   std::u16string_view now)
{
    const auto* from = reinterpret_cast<const std::uint8_t*>(was.data());
    const auto at = std::search(db.begin(), db.end(), from, from + was.size() * 2);
    if (at == db.end() || was.size() != now.size())
        std::fprintf(stderr, "no such text in the database\n");
    else
        std::memcpy(&*at, now.data(), now.size() * 2);
    return db;
}

void LegacyDatabases(const fs::path& shared, const fs::path& source)
{
    std::vector<std::uint8_t> real;
    if (!ReadWholeFile((shared / "legacy" / "legacy-3rows.mdb").string(), real) ||
        real.size() != 28 * kJetPage) {
        std::fprintf(stderr, "cannot read legacy-3rows.mdb\n");
        return;
    }
    const std::vector<std::uint8_t> compact = CompactLegacyDatabase(real);
    Write("legacy_database", "compact-3rows.mdb", compact);
    // Names with letters that Windows-1252 has no byte for.
    Write("legacy_database", "compact-letters.mdb",
          WithText(WithText(compact, u"Zo\u00EB", u"Zo\u0142"), u"Smith", u"\u4E2Dmith"));
    // The first row's test dated 1960, before any valid date: it is skipped.
    std::vector<std::uint8_t> early = compact;
    const std::size_t year = RowAt(early, 7, 0) + 8;
    early[year] = 1960 & 0xFF;
    early[year + 1] = 1960 >> 8;
    Write("legacy_database", "compact-1960.mdb", early);
    CopyIn("legacy_database", source / "tests" / "platform" / "data" / "legacy-catalog-crash.mdb");
}

void SettingsFiles(const std::string& folder)
{
    for (int index : {0, 2, 5}) {
        PauseTimeFile pause(Seed("pause_time", StrFormat("index%d.dat", index)));
        pause.SetIndex(index);
        pause.Save();
    }
    for (int percent : {20, 99}) {
        PrematurityFile prematurity(Seed("prematurity", StrFormat("%d.dat", percent)));
        prematurity.SetPercent(percent);
        prematurity.Save();
    }
    HospitalFile hospital(false, Seed("hospital", "hospital.dat"));
    hospital.SetHospitalName("City Heart Hospital");
    hospital.SetHospitalAddress("1 Main Street\r\nTown");
    hospital.Doctors() = {{"Dr. A. Rao", "MD"}, {"Dr. B. Smith", "Cardiologist"}};
    hospital.Save();
    HospitalFile referrer(true, Seed("hospital", "referrer.dat"));
    referrer.Doctors() = {{"Dr. C. Jones", "GP"}};
    referrer.Save();
    LabelsFile labels(Seed("labels", "two.dat"));
    labels.Add("Atrial flutter");
    labels.Add("Paced rhythm");
    labels.Save();
    StandardCommentsFile comments(Seed("standard_comments", "two.dat"));
    comments.Comments() = {{"Normal", "Sinus rhythm throughout.\r\nNo pauses."},
                           {"Long", std::string(300, 'x')}};
    comments.Save();
    CPrintSettings print;
    print.ApplyPageDefaults();
    print.Save(Seed("prn_settings", "defaults.dat"));
    StoreDownloadSpeed(kHighSpeed, Seed("download_speed", "high.dat"));
    StoreDownloadSpeed(kLowSpeed, Seed("download_speed", "low.dat"));

    for (int tick : {0, 1}) {
        DeleteFileAt(JoinPath(folder, CInstallationDialog::kFileName));
        CInstallationDialog advice;
        advice.Load(folder);
        advice.DoNotShowBox()->setChecked(tick != 0);
        advice.accept();
        CopyFileTo(JoinPath(folder, CInstallationDialog::kFileName),
                   Seed("install_file", StrFormat("flag%d.dat", tick)), true);
    }

    PatientRegistry registry(folder);
    DeleteFileAt(registry.RegistryPath());
    registry.LoadOrSaveRegistry(true);
    CopyFileTo(registry.RegistryPath(), Seed("patient_registry", "empty.dat"), true);
    registry.AddPatient("", "Mr.John Smith", 61, "M", CDateTime(8, 15, 0, 2, 5, 2023, 0));
    registry.AddPatient("A12", "Miss.Zo\xEB Adams", 29, "F", CDateTime(23, 59, 59, 31, 12, 2024, 0));
    CopyFileTo(registry.RegistryPath(), Seed("patient_registry", "two.dat"), true);
}

void DeviceFacts()
{
    WriteText("lock_file", "text.lck", StrFormat("%10d\n", 1));
    Write("lock_file", "binary.lck", {1, 0, 0, 0});
    WriteText("usb_vendor", "ftdi", "0403\n");
    WriteText("usb_vendor", "other", "067b\n");
    WriteText("mount_table", "mounts",
              "/dev/vda / ext4 rw,relatime 0 0\n"
              "/dev/sdb1 /media/user/CARD\\040A vfat rw,nosuid,nodev 0 0\n"
              "/dev/sdc1 /run/media/user/PEN ext4 rw 0 0\n"
              "tmpfs /media/other/X tmpfs rw 0 0\n");
}

void Bitmaps()
{
    QImage rgb(5, 3, QImage::Format_RGB888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            rgb.setPixel(x, y, qRgb(x * 50, y * 80, 200));
    rgb.save(QString::fromStdString(Seed("bitmap", "rgb24.bmp")), "BMP");
    rgb.convertToFormat(QImage::Format_Indexed8)
        .save(QString::fromStdString(Seed("bitmap", "indexed8.bmp")), "BMP");
    // 32 pixels wide: the toolkit's writer leaves the padding of shorter rows undefined.
    QImage mono(32, 3, QImage::Format_Mono);
    mono.fill(0);
    for (int x = 0; x < 32; x += 3)
        mono.setPixel(x, 1, 1);
    mono.save(QString::fromStdString(Seed("bitmap", "mono.bmp")), "BMP");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_out = argv[1];
    const fs::path source = HOLTER_SOURCE_DIR;
    const fs::path shared = HOLTER_SHARED_DATA;
    const fs::path scratch = fs::temp_directory_path() / "holter-seeds";
    fs::create_directories(scratch);

    TestDocuments();
    BeatsAndTemplates();
    Trends();
    RawRecordings(shared);
    SettingsFiles(scratch.string());
    DeviceFacts();
    Bitmaps();
    LegacyDatabases(shared, source);
    for (const auto& layout : fs::directory_iterator(source / "resources"))
        if (layout.path().extension() == ".cfg")
            CopyIn(layout.path().filename() == "TableDet.cfg" ? "table_layout" : "screen_layout",
                   layout.path());
    fs::remove_all(scratch);
    return 0;
}
