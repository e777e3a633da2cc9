/*
 * Shows the download speed as two radios and keeps m_setting in step with the settings file.
 * OnInitDialog loads the file and fills the radios, and a click changes m_setting and marks the
 * page modified. Store writes the setting when the page loses the active state or gets IDOK, first
 * keeping the old file's bytes in m_replaced. OnCancel puts those bytes back, while OnApply drops
 * them, so what was applied stays.
 */
#include "download/CDownloadSpeed.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "download/DownloadSpeedFile.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/UserReporter.h"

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
    // The radios were made without a parent. The layout makes them children of the box, which then
    // owns them and, as their common parent, makes them exclude each other.
    inner->addWidget(m_high);
    inner->addWidget(m_low);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(box);
    outer->addStretch();
    // Qt sends clicked only for the user's action, not for setChecked, so filling the radios does
    // not mark the page modified.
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
        // With neither radio checked the setting stays as loaded, so an odd value is not turned
        // into one of the two speeds.
        if (m_high->isChecked())
            m_setting = kHighSpeed;
        else if (m_low->isChecked())
            m_setting = kLowSpeed;
        return;
    }
    // A value that is neither shows neither radio checked.
    m_high->setAutoExclusive(false);
    // An exclusive group does not let its checked radio be unchecked, so the exclusion is off
    // while both are set.
    m_low->setAutoExclusive(false);
    m_high->setChecked(m_setting == kHighSpeed);
    m_low->setChecked(m_setting == kLowSpeed);
    m_high->setAutoExclusive(true);
    m_low->setAutoExclusive(true);
}

bool CDownloadSpeed::OnInitDialog()
{
    m_replaced = {};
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

bool CDownloadSpeed::Store()
{
    // Only a page that has been shown has a setting to write.
    if (!IsActiveInRun())
        return true;
    // Worked on as a copy and kept only if the save succeeds. Once a write stands, later ones skip
    // the reading, so the bytes stay those from before the first write.
    Replaced before = m_replaced;
    if (!before.written) {
        before.existed = FileExists(m_file.Path());
        before.bytes.clear();
        // A file that cannot be read could not be put back: it is never taken away either.
        before.restorable =
            !before.existed || ReadWholeFile(m_file.Path(), before.bytes, nullptr, FileLimit::kSettings);
    }
    if (m_file.SaveFromPage(IsModified())) {
        before.written = true;
        m_replaced = std::move(before);
    }
    return !m_file.WriteFailed();
}

bool CDownloadSpeed::OnApply()
{
    const bool applied = PropertyPage::OnApply();
    m_replaced = {};
    return applied;
}

void CDownloadSpeed::OnCancel()
{
    const Replaced replaced = std::move(m_replaced);
    // Moving empties the bytes but leaves the flags as they were; the reset keeps a second Cancel
    // from restoring again.
    m_replaced = {};
    if (!replaced.written || !replaced.restorable)
        return;
    std::string reason;
    // A file that existed gets its old bytes back; one that the page's write created is deleted.
    const bool restored = replaced.existed ? WriteFileAtomic(m_file.Path(), replaced.bytes, &reason)
                                           : DeleteFileAt(m_file.Path(), &reason);
    if (!restored)
        Reporter().ReportWithIcon(StrFormat("The settings file %s could not be put back as it was (%s).",
                                            FileNameOf(m_file.Path()).c_str(), reason.c_str()),
                                  "Attention Please...", kButtonsOk, 0.25f, 0.4f, kIconStop);
}

bool CDownloadSpeed::OnKillActive()
{
    // A setting that could not be written keeps the page on show.
    const bool stored = Store();
    // OnOK runs even after a failed write, but the base class is asked only when both succeeded.
    return OnOK() && stored && PropertyPage::OnKillActive();
}

void CDownloadSpeed::OnBnClickedOk()
{
    Store();
    OnOK();
    SetModified(true);
}
