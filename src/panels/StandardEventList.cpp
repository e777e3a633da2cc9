/*
 * Fills the combo box and measures its width from the same list of entries, so the width fits the
 * very texts shown.
 */
#include "panels/StandardEventList.h"

#include <algorithm>

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

#include "panels/PanelLayout.h"
#include "panels/StandardEventTable.h"

namespace {

QStringList Entries()
{
    QStringList entries{QStringLiteral("Standard Events")};
    for (int i = 0; i < StandardEventTable::kEvents; ++i)
        entries.push_back(QString::fromLatin1(StandardEventTable::Name(i)));
    return entries;
}

} // namespace

void FillStandardEventList(QComboBox& combo)
{
    // Clearing and refilling change the current index; unblocked, the signals for that could pass
    // for a choice by the user.
    const QSignalBlocker blocker(combo);
    combo.clear();
    combo.addItems(Entries());
    combo.setCurrentIndex(0);
}

int StandardEventListWidth(const QComboBox& combo)
{
    int width = 0;
    for (const QString& entry : Entries())
        width = std::max(width, ComboWidth(&combo, entry));
    return width;
}
