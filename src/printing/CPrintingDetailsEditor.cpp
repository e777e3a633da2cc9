/*
 * Runs the settings page that edits the print settings: one CPrintSettings value, m_settings,
 * stands between the settings file and the controls. OnInitDialog loads the file into m_settings
 * and copies that into the controls. User edits stay in the controls and raise the modified flag
 * until OnFont or OnOK collects them with DoDataExchange(false). OnOK saves only once OnInitDialog
 * has set m_loaded, so the load has to come first.
 */
#include "printing/CPrintingDetailsEditor.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Archive.h"

#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"
#include "platform/qt/QtText.h"
#include "printing/CSelectFont.h"
#include "printing/DialogControls.h"

namespace {

// Indexed by title number in BuildTitleColumn, which reads kTitleEdits (8) entries. The array
// takes its size from this list, so with an entry missing it would still compile and be read past
// its end.
constexpr const char* kTitleLabels[] = {
    "Summary Report Title",
    "Arrhythmia Summary Report Title",
    "ST Analysis Report Title",
    "Template Summary Report Title",
    "One Minute Disclosure Report Title",
    "Full Disclosure Report Title",
    "Arrhythmia Disclosure Report Title",
    "Heart Rate Variability Report Title",
};

} // namespace

CPrintingDetailsEditor::CPrintingDetailsEditor(QWidget* parent)
    : PropertyPage(QStringLiteral("Printing details"), parent)
{
    BuildControls();
    SetFileName(CPrintSettings::kFileName);
    m_chooseFont = [this](ReportFontChoice& font) { return ChooseFontWithDialog(font); };
}

void CPrintingDetailsEditor::SetFileName(const std::string& path)
{
    m_file = std::make_unique<SettingsFile>(path, [this](Archive& ar) {
        // A file that cannot be read whole changes nothing.
        if (ar.IsStoring()) {
            m_settings.Serialize(ar);
            return;
        }
        // Reading goes into a copy, and the assignment below is reached only when Serialize
        // returns normally. The copy starts from m_settings, so a field that Serialize does not
        // fill keeps the value it had before the load.
        CPrintSettings read = m_settings;
        read.Serialize(ar);
        m_settings = read;
    });
}

void CPrintingDetailsEditor::BuildControls()
{
    auto* layout = new QHBoxLayout(this);
    // The title column must come first: it creates the two colouring boxes that BuildOptionColumn
    // connects. In the other order those pointers would still be null, and ticking the boxes would
    // not mark the page as modified.
    layout->addWidget(BuildTitleColumn());
    layout->addWidget(BuildOptionColumn());
}

QWidget* CPrintingDetailsEditor::BuildTitleColumn()
{
    auto* column = new QWidget(this);
    auto* grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kTitleEdits; ++i) {
        auto* edit = new QLineEdit(column);
        // Wide enough for the default titles.
        edit->setMinimumWidth(
            edit->fontMetrics().horizontalAdvance(QStringLiteral("Heart Rate Variability Report")) + 16);
        auto* label = new QLabel(QString::fromLatin1(kTitleLabels[i]), column);
        label->setBuddy(edit);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        m_titles[static_cast<std::size_t>(i)] = edit;
        // textEdited fires for the user's typing but not for setText, so filling the edits in
        // DoDataExchange does not mark the page as modified.
        connect(edit, &QLineEdit::textEdited, this, &CPrintingDetailsEditor::MarkModified);
    }
    m_pArrhythmiaColour = new QCheckBox(QStringLiteral("Print arrhythmia in different color"), column);
    m_pBradyTachyColour =
        new QCheckBox(QStringLiteral("Print Bradycardia and Tachycardia in different color"), column);
    grid->addWidget(m_pArrhythmiaColour, kTitleEdits, 0, 1, 2);
    grid->addWidget(m_pBradyTachyColour, kTitleEdits + 1, 0, 1, 2);
    grid->setRowStretch(kTitleEdits + 2, 1);
    return column;
}

QWidget* CPrintingDetailsEditor::BuildOptionColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* position = new QGroupBox(QStringLiteral("Select Position"), column);
    m_pPosition = AddRadioGroup(position, new QGridLayout(position), {"Left", "Center"}, 2);

    auto* fonts = new QGroupBox(QStringLiteral("Select Fonts"), column);
    auto* fontGrid = new QGridLayout(fonts);
    m_pFontTarget = AddRadioGroup(fonts, fontGrid,
                                  {"Report Title", "Hospital Name", "Patient Details", "Summary Report "}, 2);
    m_pFontButton = new QPushButton(QStringLiteral("Font..."), fonts);
    fontGrid->addWidget(m_pFontButton, 2, 0, Qt::AlignLeft);

    auto* grid = new QGroupBox(QStringLiteral("Grid Style"), column);
    m_pGrid = AddRadioGroup(grid, new QGridLayout(grid), {"Grid", "Graph", "No Graph"}, 3);

    m_pColourPrinting = new QCheckBox(QStringLiteral("Colour Printing"), column);
    m_pGrayBackground =
        new QCheckBox(QStringLiteral("Print Administrative Details with gray background"), column);

    for (QWidget* w :
         {static_cast<QWidget*>(position), static_cast<QWidget*>(fonts), static_cast<QWidget*>(grid),
          static_cast<QWidget*>(m_pColourPrinting), static_cast<QWidget*>(m_pGrayBackground)})
        layout->addWidget(w);
    layout->addStretch();

    // The font target is in this list because it is a stored setting too, not just a selector for
    // the font button. idClicked, like clicked below, stays quiet when setChecked changes the
    // state.
    for (QButtonGroup* group : {m_pPosition, m_pFontTarget, m_pGrid})
        connect(group, &QButtonGroup::idClicked, this, &CPrintingDetailsEditor::MarkModified);
    for (QCheckBox* box : {m_pColourPrinting, m_pGrayBackground, m_pArrhythmiaColour, m_pBradyTachyColour})
        connect(box, &QCheckBox::clicked, this, &CPrintingDetailsEditor::MarkModified);
    connect(m_pFontButton, &QPushButton::clicked, this, &CPrintingDetailsEditor::OnFont);
    return column;
}

QLineEdit* CPrintingDetailsEditor::TitleEdit(int reportType) const
{
    return reportType >= 0 && reportType < kTitleEdits ? m_titles[static_cast<std::size_t>(reportType)]
                                                       : nullptr;
}

// Puts the grid style and fonts in a known state before loading, since the load starts from the
// current m_settings, which may hold values from an earlier showing. The controls are filled last,
// from what the load or the defaults left.
bool CPrintingDetailsEditor::OnInitDialog()
{
    // 1. Grid and fonts before the file.
    m_settings.SetGridStyle(kGridDotted);
    for (int i = 0; i < kReportFontCount; ++i)
        m_settings.SetFont(i, ReportFontChoice{});
    // 3. The file, or the page's defaults.
    const SettingsFile::State state = m_file->Load();
    // Every state but kLoaded takes the defaults, but only kDamaged is also reported to the user.
    if (state != SettingsFile::State::kLoaded)
        m_settings.ApplyPageDefaults();
    if (state == SettingsFile::State::kDamaged)
        Reporter().ReportWithIcon(
            StrFormat(
                "The settings file %s cannot be read (%s).\nThe page shows the default print settings. The "
                "file is kept as it is unless you change the page and agree to replace it.",
                FileNameOf(m_file->Path()).c_str(), m_file->Problem().c_str()),
            "Error", kButtonsOk, 0.25f, 0.4f, kIconStop);
    // 4. Into the controls.
    DoDataExchange(true);
    m_titles[0]->setFocus();
    // From here OnOK may write. The modified flag is cleared after the controls are filled, so the
    // IsModified that OnOK passes to MayReplace tells only of later changes.
    m_loaded = true;
    SetModified(false);
    return true;
}

// Copies m_settings into the controls when toControls is true, and the controls into m_settings
// when it is false. The two tables pair a control with its getter and setter, so one row serves
// both directions.
void CPrintingDetailsEditor::DoDataExchange(bool toControls)
{
    for (int i = 0; i < kTitleEdits; ++i) {
        QLineEdit* edit = m_titles[static_cast<std::size_t>(i)];
        // On the way back a title that FilesCanKeep refuses is skipped, and m_settings keeps its
        // earlier title.
        if (toControls)
            edit->setText(QStringFromCp1252(m_settings.GetReportTitle(i)));
        else if (FilesCanKeep(edit->text())) // refused when the page is left
            m_settings.SetReportTitle(i, Cp1252FromQString(edit->text()));
    }
    struct Radio {
        QButtonGroup* group;
        int (CPrintSettings::*get)() const;
        void (CPrintSettings::*set)(int);
    } const radios[] = {
        {m_pPosition, &CPrintSettings::GetTitlePosition, &CPrintSettings::SetTitlePosition},
        {m_pFontTarget, &CPrintSettings::GetFontTarget, &CPrintSettings::SetFontTarget},
        {m_pGrid, &CPrintSettings::GetGridStyle, &CPrintSettings::SetGridStyle},
    };
    // checkedId is -1 when no button of the group is chosen, and that -1 goes to the setter.
    // OnFont therefore has to check the range before using the target as an index.
    for (const Radio& r : radios) {
        if (toControls)
            CheckRadio(r.group, (m_settings.*r.get)());
        else
            (m_settings.*r.set)(r.group->checkedId());
    }
    struct Check {
        QCheckBox* box;
        int (CPrintSettings::*get)() const;
        void (CPrintSettings::*set)(int);
    } const checks[] = {
        {m_pColourPrinting, &CPrintSettings::IsColourPrinting, &CPrintSettings::SetColourPrinting},
        {m_pGrayBackground, &CPrintSettings::IsGrayBackground, &CPrintSettings::SetGrayBackground},
        {m_pArrhythmiaColour, &CPrintSettings::IsArrhythmiaInColour, &CPrintSettings::SetArrhythmiaInColour},
        {m_pBradyTachyColour, &CPrintSettings::IsBradyTachyInColour, &CPrintSettings::SetBradyTachyInColour},
    };
    // Any non-zero setting shows as ticked and comes back as 1, so a 5 would turn into 1.
    for (const Check& c : checks) {
        if (toControls)
            c.box->setChecked((m_settings.*c.get)() != 0);
        else
            (m_settings.*c.set)(c.box->isChecked() ? 1 : 0);
    }
}

// The caller's record is written only after OK, so Cancel leaves it as it was. The values go by
// position in both calls: face, style, size, colour, underline.
bool CPrintingDetailsEditor::ChooseFontWithDialog(ReportFontChoice& font)
{
    CSelectFont dialog(this);
    dialog.SetValues(font.face, font.style, font.size, font.colour, font.underline);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = ReportFontChoice{dialog.GetFace(), dialog.GetStyle(), dialog.GetSize(), dialog.GetColour(),
                            dialog.GetUnderline()};
    return true;
}

void CPrintingDetailsEditor::OnFont()
{
    // Collected first because the target is read from m_settings, which lags behind the radio
    // buttons until this call.
    DoDataExchange(false);
    const int target = m_settings.GetFontTarget();
    if (target >= 0 && target < kReportFontCount) {
        // The chooser works on a copy, so one that changes it and then returns false alters
        // nothing in m_settings.
        ReportFontChoice font = m_settings.GetFont(target);
        if (m_chooseFont(font))
            m_settings.SetFont(target, font);
    }
    SetModified(true);
}

bool CPrintingDetailsEditor::OnKillActive()
{
    for (QLineEdit* edit : m_titles)
        if (!CanKeepText(edit, edit->text()))
            return false;
    return PropertyPage::OnKillActive();
}

bool CPrintingDetailsEditor::OnOK()
{
    // A page never shown has read nothing to write back.
    if (!m_loaded)
        return true;
    DoDataExchange(false);
    // A no from MayReplace still returns true: leaving the file as it was does not count as a
    // failed save.
    if (!m_file->MayReplace(IsModified()))
        return true;
    if (m_file->Save())
        return true;
    Reporter().ReportWithIcon("Error in Writing File.", "Error !", kButtonsOk, 0.25f, 0.4f, kIconStop);
    return false;
}
