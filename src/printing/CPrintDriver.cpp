/*
 * Runs one print or preview command, from the choice of reports to the painted pages. Both
 * commands start with OnPreparePrinting, which sets the paper, asks for the reports and leaves the
 * page plan in m_plan. A JobScope then loads m_settings and hides the panes while pages can be
 * painted. PaintPages makes a painter and a print manager for each rendering and hands every page
 * to PaintJobPage, which finds the report's painter by its type. The plan and the settings are
 * passed between these steps as members, so both must be in place before painting.
 */
#include "printing/CPrintDriver.h"

#include <algorithm>
#include <exception>

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "analysis/BeatStatistics.h"
#include "data/CBeatList.h"
#include "data/CDataManager.h"
#include "data/COndrimaDoc.h"
#include "data/CTemplate.h"
#include "platform/UserReporter.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/CanvasStateGuard.h"
#include "platform/qt/WaitCursor.h"
#include "printing/CFurnitureOnlyPage.h"
#include "printing/CPrintManager.h"
#include "printing/CPrintReportSelector.h"
#include "printing/ReportPageGatherer.h"

namespace {

// The resolution of a job printed to a PDF file: a typical laser printer's,
// so the fixed-pixel pens of the pages look as intended.
constexpr int kPdfResolution = 600;

} // namespace

// The defaults are installed in the body, once m_host holds what the caller supplied. They capture
// this, so they are valid only as long as the driver lives.
CPrintDriver::CPrintDriver(QPrinter& printer, const PrintSources& sources, Host host, QWidget* parent,
                           ReportPainters painters)
    : m_printer(printer), m_sources(sources), m_host(std::move(host)), m_pParent(parent),
      m_painters(std::move(painters))
{
    InstallDefaults();
}

CPrintDriver::~CPrintDriver() = default;

// Fills only the callbacks the caller left empty, so a test can replace one dialog and keep the
// others. The editors and showPanes get no default.
void CPrintDriver::InstallDefaults()
{
    if (!m_host.runSelector)
        m_host.runSelector = [this](COndrimaDoc* doc, PrintPlan::Selection& selection) {
            CPrintReportSelector selector(m_pParent);
            selector.SetDocument(doc);
            selector.SetEditors(m_host.editArrhythmiaSummary, m_host.editMarkedPages);
            if (selector.exec() != QDialog::Accepted)
                return false;
            // Reached only after OK; a cancelled dialog leaves the caller's selection as it was.
            selector.GetSelection(selection.data());
            return true;
        };
    if (!m_host.runPrintDialog)
        m_host.runPrintDialog = [this](QPrinter& printer, int total) {
            QPrintDialog dialog(&printer, m_pParent);
            dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                              QAbstractPrintDialog::PrintShowPageSize |
                              QAbstractPrintDialog::PrintCollateCopies);
            dialog.setMinMax(1, total);
            return dialog.exec() == QDialog::Accepted;
        };
    if (!m_host.runPreview)
        m_host.runPreview = [this](QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
            QPrintPreviewDialog dialog(&printer, m_pParent);
            // The callback is captured by reference, which holds because exec() returns only when
            // the dialog has closed.
            QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                             [&paint](QPrinter* p) { paint(p); });
            dialog.exec();
        };
}

void CPrintDriver::SetPrinterOrientation(QPrinter& printer, bool landscape)
{
    // With full page off, the device's width and height cover only the area inside the margins,
    // which is what MetricsOf passes to the print manager.
    printer.setFullPage(false);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(kMarginLeftRightMm, kMarginTopBottomMm, kMarginLeftRightMm, kMarginTopBottomMm),
                    QPageLayout::Millimeter));
}

bool CPrintDriver::OnPreparePrinting()
{
    // 1. Before the selector, so that it holds also when the user cancels.
    SetPrinterOrientation(m_printer);
    // 2.-4. The selection and the plan.
    m_plan = PrintPlan();
    // The plan was emptied just above, so a cancelled selector leaves a total of 0 and not the
    // plan of an earlier job.
    PrintPlan::Selection selection{};
    if (!m_host.runSelector(m_sources.document, selection))
        return false;
    const int templates = m_sources.templates ? m_sources.templates->GetTemplateCount() : 0;
    m_plan = PrintPlan::Build(selection, templates,
                              m_sources.document ? m_sources.document->GetMarkedPages() : nullptr);
    // 5. The HRV pages print statistics computed afresh from the beat list.
    if (m_plan.IsSelected(kReportHeartRateVariability))
        RecomputeHrv();
    return m_plan.Total() >= 1;
}

// Without a beat list or a data manager the existing figures stay untouched. The old HRV results
// are reset before the statistics are computed again.
void CPrintDriver::RecomputeHrv()
{
    if (!m_sources.beatList || !m_sources.dataManager)
        return;
    WaitCursor wait;
    m_sources.beatList->ResetHRV();
    RecomputeBeatStatistics(*m_sources.dataManager, *m_sources.beatList);
}

// The settings of the job are read once, at its start; the panes stay
// hidden until it ends, however it ends.
class CPrintDriver::JobScope {
public:
    explicit JobScope(CPrintDriver& driver) : m_driver(driver)
    {
        // Loading comes before the panes are hidden: if it throws, the destructor does not run,
        // and panes already hidden would stay so.
        m_driver.m_settings = CPrintSettings::LoadForPrinting(m_driver.m_settingsPath);
        if (m_driver.m_host.showPanes)
            m_driver.m_host.showPanes(false);
    }
    ~JobScope()
    {
        if (m_driver.m_host.showPanes)
            m_driver.m_host.showPanes(true);
    }
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;

private:
    CPrintDriver& m_driver;
};

void CPrintDriver::Print()
{
    try {
        if (!OnPreparePrinting())
            return;
        const int total = m_plan.Total();
        if (!m_host.runPrintDialog(m_printer, total))
            return;
        int from = 1;
        int to = total;
        // A range without a first page prints the whole plan. Otherwise both ends are held inside
        // it: with 10 pages, 8 to 20 becomes 8 to 10, and 12 to 15 becomes 10 to 10.
        // OnPreparePrinting guarantees a total of at least 1, which the clamp needs.
        if (m_printer.printRange() == QPrinter::PageRange && m_printer.fromPage() > 0) {
            from = std::clamp(m_printer.fromPage(), 1, total);
            to = std::clamp(m_printer.toPage(), from, total);
        }
        // Must precede QPainter::begin in PaintPages, and MetricsOf then reads the new resolution
        // too.
        if (m_printer.outputFormat() == QPrinter::PdfFormat)
            m_printer.setResolution(kPdfResolution);
        JobScope job(*this);
        PaintPages(m_printer, from, to);
    } catch (const std::exception& e) {
        Reporter().Report(std::string("Printing stopped: ") + e.what(), "Error !", kButtonsOk);
    }
}

void CPrintDriver::PrintPreview()
{
    try {
        if (!OnPreparePrinting())
            return;
        // Lives until the preview closes, so all its renderings share one set of settings.
        JobScope job(*this);
        // Every rendering (a page set-up change, printing from the preview)
        // paints the whole plan on a print manager of its own.
        m_host.runPreview(m_printer, [this](QPrinter* printer) { PaintPages(*printer, 1, m_plan.Total()); });
    } catch (const std::exception& e) {
        Reporter().Report(std::string("Printing stopped: ") + e.what(), "Error !", kButtonsOk);
    }
}

PrintMetrics CPrintDriver::MetricsOf(const QPaintDevice& device)
{
    return PrintMetrics{device.width(), device.height(), device.logicalDpiX(), device.logicalDpiY()};
}

bool CPrintDriver::PaintPages(QPrinter& device, int fromPage, int toPage)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        Reporter().Report("The printer could not be started.", "Error !", kButtonsOk);
        return false;
    }
    // Painting errors are caught here, not left to the callers, because the preview calls this
    // from a Qt signal, and exceptions must not pass through Qt's event handling.
    try {
        PrinterCanvas canvas(&painter);
        CPrintManager pm(canvas, MetricsOf(device), m_settings);
        pm.SetDocument(m_sources.document);
        const ReportPageGatherer gatherer(m_sources, m_plan);
        for (int n = fromPage; n <= toPage; ++n) {
            // begin() has already opened the first sheet, so pages 3 to 5 need only two calls of
            // newPage().
            if (n > fromPage && !device.newPage())
                break;
            PaintJobPage(pm, gatherer, n);
        }
    } catch (const std::exception& e) {
        painter.end();
        Reporter().Report(std::string("Printing stopped: ") + e.what(), "Error !", kButtonsOk);
        return false;
    }
    return painter.end();
}

void CPrintDriver::PaintJobPage(CPrintManager& pm, const ReportPageGatherer& gatherer, int jobPage)
{
    {
        // A page leaves the device and the page state as it found them.
        CanvasStateGuard keep(pm.DC());
        ReportPage page;
        if (gatherer.Gather(jobPage, page)) {
            // Stands in for a report type that has no painter registered. When Gather returns
            // false nothing is painted, but the page still counts in the job.
            CFurnitureOnlyPage furnitureOnly;
            ReportPainter* painter = m_painters.Find(page.reportType);
            (painter ? *painter : furnitureOnly).PaintPage(pm, m_sources, page);
        }
        // The print manager is shared by all pages of a rendering, so a full-disclosure page would
        // otherwise pass its compressed amplitude scale on to the next page.
        pm.SetFullDisclosure(false);
        pm.SetMinutesPerPage(0);
    }
    // Every page of a demonstration test carries the mark, blank ones included.
    if (m_sources.document && m_sources.document->IsDemoRecording())
        pm.DrawDemoMark();
}
