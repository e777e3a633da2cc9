#include "download/CDownloadSpeed.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "download/DownloadSpeedFile.h"
#include "platform/Archive.h"

namespace {

// 365 x 223 dialog units; the colour of the application's dialog brush.
constexpr int kPageWidth = 548;
constexpr int kPageHeight = 362;
const QColor kDialogColour(212, 208, 200);

} // namespace

CDownloadSpeed::CDownloadSpeed(QWidget*)
    : PropertyPage(QStringLiteral("Download Speed"), nullptr),
      m_file(kDownloadSpeedFile, [this](Archive& ar) { Serialize(ar); }),
      m_high(new QRadioButton(QStringLiteral("High Speed"))),
      m_low(new QRadioButton(QStringLiteral("Low Speed")))
{
    resize(kPageWidth, kPageHeight);
    OnCtlColor();

    m_high->setObjectName(QStringLiteral("1061"));
    m_low->setObjectName(QStringLiteral("1062"));
    auto* box = new QGroupBox(QStringLiteral("Select Speed"), this);
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(m_high);
    inner->addWidget(m_low);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(box);
    outer->addStretch();
    connect(m_high, &QRadioButton::clicked, this, [this] { OnHighSpeed(); });
    connect(m_low, &QRadioButton::clicked, this, [this] { OnLowSpeed(); });
}

void CDownloadSpeed::OnCtlColor()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, kDialogColour);
    setPalette(p);
    setAutoFillBackground(true);
}

void CDownloadSpeed::Serialize(Archive& ar)
{
    SerializeDownloadSpeed(ar, m_setting);
}

void CDownloadSpeed::DoDataExchange(bool save)
{
    if (save) {
        if (m_high->isChecked())
            m_setting = kHighSpeed;
        else if (m_low->isChecked())
            m_setting = kLowSpeed;
        return;
    }
    // A value that is neither shows neither radio checked.
    m_high->setAutoExclusive(false);
    m_low->setAutoExclusive(false);
    m_high->setChecked(m_setting == kHighSpeed);
    m_low->setChecked(m_setting == kLowSpeed);
    m_high->setAutoExclusive(true);
    m_low->setAutoExclusive(true);
}

bool CDownloadSpeed::OnInitDialog()
{
    m_setting = kHighSpeed;
    if (m_file.Load() == SettingsFile::State::kDamaged)
        m_setting = kHighSpeed;
    m_file.ReportIfDamaged();
    DoDataExchange(false);
    return true;
}

void CDownloadSpeed::OnHighSpeed()
{
    m_setting = kHighSpeed;
    SetModified(true);
}

void CDownloadSpeed::OnLowSpeed()
{
    m_setting = kLowSpeed;
    SetModified(true);
}

void CDownloadSpeed::Store()
{
    // Only a page that has been shown has a setting to write.
    if (IsActiveInRun())
        m_file.SaveFromPage(IsModified());
}

bool CDownloadSpeed::OnKillActive()
{
    Store();
    OnOK();
    return PropertyPage::OnKillActive();
}

void CDownloadSpeed::OnBnClickedOk()
{
    Store();
    OnOK();
    SetModified(true);
}
