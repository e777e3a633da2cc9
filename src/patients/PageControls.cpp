#include "patients/PageControls.h"

#include <QPushButton>

QPushButton* PageButton(const char* caption, const char* id, const char* tip)
{
    auto* b = new QPushButton(QString::fromLatin1(caption));
    b->setObjectName(QString::fromLatin1(id));
    if (tip)
        b->setToolTip(QString::fromLatin1(tip));
    return b;
}
