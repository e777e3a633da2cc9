#pragma once

// A printable area of 20.0 x 28.9 cm (an A4 sheet less the driver's margins)
// as an image at a given resolution, with a print manager on it.
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "data/COndrimaDoc.h"
#include "platform/qt/Canvas.h"
#include "printing/CPrintManager.h"
#include "printing/CPrintSettings.h"

namespace printtest {

inline int PixelsFor(double cm, int dpi)
{
    return static_cast<int>(cm * dpi / 2.54);
}

// A document with every particular the furniture prints.
inline void FillParticulars(COndrimaDoc& doc)
{
    doc.m_hospitalName = "City Heart Clinic";
    doc.m_hospitalAddress = "12 High Street\r\nTowntown";
    doc.m_patientId = "P-0042";
    doc.m_patientName = "Jane Example";
    doc.m_age = 52;
    doc.m_sex = "F";
    doc.m_address = "3 Low Road";
    doc.m_pacemaker = 1;
    doc.m_height = 170;
    doc.m_weight = 72.5f;
    doc.m_indication = "Palpitations";
    doc.m_referredBy = "Dr Ref";
    doc.m_referrerDesignation = "MD";
    doc.m_unitVersion = 2.5f;
    *doc.GetStartTime() = CDateTime(14, 5, 0, 3, 7, 2023, 0);
}

struct PrintPage {
    explicit PrintPage(int dpi,
                       const CPrintSettings& settings = CPrintSettings::LoadForPrinting("/nonexistent"))
        : image(PixelsFor(20.0, dpi), PixelsFor(28.9, dpi), QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
        canvas = std::make_unique<ImageCanvas>(image);
        pm = std::make_unique<CPrintManager>(*canvas, PrintMetrics{image.width(), image.height(), dpi, dpi},
                                             settings);
        FillParticulars(doc);
        pm->SetDocument(&doc);
    }
    ~PrintPage()
    {
        pm.reset();
        canvas.reset();
    }
    Colour Pixel(int x, int y) const { return image.pixel(x, y) | 0xFF000000u; }

    QImage image;
    COndrimaDoc doc;
    std::unique_ptr<ImageCanvas> canvas;
    std::unique_ptr<CPrintManager> pm;
};

// The first text logged that equals `text`, or null.
inline const CanvasTextRecord* Logged(const CanvasTextLog& log, const std::string& text)
{
    for (const CanvasTextRecord& r : log.records)
        if (r.text == text)
            return &r;
    return nullptr;
}

} // namespace printtest
