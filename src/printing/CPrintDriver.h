#pragma once

#include <functional>
#include <string>

#include "printing/CPrintSettings.h"
#include "printing/PrintPlan.h"
#include "printing/ReportPainter.h"
#include "printing/ReportPainters.h"

class QPaintDevice;
class QPrinter;
class QWidget;
class CPrintManager;
class ReportPageGatherer;
struct PrintMetrics;

// The printing side of the main view: Print and Print Preview. A job asks
// for the reports (the report selector), plans its numbered pages, shows the
// printer dialog with the page range or the preview of every planned page,
// and paints each page with its report's painter on a print manager made for
// the printer. The printer is the application's own object, set to A4
// portrait with fixed margins before every job; the system's printer
// defaults are never changed.
//
// The view makes one driver per command from the objects it has:
//     CPrintDriver driver(printer, sources, host, this);
//     driver.Print();          // or driver.PrintPreview();
class CPrintDriver {
public:
    // Margins of the printable area (mm): 200 x 289 mm of the A4 sheet, room
    // for the report geometry (19.75 x 28.4 cm from its top-left corner).
    static constexpr double kMarginLeftRightMm = 5.0;
    static constexpr double kMarginTopBottomMm = 4.0;

    // What the driver asks of the program around it; an empty member takes
    // its default (the program's own dialogs).
    struct Host {
        // Hides (false) and shows again (true) the panes of the screen while a job runs.
        std::function<void(bool)> showPanes;
        // The editors the report selector opens ("Edit", "Edit Marked Pages").
        std::function<void()> editArrhythmiaSummary;
        std::function<void()> editMarkedPages;
        // The report selector: true with `selection` filled when it ends with OK.
        std::function<bool(COndrimaDoc*, PrintPlan::Selection& selection)> runSelector;
        // The printer dialog for pages 1..total: true when confirmed; the
        // range chosen is left on the printer.
        std::function<bool(QPrinter& printer, int total)> runPrintDialog;
        // The preview: calls `paint` for each rendering it needs.
        std::function<void(QPrinter& printer, const std::function<void(QPrinter*)>& paint)> runPreview;
    };

    CPrintDriver(QPrinter& printer, const PrintSources& sources, Host host = {}, QWidget* parent = nullptr,
                 ReportPainters painters = ReportPainters::Default());
    ~CPrintDriver();
    CPrintDriver(const CPrintDriver&) = delete;
    CPrintDriver& operator=(const CPrintDriver&) = delete;

    // The menu commands. Nothing to print (the selector cancelled, or no page
    // planned) ends the job silently.
    void Print();
    void PrintPreview();

    // The steps of a job, for the commands and the tests.
    // A4 in portrait (or landscape), the fixed margins, on the application's printer.
    static void SetPrinterOrientation(QPrinter& printer, bool landscape = false);
    // Printer set up, report selector, page plan, the HRV figures recomputed
    // when that report is ticked. False when no page is planned.
    bool OnPreparePrinting();
    const PrintPlan& Plan() const { return m_plan; }
    // Paints job pages fromPage..toPage (from 1, inclusive) onto `device`, a
    // page each, with the settings of the job. False, reported, when the
    // device cannot be painted on or painting fails.
    bool PaintPages(QPrinter& device, int fromPage, int toPage);
    // Where the job's print settings come from (the current folder's by default).
    void SetSettingsPath(const std::string& path) { m_settingsPath = path; }

    static PrintMetrics MetricsOf(const QPaintDevice& device);

private:
    class JobScope;
    void InstallDefaults();
    void PaintJobPage(CPrintManager& pm, const ReportPageGatherer& gatherer, int jobPage);
    void RecomputeHrv();

    QPrinter& m_printer;
    PrintSources m_sources;
    Host m_host;
    QWidget* m_pParent;
    ReportPainters m_painters;
    PrintPlan m_plan;
    CPrintSettings m_settings;
    std::string m_settingsPath = CPrintSettings::kFileName;
};
