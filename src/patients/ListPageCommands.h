#pragma once

#include <initializer_list>
#include <type_traits>
#include <utility>

#include <QHBoxLayout>
#include <QPushButton>

#include "platform/qt/CloseUpComboBox.h"

// The commands of a page that edits a list: an entry picked as the list
// closes up, then the page's Add, Modify and Delete buttons, each wired to
// the page's handler. Returns the buttons' row: side by side in the order
// given, the rest of the row empty.
template <class Page>
QHBoxLayout* ListPageCommands(
    Page* page, CloseUpComboBox* list, void (Page::*onCloseUp)(),
    std::initializer_list<std::pair<QPushButton*, void (std::type_identity_t<Page>::*)()>> buttons)
{
    QObject::connect(list, &CloseUpComboBox::closedUp, page, onCloseUp);
    auto* row = new QHBoxLayout;
    for (const auto& [button, handler] : buttons) {
        row->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, page, handler);
    }
    row->addStretch();
    return row;
}
