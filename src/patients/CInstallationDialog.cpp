/*
 * Shows start-up advice about screen and power settings and keeps one flag, whether the user asked
 * not to see it again. Serialize moves the flag between the settings file and m_nDoNotShow, and
 * DoDataExchange moves it between that member and the check box. ShouldShowAtStartUp answers from
 * the file without showing anything. When the dialog is run, exec prepares font, title and box
 * before the window appears, and accept reads the box back and saves it.
 */
#include "patients/CInstallationDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <cmath>

#include "host/Globals.h"
#include "host/ViewHost.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/UserReporter.h"

namespace {

// Serialize writes this ahead of the flag. Reading takes the flag from version 1.0 on, so raising
// the number keeps existing files readable.
constexpr float kFormatVersion = 6.5f;

// The advice, line by line; the empty line parts its two paragraphs.
constexpr const char* kAdviceLines[] = {
    "Please configure the following settings :",
    "1.Set the screen resolution to 800 X 600",
    "   or above and font size to 'Small Fonts'.",
    "",
    "2.In power management do following settings",
    "  * Power schemes - always ON",
    "  * Turn off monitor - Never",
    "  * Turn off hardDisks - Never",
    "  * Turn off power - Save mode",
};

// Prefers the central widget, which leaves out menus and bars, then the whole main window. Without
// a main window it answers 600, from which FontPixelHeight makes 12.
int MainClientHeight()
{
    if (auto* frame = qobject_cast<QMainWindow*>(g_pMainWnd); frame && frame->centralWidget())
        return frame->centralWidget()->height();
    return g_pMainWnd ? g_pMainWnd->height() : 600;
}

} // namespace

CInstallationDialog::CInstallationDialog(QWidget* parent)
    : QDialog(parent ? parent : g_pMainWnd, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_pFrame(new QGroupBox(this)),
      m_pDoNotShow(new QCheckBox(QStringLiteral("Do not show this message again"), this)),
      m_pConfigure(new QPushButton(QStringLiteral("Configure System..."), this)),
      m_pOk(new QPushButton(QStringLiteral("OK"), this))
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(palette);
    setAutoFillBackground(true);

    // The advice in the group frame, a blank line between its two parts.
    auto* text = new QVBoxLayout(m_pFrame);
    text->setSpacing(0);
    for (const char* line : kAdviceLines) {
        // The empty line becomes a single blank, so that its label still has text to take its
        // height from.
        auto* label = new QLabel(QString::fromLatin1(*line ? line : " "), m_pFrame);
        label->setTextFormat(Qt::PlainText);
        text->addWidget(label);
        m_lines.push_back(label);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pConfigure);
    buttons->addWidget(m_pOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pFrame);
    layout->addWidget(m_pDoNotShow);
    layout->addLayout(buttons);
    // The window follows the layout's size hint and cannot be resized by hand, so the font set
    // later in OnInitDialog also resizes the dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_pOk->setDefault(true);
    connect(m_pConfigure, &QPushButton::clicked, this, &CInstallationDialog::OnConfigureSystem);
    connect(m_pOk, &QPushButton::clicked, this, &CInstallationDialog::accept);
    // Gives m_file a value from the start, because OnInitDialog and accept use it without a null
    // check.
    UseFolder(".");
}

CInstallationDialog::~CInstallationDialog() = default;

// Writing and reading must keep the same order, version first. A version below 1.0 leaves
// m_nDoNotShow as it was.
void CInstallationDialog::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteFloat(kFormatVersion);
        ar.WriteInt(m_nDoNotShow);
    } else {
        const float version = ar.ReadFloat();
        if (version >= 1.0f)
            m_nDoNotShow = ar.ReadInt();
    }
}

void CInstallationDialog::UseFolder(const std::string& folder)
{
    // The callback holds this dialog's address. That works because the dialog owns the
    // SettingsFile; a call for another folder replaces the former one.
    m_file =
        std::make_unique<SettingsFile>(JoinPath(folder, kFileName), [this](Archive& ar) { Serialize(ar); });
}

bool CInstallationDialog::Load(const std::string& folder)
{
    UseFolder(folder);
    if (m_file->Load() == SettingsFile::State::kLoaded)
        return true;
    // Missing or damaged: the advice is shown.
    m_nDoNotShow = 0;
    return false;
}

bool CInstallationDialog::ShouldShowAtStartUp(const std::string& folder)
{
    // A temporary dialog that is never shown does the reading. A failed load counts as "show".
    CInstallationDialog probe;
    return !probe.Load(folder) || probe.ShouldShow();
}

int CInstallationDialog::FontPixelHeight(int mainClientHeight)
{
    // The division is cut to a whole number before the multiplication, so heights move in steps of
    // four: 768 * 3.5 / 534 is 5.03, giving 20. A height of 100 gives 0, which the lower bound
    // lifts to 4, as a pixel size must be above zero.
    const double k = mainClientHeight < 600 ? 4.0 : 3.5;
    return std::max(4, 4 * static_cast<int>(mainClientHeight * k / 534.0));
}

int CInstallationDialog::exec()
{
    // Must run before QDialog::exec, so the window first appears with its final font and size.
    OnInitDialog();
    return QDialog::exec();
}

void CInstallationDialog::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Welcome to Ondrima System"));
    // The advice's font grows with the main window: "Verdana", weight 400.
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setPixelSize(FontPixelHeight(MainClientHeight()));
    setFont(font);
    layout()->activate();
    // The box opens unticked whatever the file held; the user ticks it anew at each showing.
    m_nDoNotShow = 0;
    DoDataExchange(true);
    m_file->ReportIfDamaged();
}

void CInstallationDialog::DoDataExchange(bool toControls)
{
    if (toControls)
        m_pDoNotShow->setChecked(m_nDoNotShow != 0);
    else
        m_nDoNotShow = m_pDoNotShow->isChecked() ? 1 : 0;
}

void CInstallationDialog::OnConfigureSystem()
{
    // The view's "Configure" sheet, run modally over this dialog.
    if (QDialog* sheet = g_pView ? g_pView->GetConfigurationSheet() : nullptr) {
        sheet->setWindowTitle(QStringLiteral("Configure"));
        sheet->exec();
    }
}

void CInstallationDialog::accept()
{
    // Comes before Save, which writes m_nDoNotShow through Serialize.
    DoDataExchange(false);
    // A damaged file is replaced only when the user agrees; the choice is
    // always the user's own, so the page counts as changed.
    if (!m_file->MayReplace(true)) {
        QDialog::accept();
        return;
    }
    // A choice that cannot be kept is told, so the user knows why the advice
    // will show again.
    std::string error;
    if (!m_file->Save(&error))
        Reporter().Report("The choice could not be saved in " + m_file->Path() + ":\n" + error +
                              "\n\nThe advice will be shown again at the next start.",
                          "Attention Please...", kButtonsOk);
    QDialog::accept();
}
