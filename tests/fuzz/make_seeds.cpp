// Writes the seed corpora of the fuzz targets through the program's own
// writers (and a few inputs made by hand where the program only reads):
//   build/tests/fuzz/fuzz_make_seeds tests/fuzz/corpus
// The shared fixtures (old databases, layout files) are copied in by name.
#include <QApplication>
#include <QCheckBox>
#include <QImage>

#include <cstdio>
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

void Trends()
{
    // The trend target takes the record count of the document first.
    const std::string path = Seed("trend_file", "trend.tmp");
    CDataManager store;
    store.CreateTrendFile(path);
    std::vector<std::uint8_t> median(CDataManager::kMedianSize, 128);
    const std::uint8_t* const medians[3] = {median.data(), median.data(), median.data()};
    for (int r = 0; r < 3; ++r)
        store.AppendTrendRecord(static_cast<std::uint8_t>(70 + r), 20, 40, 60, static_cast<short>(50 * r),
                                medians);
    store.CloseTrendFile();
    std::vector<std::uint8_t> bytes = {3, 0};
    std::vector<std::uint8_t> file;
    ReadWholeFile(path, file);
    DeleteFileAt(path);
    bytes.insert(bytes.end(), file.begin(), file.end());
    Write("trend_file", "three.trd", bytes);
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
    for (const char* legacy : {"legacy-3rows.mdb"})
        CopyIn("legacy_database", shared / "legacy" / legacy);
    CopyIn("legacy_database", source / "tests" / "platform" / "data" / "legacy-catalog-crash.mdb");
    for (const auto& layout : fs::directory_iterator(source / "resources"))
        if (layout.path().extension() == ".cfg")
            CopyIn(layout.path().filename() == "TableDet.cfg" ? "table_layout" : "screen_layout",
                   layout.path());
    fs::remove_all(scratch);
    return 0;
}
