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
    : QWidget(nullptr), m_high(new QRadioButton(QStringLiteral("High Speed"))),
      m_low(new QRadioButton(QStringLiteral("Low Speed")))
{
    setWindowTitle(QStringLiteral("Download Speed"));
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
    m_setting = LoadDownloadSpeed();
    DoDataExchange(false);
    m_initialized = true;
    return true;
}

void CDownloadSpeed::showEvent(QShowEvent* event)
{
    if (!m_initialized)
        OnInitDialog();
    QWidget::showEvent(event);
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

bool CDownloadSpeed::OnKillActive()
{
    return true;
}

void CDownloadSpeed::Store()
{
    // A file that cannot be written is skipped without a message.
    if (m_initialized)
        StoreDownloadSpeed(m_setting);
}

void CDownloadSpeed::OnOK()
{
    Store();
    SetModified(false);
}

bool CDownloadSpeed::OnApply()
{
    OnOK();
    return true;
}

void CDownloadSpeed::OnBnClickedOk()
{
    Store();
    SetModified(true);
}
