/*
 * Builds a fixed-size-layout dialog whose text label starts empty: the caller composes the text
 * with the static VersionText, hands it to SetText, then runs the dialog.
 */
#include "app/CAboutDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/Numbers.h"

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("About Ondrima"));
    resize(420, 136);
    // The icon, labels and button are children of the dialog, which deletes them with itself.
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    icon->setGeometry(16, 20, 32, 32);
    m_pText = new QLabel(this);
    m_pText->setObjectName(QStringLiteral("text1030"));
    m_pText->setGeometry(64, 16, 260, 80);
    m_pText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* copyright = new QLabel(QStringLiteral("Holter ECG analysis"), this);
    copyright->setGeometry(64, 100, 260, 20);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(336, 16, 68, 26);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString CAboutDlg::VersionText(bool testOpen, float unitVersion)
{
    QString text = QStringLiteral("Ondrima Version ") + QStringLiteral("6.5");
    // With no test open, unitVersion is ignored. With one, a version of 1.5 adds a blank line and
    // "Unit Ver 1.50".
    if (testOpen)
        text += QString::fromStdString(StrFormat("\n\nUnit Ver %2.2f", unitVersion));
    return text;
}

void CAboutDlg::SetText(const QString& text)
{
    m_pText->setText(text);
}

QString CAboutDlg::Text() const
{
    return m_pText->text();
}
