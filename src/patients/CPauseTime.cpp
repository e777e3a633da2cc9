#include "patients/CPauseTime.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

CPauseTime::CPauseTime(QWidget* parent)
    : PropertyPage(QStringLiteral("Pause Time "), parent), m_pPauseTime(new QComboBox)
{
    m_pPauseTime->setObjectName(QStringLiteral("1054"));
    for (const char* item : {"1.0", "2.0", "2.5", "3.0", "4.0", "5.0"})
        m_pPauseTime->addItem(QString::fromLatin1(item));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Pause Time :")));
    row->addWidget(m_pPauseTime);
    row->addWidget(new QLabel(QStringLiteral("sec.")));
    row->addStretch();
    auto* page = new QVBoxLayout(this);
    page->addLayout(row);
    page->addStretch();
    connect(m_pPauseTime, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    m_file.Load();
}

bool CPauseTime::OnInitDialog()
{
    // Afresh at every showing: the file may have changed since the page was made.
    m_file.SetIndex(PauseTimeFile::kDefaultIndex);
    m_file.Load();
    m_file.File().ReportIfDamaged();
    if (m_file.GetIndex() < 0)
        m_file.SetIndex(PauseTimeFile::kDefaultIndex);
    // An index past the table (a damaged file) shows no selection.
    const QSignalBlocker block(m_pPauseTime);
    m_pPauseTime->setCurrentIndex(m_file.GetIndex() < PauseTimeFile::kIndexCount ? m_file.GetIndex() : -1);
    return true;
}

bool CPauseTime::OnOK()
{
    // With no selection there is nothing to store, and the file stays as it is.
    const int index = m_pPauseTime->currentIndex();
    if (index < 0)
        return true;
    m_file.SetIndex(index);
    m_file.File().SaveFromPage(IsModified());
    return !m_file.File().WriteFailed();
}
