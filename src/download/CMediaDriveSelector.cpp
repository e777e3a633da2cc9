/*
 * Gives the page widget its window title and nothing else.
 */
#include "download/CMediaDriveSelector.h"

CMediaDriveSelector::CMediaDriveSelector(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Media Drive"));
}
