/*
 * Runs a modal dialog for picking one existing file and returns its path as a standard string, or
 * nothing on cancel, with the list of removable drives read anew at each call.
 */
#include "download/RemovableDriveChooser.h"

#include <QFileDialog>
#include <QList>
#include <QUrl>

#include "platform/RemovableMedia.h"

std::optional<std::string> RemovableDriveChooser::Choose(QWidget* parent, const std::string& workingFolder)
{
    QFileDialog dialog(parent, QStringLiteral("Open"), QString::fromStdString(workingFolder));
    dialog.setObjectName(QString::fromLatin1(kObjectName));
    // The toolkit's own dialog: the platform's may not show the drives we list.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The working folder goes in first, so the side bar has an entry even when no removable drive
    // is listed.
    QList<QUrl> places{QUrl::fromLocalFile(QString::fromStdString(workingFolder))};
    for (const std::string& folder : RemovableMedia::Folders())
        places.push_back(QUrl::fromLocalFile(QString::fromStdString(folder)));
    dialog.setSidebarUrls(places);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}
