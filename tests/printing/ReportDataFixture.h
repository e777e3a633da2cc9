#pragma once

// A report page painted onto an image of the printable area (PrintPage) from
// a small test made in code: a sample file of a few minutes, trend records
// with chosen heart rates, the document's arrhythmia table and a beat list.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PrintPageFixture.h"
#include "data/CArrhythmia.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/CDateTime.h"
#include "data/COndrimaDoc.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "printing/ReportPainter.h"
#include "support/ScratchDir.h"

namespace printtest {

// The print settings of a test: colour printing, arrhythmia in colour,
// bradycardia/tachycardia in colour, the grid style (-1 none).
inline CPrintSettings SettingsWith(int colour, int arrhythmia = 0, int bradyTachy = 0, int grid = -1)
{
    CPrintSettings s = CPrintSettings::LoadForPrinting("/nonexistent");
    s.SetColourPrinting(colour);
    s.SetArrhythmiaInColour(arrhythmia);
    s.SetBradyTachyInColour(bradyTachy);
    s.SetGridStyle(grid);
    return s;
}

// The text logged with its top-left corner at (x, y), or "(none)".
inline std::string TextAt(const CanvasTextLog& log, int x, int y)
{
    for (const CanvasTextRecord& r : log.records)
        if (r.x == x && r.y == y)
            return r.text;
    return "(none)";
}

// How many texts logged read `text`.
inline int CountLogged(const CanvasTextLog& log, const std::string& text)
{
    int n = 0;
    for (const CanvasTextRecord& r : log.records)
        n += r.text == text;
    return n;
}

struct ReportDataFixture {
    explicit ReportDataFixture(const CPrintSettings& settings = SettingsWith(0), int pageDpi = 300)
        : page(pageDpi, settings), dpi(pageDpi)
    {
        data.SetDocument(&page.doc);
    }

    // A recording of `samples` frames, every channel at `value`.
    void Record(int samples, std::uint8_t value = 128)
    {
        std::vector<std::uint8_t> frames(static_cast<std::size_t>(samples) * 3, value);
        // Channel 3 is stored turned over about the baseline.
        for (int s = 0; s < samples; ++s)
            frames[3 * static_cast<std::size_t>(s) + 2] = static_cast<std::uint8_t>(256 - value);
        ASSERT_TRUE(WriteFileAtomic(dir.file("t.ecg"), frames));
        ASSERT_TRUE(data.OpenSampleFile(dir.file("t.ecg")));
    }
    // Trend records with these heart rates, for the test and its document.
    void Records(const std::vector<std::uint8_t>& heartRates)
    {
        Archive ar = Archive::Storing();
        ar.WriteFloat(6.5f);
        for (std::uint8_t hr : heartRates) {
            ar.WriteU8(hr);
            for (int i = 0; i < 3; ++i)
                ar.WriteU8(0); // E, J, Post J
            ar.WriteU16(0);    // no median
        }
        const int count = static_cast<int>(heartRates.size());
        data.AllocateTrendArrays(count);
        Archive in = Archive::Loading(ar.TakeBytes());
        ASSERT_EQ(data.LoadRecords(in), "");
        page.doc.SetTrendRecordCount(count);
    }
    void Records(int count, std::uint8_t hr)
    {
        Records(std::vector<std::uint8_t>(static_cast<std::size_t>(count), hr));
    }
    void StartAt(int hour, int minute, int second, int day = 3, int month = 7, int year = 2023)
    {
        *page.doc.GetStartTime() =
            CDateTime(static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute),
                      static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(day),
                      static_cast<std::uint8_t>(month), year, 0);
    }
    CArrhythmia& Table() { return *page.doc.GetArrhythmia(); }
    PrintSources Sources() { return {&page.doc, &data, &beats, nullptr, page.doc.GetArrhythmia()}; }

    // Device pixels of a position in cm.
    int X(double cm) const { return PixelsFor(cm, dpi); }
    int Y(double cm) const { return PixelsFor(cm, dpi); }
    Colour Pixel(int x, int y) const { return page.Pixel(x, y); }
    // Whether any pixel within `reach` of (x, y) has `colour`.
    bool Near(int x, int y, Colour colour, int reach = 1) const
    {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (page.Pixel(x + dx, y + dy) == colour)
                    return true;
        return false;
    }
    // Pixels of `colour` in the rectangle [x0, x1) x [y0, y1).
    int CountIn(int x0, int y0, int x1, int y1, Colour colour) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += page.Pixel(x, y) == colour;
        return n;
    }

    testsupport::ScratchDir dir;
    PrintPage page;
    int dpi;
    CDataManager data;
    CBeatList beats;
};

} // namespace printtest
