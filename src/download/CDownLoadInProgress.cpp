#include "download/CDownLoadInProgress.h"

#include <algorithm>

#include <QCloseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// 197 x 31 dialog units, the bar 197 x 13, at the usual 6 x 13 pixel base unit.
constexpr int kBoxWidth = 296;
constexpr int kBoxHeight = 50;
constexpr int kBarHeight = 21;

} // namespace

CDownLoadInProgress::CDownLoadInProgress(QWidget* parent) : QDialog(parent), m_bar(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("Please wait  . . ."));
    setWindowModality(Qt::ApplicationModal);
    m_bar->setObjectName(QStringLiteral("1039"));
    m_bar->setFixedHeight(kBarHeight);
    m_bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    setFixedSize(kBoxWidth, kBoxHeight);
}

void CDownLoadInProgress::CreateModeless()
{
    OnInitDialog();
}

bool CDownLoadInProgress::OnInitDialog()
{
    m_progress = m_bar;
    // Shown over its parent, wholly on the screen, as every dialog is.
    show();
    return true;
}

void CDownLoadInProgress::closeEvent(QCloseEvent* event)
{
    // The window manager's close button; the program only ever hides the box.
    if (event->spontaneous())
        event->ignore();
}

void CDownLoadInProgress::SetProgressRange(std::uint16_t maximum)
{
    m_bar->setRange(0, maximum);
}

void CDownLoadInProgress::SetProgressPos(int position)
{
    // QProgressBar ignores a value outside its range instead of clamping it.
    m_bar->setValue(std::clamp(position, m_bar->minimum(), m_bar->maximum()));
}
