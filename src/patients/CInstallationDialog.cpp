#include "patients/CInstallationDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>

#include <cmath>

#include "app/COndrimaView.h"
#include "app/Globals.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"

namespace {

constexpr float kFormatVersion = 6.5f;

int MainClientHeight()
{
    if (auto* frame = qobject_cast<QMainWindow*>(g_pMainWnd); frame && frame->centralWidget())
        return frame->centralWidget()->height();
    return g_pMainWnd ? g_pMainWnd->height() : 600;
}

} // namespace

CInstallationDialog::CInstallationDialog(QWidget* parent)
    : QDialog(parent ? parent : g_pMainWnd, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // Dialog 160: about 320 x 240 pixels, a group frame around the advice.
    resize(380, 290);
    auto* frame = new QGroupBox(this);
    frame->setGeometry(6, 2, 368, 232);
    frame->lower();
    m_pDoNotShow = new QCheckBox(this);
    m_pDoNotShow->resize(16, 16);
    m_pConfigure = new QPushButton(QStringLiteral("Configure System..."), this);
    m_pConfigure->setGeometry(120, 250, 140, 26);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setGeometry(290, 250, 76, 26);
    m_pOk->setDefault(true);
    connect(m_pConfigure, &QPushButton::clicked, this, &CInstallationDialog::OnConfigureSystem);
    connect(m_pOk, &QPushButton::clicked, this, &CInstallationDialog::accept);
}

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

bool CInstallationDialog::Load(const std::string& folder)
{
    m_strFolder = folder;
    const std::string path = JoinPath(folder, kFileName);
    if (!FileExists(path))
        return false;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    try {
        Archive ar = Archive::Loading(std::move(bytes));
        Serialize(ar);
        return true;
    } catch (const ArchiveError&) {
        // A damaged file counts as missing: the advice is shown and OK rewrites it.
        m_nDoNotShow = 0;
        return false;
    }
}

bool CInstallationDialog::ShouldShowAtStartUp(const std::string& folder)
{
    CInstallationDialog probe;
    return !probe.Load(folder) || probe.ShouldShow();
}

int CInstallationDialog::FontPixelHeight(int mainClientHeight)
{
    const double k = mainClientHeight < 600 ? 4.0 : 3.5;
    return std::max(4, 4 * static_cast<int>(mainClientHeight * k / 534.0));
}

int CInstallationDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CInstallationDialog::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Welcome to Ondrima System"));
    move(150, 100);
    m_nDoNotShow = 0;
    DoDataExchange(true);
    m_pDoNotShow->move(static_cast<int>(0.03 * width()), static_cast<int>(0.85 * height()));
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
    DoDataExchange(false);
    Archive ar = Archive::Storing();
    Serialize(ar);
    // A file that cannot be written is passed over: the advice shows again next time.
    WriteFileAtomic(JoinPath(m_strFolder, kFileName), ar.TakeBytes());
    QDialog::accept();
}

void CInstallationDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(212, 208, 200));
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setPixelSize(FontPixelHeight(MainClientHeight()));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int ascent = QFontMetrics(font).ascent();
    static const struct {
        int y;
        const char* text;
    } kLines[] = {
        {12, "Please configure the following settings :"},
        {32, "1.Set the screen resolution to 800 X 600"},
        {52, "   or above and font size to 'Small Fonts'."},
        {92, "2.In power management do following settings"},
        {112, "  * Power schemes - always ON"},
        {132, "  * Turn off monitor - Never"},
        {152, "  * Turn off hardDisks - Never"},
        {172, "  * Turn off power - Save mode"},
    };
    for (const auto& line : kLines)
        painter.drawText(15, line.y + ascent, QString::fromLatin1(line.text));
    const int y = static_cast<int>(0.85 * height());
    painter.drawText(static_cast<int>(0.04 * width() + 18), y + ascent,
                     QStringLiteral("Do not show this message again"));
}
