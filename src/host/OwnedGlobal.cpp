/*
 * Keeps one list of Qt objects awaiting deletion as guarded pointers, which turn null when their
 * object dies, so the final sweep deletes just the survivors.
 */
#include "host/OwnedGlobal.h"

#include <algorithm>
#include <vector>

#include <QPointer>
#include <QWidget>

namespace {

std::vector<QPointer<QObject>>& Waiting()
{
    static std::vector<QPointer<QObject>> waiting;
    return waiting;
}

} // namespace

void WatchDeferredDeletion(QObject* object)
{
    auto& waiting = Waiting();
    std::erase_if(waiting, [](const QPointer<QObject>& p) { return p.isNull(); });
    waiting.emplace_back(object);
}

void DeleteLater(QObject* object)
{
    if (!object)
        return;
    if (auto* widget = qobject_cast<QWidget*>(object))
        widget->hide();
    object->deleteLater();
    WatchDeferredDeletion(object);
}

void DeleteDeferredNow()
{
    std::vector<QPointer<QObject>> waiting;
    // A destructor run below may add to the shared list; the loop walks its own copy, which cannot
    // change under it.
    waiting.swap(Waiting());
    for (const QPointer<QObject>& p : waiting)
        delete p.data();
}
