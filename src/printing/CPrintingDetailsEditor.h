#pragma once

#include <array>
#include <functional>
#include <string>

#include <memory>

#include "data/SettingsFile.h"
#include "platform/qt/PropertyPage.h"
#include "printing/CPrintSettings.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "Printing details", a page of the Configure sheet: the report titles, the
// hospital header's position, the four report fonts, colour printing, the
// gray administrative band, the grid of ECG strips and the two colouring
// options, kept in PrnSettings.dat.
//
// The page reads the file each time a run of the sheet shows it and writes it
// on OK and Apply. It writes only a file it has read: never shown, it writes
// nothing. A damaged file is refused whole (the page shows the defaults) and
// told; it is replaced only when the page was changed and the user agrees,
// with a copy kept beside it.
class CPrintingDetailsEditor : public PropertyPage {
    Q_OBJECT
public:
    explicit CPrintingDetailsEditor(QWidget* parent = nullptr);

    // Where the settings live (PrnSettings.dat in the current folder by default).
    void SetFileName(const std::string& path);
    // What "Font..." runs to edit a record: true when it ends with OK. The
    // program's "Select Font" dialog by default.
    void SetFontChooser(std::function<bool(ReportFontChoice&)> chooser) { m_chooseFont = std::move(chooser); }

    // A report title holding what the file cannot keep keeps the page on show.
    bool OnKillActive() override;
    bool OnOK() override;
    void OnFont();

    const CPrintSettings& Settings() const { return m_settings; }

    // The controls, for the sheet's tests.
    QLineEdit* TitleEdit(int reportType) const;
    QButtonGroup* PositionGroup() const { return m_pPosition; }
    QButtonGroup* FontTargetGroup() const { return m_pFontTarget; }
    QButtonGroup* GridGroup() const { return m_pGrid; }
    QPushButton* FontButton() const { return m_pFontButton; }
    QCheckBox* ColourPrintingBox() const { return m_pColourPrinting; }
    QCheckBox* GrayBackgroundBox() const { return m_pGrayBackground; }
    QCheckBox* ArrhythmiaColourBox() const { return m_pArrhythmiaColour; }
    QCheckBox* BradyTachyColourBox() const { return m_pBradyTachyColour; }

protected:
    bool OnInitDialog() override;

private:
    static constexpr int kTitleEdits = 8; // titles 0..7; title 8 has no edit
    void BuildControls();
    QWidget* BuildTitleColumn();
    QWidget* BuildOptionColumn();
    void DoDataExchange(bool toControls);
    void MarkModified() { SetModified(true); }
    bool ChooseFontWithDialog(ReportFontChoice& font);

    CPrintSettings m_settings;
    std::unique_ptr<SettingsFile> m_file;
    std::function<bool(ReportFontChoice&)> m_chooseFont;
    bool m_loaded = false;

    std::array<QLineEdit*, kTitleEdits> m_titles{};
    QButtonGroup* m_pPosition = nullptr;
    QButtonGroup* m_pFontTarget = nullptr;
    QButtonGroup* m_pGrid = nullptr;
    QPushButton* m_pFontButton = nullptr;
    QCheckBox* m_pColourPrinting = nullptr;
    QCheckBox* m_pGrayBackground = nullptr;
    QCheckBox* m_pArrhythmiaColour = nullptr;
    QCheckBox* m_pBradyTachyColour = nullptr;
};
