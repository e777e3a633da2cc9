#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "data/CSettings.h"
#include "data/RecordingUnits.h"
#include "platform/FileUtil.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace testsupport {

// One six-second trend record as the test gives it: its heart rate, its
// fiducial points and, per channel, how far its median stands at Post J above
// its level at E (counts; 23.27 counts are 10 mm).
struct CraftedRecord {
    std::uint8_t hr = 72;
    std::uint8_t e = 10;
    std::uint8_t j = 20;
    std::uint8_t postJ = 28;
    short length = 60;
    std::array<int, 3> stCounts{0, 0, 0};
};

// A test made in code and opened as the program opens it: the .hol, the .ecg
// (flat) and the .trd written into a scratch folder, then the document's
// record count, a data manager with its arrays allocated before the trend
// file is read, and the sample file open.
class CraftedReviewTest {
public:
    CraftedReviewTest(int records, const std::function<void(int, CraftedRecord&)>& shape,
                      CDateTime start = CDateTime(9, 0, 0, 14, 3, 2024, 0))
        : m_records(records)
    {
        doc.m_testFolder = dir.path().string();
        *doc.m_startTime = start;
        WriteSampleFile();
        WriteTrendFile(shape);
        doc.SetTrendRecordCount(records);
        EXPECT_TRUE(doc.SaveHolFile());
        Open();
    }

    // The data manager of a fresh review of the test.
    void Open()
    {
        data = std::make_unique<CDataManager>();
        data->SetDocument(&doc);
        data->AllocateTrendArrays(doc.GetTrendRecordCount());
        ASSERT_TRUE(data->OpenSampleFile(File("ecg")));
        ASSERT_TRUE(data->ReadTrendFile(File("trd")));
        ASSERT_EQ(data->GetRecordCount(), m_records);
    }

    std::string File(const char* extension) const { return doc.BuildTestFileName(extension); }
    int Samples() const { return m_records * kSamplesPerRecord; }

    std::vector<std::uint8_t> TrendBytes() const
    {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(ReadWholeFile(File("trd"), bytes));
        return bytes;
    }
    // The file's identity: a rewrite through a temporary file gives a new one.
    ino_t TrendInode() const
    {
        struct stat st {};
        ::stat(File("trd").c_str(), &st);
        return st.st_ino;
    }
    // Where record r's E, J and Post J bytes lie in the trend file.
    std::size_t RecordOffset(int r) const { return 4 + static_cast<std::size_t>(r) * m_recordBytes; }
    std::size_t RecordBytes() const { return m_recordBytes; }

    ScratchDir dir;
    FakeReporter reporter;
    COndrimaDoc doc;
    std::unique_ptr<CDataManager> data;

private:
    void WriteSampleFile()
    {
        const std::vector<std::uint8_t> frames(static_cast<std::size_t>(Samples()) * 3, 128);
        ASSERT_TRUE(WriteFileAtomic(File("ecg"), frames));
    }

    void WriteTrendFile(const std::function<void(int, CraftedRecord&)>& shape)
    {
        CDataManager writer;
        writer.SetDocument(&doc);
        ASSERT_TRUE(writer.CreateTrendFile(File("trd")));
        std::array<std::array<std::uint8_t, CDataManager::kMedianSize>, 3> medians{};
        for (int r = 0; r < m_records; ++r) {
            CraftedRecord record;
            if (shape)
                shape(r, record);
            const std::uint8_t* pointers[3];
            for (int c = 0; c < 3; ++c) {
                auto& m = medians[static_cast<std::size_t>(c)];
                // A small beat: flat, an R wave, the ST segment at its offset.
                m.fill(128);
                for (int i = 0; i < record.length; ++i) {
                    const int fromR = i - (record.e + record.j) / 2;
                    if (fromR >= -2 && fromR <= 2)
                        m[static_cast<std::size_t>(i)] =
                            static_cast<std::uint8_t>(128 + 30 - 10 * std::abs(fromR));
                    else if (i > record.j)
                        m[static_cast<std::size_t>(i)] =
                            static_cast<std::uint8_t>(128 + record.stCounts[static_cast<std::size_t>(c)]);
                }
                pointers[c] = m.data();
            }
            ASSERT_TRUE(writer.AppendTrendRecord(record.hr, record.e, record.j, record.postJ, record.length,
                                                 pointers));
            m_recordBytes = 6 + 3 * static_cast<std::size_t>(record.length);
        }
        writer.CloseTrendFile();
    }

    int m_records;
    std::size_t m_recordBytes = 0;
};

} // namespace testsupport
